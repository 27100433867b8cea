# Bash completion of shptool: commands, their options, help files (*.shp,
# *.SHP) where a help file goes, and the topic names of the help file named
# on the line after "render FILE", "view FILE" and "pdf FILE ... --topic".

# Prints the names of the topics in help file $1 that start with $2 (letter
# case ignored, as shptool looks them up), one per line.
_shptool_topics()
{
    LC_ALL=C awk -v prefix="$2" '
        BEGIN { prefix = toupper(prefix) }
        {
            sub(/\r$/, "")
            eq = index($0, "=")
            if (eq <= 1)
                next
            name = substr($0, 1, eq - 1)
            if (toupper(substr(name, 1, length(prefix))) == prefix)
                print name
        }' "$1" 2>/dev/null
}

# Adds those topic names of help file $1 that start with $2, quoted for the
# shell.
_shptool_add_topics()
{
    local file=$1 name
    [[ $file == "~/"* ]] && file=$HOME/${file#"~/"}
    [[ -f $file && -r $file ]] || return
    while IFS= read -r name; do
        printf -v name '%q' "$name"
        COMPREPLY+=("$name")
    done < <(_shptool_topics "$file" "${2//\\/}")
}

# Adds the words in $2 (one per line) that start with $1 to COMPREPLY.
_shptool_add_words()
{
    local word
    while IFS= read -r word; do
        [[ $word == "$1"* ]] && COMPREPLY+=("$word")
    done <<<"$2"
}

# Adds the help files and folders that start with $1.
_shptool_add_helpfiles()
{
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY+=($(compgen -d -- "$1"))
    COMPREPLY+=($(compgen -f -X '!*.[sS][hH][pP]' -- "$1"))
}

# Adds every file and folder that starts with $1.
_shptool_add_files()
{
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY+=($(compgen -f -- "$1"))
}

_shptool()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        _shptool_add_words "$cur" $'render\nview\nfind\nconvert\npdf\ncheck\n--help\n--version'
        return
    fi

    local command=${COMP_WORDS[1]} options
    case $command in
    render) options='--width --height --zoom --png --anchors --find --hits' ;;
    view) options='' ;;
    find) options='--max' ;;
    convert) options='--title --html5 --verbose' ;;
    pdf) options='--width --paper --topic --title --page-per-topic' ;;
    check) options='--format' ;;
    *) return ;;
    esac

    # The value of the option before the cursor.
    case $prev in
    --png) _shptool_add_files "$cur"; return ;;
    --paper) _shptool_add_words "$cur" $'a4\nletter'; return ;;
    --format) _shptool_add_words "$cur" $'text\njson'; return ;;
    --width | --height | --zoom | --max | --title | --find) return ;;
    esac

    if [[ $cur == -* ]]; then
        _shptool_add_words "$cur" "$(printf '%s\n' $options --help --version)"
        return
    fi

    # Which argument the cursor is on: count the words before it that are
    # neither options nor their values.
    local i word position=0 in_topics= helpfile=
    for ((i = 2; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
        --topic) in_topics=1 ;;
        --width | --height | --zoom | --png | --find | --max | --title | --paper | --format)
            ((i++))
            in_topics=
            ;;
        -*) in_topics= ;;
        *)
            [[ $in_topics ]] && continue
            ((position++ == 0)) && helpfile=$word
            ;;
        esac
    done

    if [[ $command == pdf && $in_topics ]]; then
        _shptool_add_topics "$helpfile" "$cur"
        return
    fi
    case $command:$position in
    *:0) _shptool_add_helpfiles "$cur" ;;
    render:1 | view:1) _shptool_add_topics "$helpfile" "$cur" ;;
    convert:1 | pdf:1) _shptool_add_files "$cur" ;;
    esac
}
complete -F _shptool shptool
