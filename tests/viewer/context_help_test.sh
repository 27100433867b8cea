#!/usr/bin/env bash
# F1 of other programs: "shptool view FILE WORD" hands the word to the
# viewer of the same file already running in the session, over the session
# bus, and no second window opens. Runs on a private session bus:
#   dbus-run-session -- context_help_test.sh SHPTOOL MARQUILL EXAMPLE.SHP
set -uo pipefail
shptool=$1 marquill=$2 example=$3
failures=0
work=$(mktemp -d)
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
pids=()
cleanup()
{
    for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail()
{
    echo "FAIL $*"
    failures=$((failures + 1))
}

service=org.marquill.Syntaxhilfe
# prop NAME [PROGRAM]: a property of the viewer that was last active, in the
# owner of the service name or in PROGRAM (a unique bus name); "" when none
# answers.
prop()
{
    dbus-send --session --print-reply=literal --reply-timeout=5000 --dest="${2:-$service}" /Viewer \
        org.freedesktop.DBus.Properties.Get string:$service.Viewer "string:$1" 2>/dev/null |
        sed -e 's/^ *variant *//' -e 's/^ *//'
}
# owners: the programs queued for the service name, one a line, the owner first.
owners()
{
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.ListQueuedOwners string:$service 2>/dev/null |
        tr -s ' ' '\n' | grep '^:' || true
}
# wait_for COMMAND...: until it succeeds, 20 s at most.
wait_for()
{
    for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done
    return 1
}
owner_count_is() { [[ $(owners | wc -l) == "$1" ]]; }
topic_is() { [[ $(prop CurrentTopic) == "$1" ]]; }
# view ARGS...: shptool view in the foreground, its stderr kept in $work/err.
view() { timeout 20 "$shptool" view "$@" 2>"$work/err"; }
stop_all()
{
    for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    pids=()
    wait_for owner_count_is 0 || fail "viewers still on the bus: $(owners)"
}

cp "$example" "$work/KIWI8.SHP"
ln -s "$work/KIWI8.SHP" "$work/link.SHP" # the same file by another name
first_of() { "$shptool" find "$work/KIWI8.SHP" "$1" | head -n 1 | cut -f 1; }

# A viewer runs; a second call hands the word over and ends.
"$shptool" view "$work/KIWI8.SHP" 2>/dev/null &
pids+=($!)
first=$!
wait_for topic_is CONTENTS || fail "the first viewer does not answer on the bus"
view "$work/link.SHP" LDA
status=$?
((status == 0)) || fail "second call: status $status, want 0 ($(cat "$work/err"))"
wait_for topic_is LDA || fail "CurrentTopic is '$(prop CurrentTopic)', want LDA"
[[ $(owners) == "$(owners | head -n 1)" ]] && owner_count_is 1 ||
    fail "more than one viewer on the bus: $(owners | tr '\n' ' ')"
[[ $(prop HelpFiles) == *"$work/KIWI8.SHP"* ]] || fail "HelpFiles: $(prop HelpFiles)"
[[ $(prop HelpFile) == "$work/KIWI8.SHP" ]] || fail "HelpFile: $(prop HelpFile)"
kill -0 "$first" || fail "the first viewer ended"

# Not a topic: the find bar's first result; nothing found: the not-found page.
want=$(first_of akku)
view "$work/KIWI8.SHP" akku || fail "akku: status $?"
wait_for topic_is "$want" || fail "akku shows '$(prop CurrentTopic)', want the first result '$want'"
view "$work/KIWI8.SHP" zzqqxx || fail "zzqqxx: status $?"
wait_for topic_is "" || fail "zzqqxx shows '$(prop CurrentTopic)', want the not-found page"

# A word outside Windows-1252 is converted with a warning; an over-long
# word is refused with a message.
view "$work/KIWI8.SHP" "LDA✓" || fail "LDA✓: status $?"
grep -q 'Windows-1252' "$work/err" || fail "no warning for LDA✓: $(cat "$work/err")"
long=$(head -c 5000 /dev/zero | tr '\0' A)
view "$work/KIWI8.SHP" "$long"
status=$?
((status == 2)) && grep -q 'länger als' "$work/err" ||
    fail "over-long word: status $status, stderr $(cat "$work/err")"
# A file that cannot be read: the message, status 1, the viewer untouched.
view "$work/missing.SHP" LDA
status=$?
((status == 1)) && grep -q 'kann nicht geöffnet werden' "$work/err" ||
    fail "missing file: status $status, stderr $(cat "$work/err")"

# The file changed on disk since the viewer read it: read again.
printf 'NEUESTHEMA=Neu\r\n' >>"$work/KIWI8.SHP"
view "$work/KIWI8.SHP" neuesthema || fail "neuesthema: status $?"
wait_for topic_is NEUESTHEMA || fail "the changed file was not read again: '$(prop CurrentTopic)'"

# A viewer that hangs: the call gives up and a window of its own opens.
kill -STOP "$first"
"$shptool" view "$work/KIWI8.SHP" STA 2>/dev/null &
pids+=($!)
second=$!
wait_for owner_count_is 2 || fail "no new viewer beside the hung one: $(owners | tr '\n' ' ')"
kill -0 "$second" 2>/dev/null || fail "the new viewer ended"
stop_all

# Two calls at the same moment: one window.
"$shptool" view "$work/KIWI8.SHP" LDA 2>/dev/null &
a=$!
"$shptool" view "$work/KIWI8.SHP" STA 2>/dev/null &
b=$!
pids+=($a $b)
ended() { ! kill -0 "$a" 2>/dev/null || ! kill -0 "$b" 2>/dev/null; }
wait_for ended || fail "two calls at the same moment left two viewers"
owner_count_is 1 || fail "two calls at the same moment: $(owners | tr '\n' ' ')"
stop_all

# Marquill's preview answers for the file its manager has loaded, also
# when a viewer of another file owns the service name.
cp "$example" "$work/OTHER.SHP"
"$shptool" view "$work/OTHER.SHP" 2>/dev/null &
pids+=($!)
wait_for owner_count_is 1 || fail "the viewer of another file is not on the bus"
"$marquill" "$work/KIWI8.SHP" 2>/dev/null &
pids+=($!)
wait_for owner_count_is 2 || fail "Marquill is not on the bus"
marquill_name=$(owners | sed -n 2p)
view "$work/link.SHP" STA || fail "Marquill: status $?"
preview_is() { [[ $(prop CurrentTopic "$marquill_name") == "$1" ]]; }
wait_for preview_is STA || fail "Marquill's preview shows '$(prop CurrentTopic "$marquill_name")', want STA"
[[ $(prop CurrentTopic) == CONTENTS ]] || fail "the viewer of another file shows $(prop CurrentTopic)"
owner_count_is 2 || fail "a viewer of its own opened beside Marquill: $(owners | tr '\n' ' ')"
stop_all

((failures == 0)) && echo "all passed"
exit $((failures != 0))
