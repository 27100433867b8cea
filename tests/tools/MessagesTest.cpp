// shptool speaks German: every subcommand's messages and calls, its help
// (-h, --help) on standard output with status 0, and the tool's own.
#include "../format/TempDir.h"
#include "CommandRun.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Whether text holds a word of the English texts the tool once wrote (not
// counting option names such as "--topic", which stay as they are).
bool HasEnglish(const std::string &text)
{
    // Kept in lower case, because the scan below folds each word before looking it up.
    static const std::set<std::string> kWords = { "usage", "unknown", "needs", "needed", "missing",
        "link", "topic", "found", "listed", "memory", "image", "pixels", "arguments", "matches",
        "cut", "command", "help", "the", "and", "of", "to", "is", "no", "not", "file" };
    std::string word;
    bool option = false;
    // Runs one step past the end and reads a space there, so a word that ends the text is checked
    // too.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            // Decided once, at a word's first letter: in "--topic" the "t" follows a hyphen, so
            // the whole word is passed over, while "topic" after a space counts.
            if (word.empty())
                option = i > 0 && text[i - 1] == '-';
            // Setting bit 0x20 turns an ASCII capital into its small letter, so "Usage" is looked
            // up as "usage".
            word += static_cast<char>(c | 0x20);
            continue;
        }
        // Any byte that is no ASCII letter ends a word, the bytes of a UTF-8 umlaut included:
        // "für" is looked up as "f" and "r".
        if (!word.empty() && !option && kWords.count(word))
            return true;
        word.clear();
    }
    return false;
}

// One wrong call and what must come of it. The arguments leave out the subcommand's name.
struct Message
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    int (*command)(int, char **, shp::Env &);
    std::vector<std::string> args; // "HELP" stands for an existing help file
    int status;
    const char *err; // a piece of standard error
};

// Where a text goes on from the message to "Aufruf:", the row also fixes that the usage line
// follows directly. The literal with "\x9F" is split before "erhalb" because "e" is a hex digit
// and would be read as part of the escape.
const Message kMessages[] = {
    { "render_without_topic", RenderCommand, { "HELP" }, 2,
        "shptool render: HILFEDATEI und THEMA werden gebraucht\n"
        "Aufruf: shptool render HILFEDATEI THEMA [--width PIXEL]" },
    { "render_bad_zoom", RenderCommand, { "HELP", "A", "--zoom", "9" }, 2,
        "--zoom braucht einen Faktor von 0.5 bis 4 (oder 50% bis 400%)" },
    { "render_unknown_option", RenderCommand, { "HELP", "A", "--colour" }, 2,
        "shptool render: unbekannte Option '--colour'" },
    { "render_too_many", RenderCommand, { "HELP", "A", "B" }, 2, "zu viele Argumente" },
    { "render_find_without_words", RenderCommand, { "HELP", "A", "--find" }, 2,
        "--find braucht die Wörter, die markiert werden sollen" },
    { "pdf_without_output", PdfCommand, { "HELP" }, 2,
        "shptool pdf: HILFEDATEI und AUSGABE.pdf werden gebraucht\n"
        "Aufruf: shptool pdf HILFEDATEI AUSGABE.pdf" },
    { "pdf_bad_paper", PdfCommand, { "HELP", "o.pdf", "--paper", "a5" }, 2,
        "--paper ist a4 oder letter" },
    { "pdf_topic_without_name", PdfCommand, { "HELP", "o.pdf", "--topic" }, 2,
        "--topic braucht einen Themennamen" },
    { "pdf_unknown_topic", PdfCommand, { "HELP", "o.pdf", "--topic", "NOPE" }, 1,
        "shptool pdf: kein Thema NOPE in " },
    { "find_without_words", FindCommand, { "HELP" }, 2, "Aufruf: shptool find HILFEDATEI" },
    { "find_unshowable_word", FindCommand, { "HELP", "\xE6\x97\xA5" }, 0,
        "\"\xE6\x97\xA5\" kann nicht vorkommen: Zeichen au\xC3\x9F"
        "erhalb von Windows-1252" },
    { "convert_unknown_option", ConvertCommand, { "HELP", "x.html", "--colour" }, 2,
        "shptool convert: unbekannte Option '--colour'\n"
        "Aufruf: shptool convert QUELLDATEI ZIELDATEI" },
    { "check_unknown_option", CheckCommand, { "HELP", "--colour" }, 2,
        "shptool check: unbekannte Option '--colour'\nAufruf: shptool check HILFEDATEI" },
    { "view_without_file", ViewCommand, {}, 2, "Aufruf: shptool view HILFEDATEI [THEMA]" },
};

class MessagesTest : public ::testing::TestWithParam<Message>
{
protected:
    TempDir dir;
    // Needs dir to be constructed first, so the order of the two members matters.
    std::string helpFile = dir.File("T.SHP");
    void SetUp() override { TempDir::Write(helpFile, "A=alpha\r\n"); }
};

TEST_P(MessagesTest, AreGerman)
{
    const Message &m = GetParam();
    std::vector<std::string> args;
    for (const std::string &a : m.args)
        args.push_back(a == "HELP" ? helpFile : a == "o.pdf" ? dir.File("o.pdf") : a);
    const CommandRun r = RunCommand(m.command, args);
    EXPECT_EQ(r.status, m.status) << r.err;
    EXPECT_NE(r.err.find(m.err), std::string::npos) << r.err;
    // Looks at all of standard error, so English outside the expected piece fails as well.
    EXPECT_FALSE(HasEnglish(r.err)) << r.err;
}

// Names each case after its row, as in Tool/MessagesTest.AreGerman/pdf_bad_paper, instead of by
// its index.
INSTANTIATE_TEST_SUITE_P(Tool, MessagesTest, ::testing::ValuesIn(kMessages),
    [](const auto &info) { return std::string(info.param.name); });

struct Help
{
    const char *name;
    int (*command)(int, char **, shp::Env &);
    // Must be the very start of the help text, its line break included.
    const char *call; // the usage line
};

const Help kHelps[] = {
    { "render", RenderCommand, "Aufruf: shptool render HILFEDATEI THEMA [OPTION]…\n" },
    { "view", ViewCommand, "Aufruf: shptool view HILFEDATEI [THEMA]\n" },
    { "find", FindCommand, "Aufruf: shptool find HILFEDATEI WÖRTER… [--max N]\n" },
    { "convert", ConvertCommand, "Aufruf: shptool convert QUELLDATEI ZIELDATEI [OPTION]…\n" },
    { "pdf", PdfCommand, "Aufruf: shptool pdf HILFEDATEI AUSGABE.pdf [OPTION]…\n" },
    { "check", CheckCommand, "Aufruf: shptool check HILFEDATEI [--format text|json]\n" },
};

// Creates no file: the "a.shp" given below is only a name, so help has to be answered before the
// help file is opened.
class HelpTest : public ::testing::TestWithParam<Help>
{
};

TEST_P(HelpTest, HelpGoesToStandardOutputWithStatusZero)
{
    const Help &h = GetParam();
    // Alone, after other arguments, and short; "--" makes it an argument.
    for (const std::vector<std::string> &args :
        std::vector<std::vector<std::string>> { { "--help" }, { "a.shp", "--help" }, { "-h" } }) {
        const CommandRun r = RunCommand(h.command, args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // rfind with position 0 can match only at the start, so this asks whether the output
        // begins with the usage line.
        EXPECT_EQ(r.out.rfind(h.call, 0), 0u) << r.out;
        // The options, the help option among them, and one example.
        EXPECT_NE(r.out.find("\n  -h, --help "), std::string::npos) << r.out;
        EXPECT_NE(
            r.out.find("\nBeispiel:\n  shptool " + std::string(h.name) + " "), std::string::npos)
            << r.out;
        EXPECT_FALSE(HasEnglish(r.out)) << r.out;
    }
    // After "--" the word "--help" is an ordinary argument, which leaves each command with a call
    // it can't carry out. It must fail, and without printing the help.
    const CommandRun r = RunCommand(h.command, { "--", "--help" });
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out.find("Beispiel:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Tool, HelpTest, ::testing::ValuesIn(kHelps),
    [](const auto &info) { return std::string(info.param.name); });

// A shell command's standard output and exit status.
CommandRun RunShell(const std::string &command)
{
    FILE *pipe = popen(command.c_str(), "r");
    // Status -1 stands until the command has run; an exit status lies between 0 and 255, so the
    // two can't be confused.
    CommandRun run { -1, "", "" };
    if (!pipe)
        return run;
    std::array<char, 4096> buffer {};
    std::size_t n = 0;
    // Reads to the end before pclose, since closing early could cut the output or stop a command
    // that is still writing.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    // WEXITSTATUS means something only after a normal exit; otherwise the status is -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The tool itself, run as a program: its output and status.
CommandRun Shptool(const std::string &args)
{
    // SHP_BINARY_DIR has to be a string literal, as it is joined to the next one at compile time.
    // "2>&1" puts both streams into out, and err stays empty.
    return RunShell(SHP_BINARY_DIR "/tools/shptool " + args + " 2>&1");
}

TEST(ShptoolTest, ItsOwnHelpAndMessagesAreGerman)
{
    for (const char *help : { "--help", "-h" }) {
        const CommandRun r = Shptool(help);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("Aufruf: shptool BEFEHL …\n  shptool render HILFEDATEI THEMA", 0), 0u)
            << r.out;
        EXPECT_NE(r.out.find("\nBeispiel:\n  shptool view "), std::string::npos) << r.out;
        EXPECT_FALSE(HasEnglish(r.out)) << r.out;
    }
    // An unknown command gets its message and the usage, but not the full help with its example.
    const CommandRun wrong = Shptool("colour");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(
        wrong.out.rfind("shptool: unbekannter Befehl 'colour'\nAufruf: shptool BEFEHL", 0), 0u)
        << wrong.out;
    EXPECT_EQ(wrong.out.find("Beispiel:"), std::string::npos);
}

// A program run with its standard output and standard error apart.
CommandRun RunProgram(const std::string &program, const std::string &args, const TempDir &dir)
{
    // The pipe carries only standard output, so standard error takes the way through a file in
    // dir. Each run overwrites it.
    const std::string errFile = dir.File("stderr.txt");
    // Nothing is quoted here: program and the path of dir must be free of blanks and shell
    // characters, and args must come quoted where needed.
    const CommandRun merged = RunShell(program + " " + args + " 2>" + errFile);
    // Read only now, when RunShell has waited for the command to end and the file is complete.
    return CommandRun { merged.status, merged.out, TempDir::Read(errFile) };
}

// shptool runs find, convert and check itself and hands render, view and pdf
// to its drawing program: as a program, every subcommand answers exactly as
// it does in process, with the same arguments.
TEST(ShptoolTest, EverySubcommandAnswersAsInProcess)
{
    TempDir dir;
    const std::string helpFile = dir.File("T.SHP");
    TempDir::Write(helpFile, "A=alpha\r\n");
    // Here args begins with the subcommand's name, unlike in the tables above.
    struct Call
    {
        int (*command)(int, char **, shp::Env &);
        std::vector<std::string> args;
    };
    // Good calls, wrong calls and help, with at least one call for each subcommand. Both runs get
    // the same helpFile path, so a message that names it compares equal.
    const Call calls[] = {
        { RenderCommand, { "render", "--help" } },
        { RenderCommand, { "render", helpFile } },
        { RenderCommand, { "render", helpFile, "A", "--width", "40", "--anchors" } },
        { ViewCommand, { "view", "-h" } },
        { ViewCommand, { "view" } },
        { PdfCommand, { "pdf", "--help" } },
        { PdfCommand, { "pdf", helpFile, "o.pdf", "--paper", "a5" } },
        { FindCommand, { "find", "--help" } },
        { FindCommand, { "find", helpFile, "alpha" } },
        { ConvertCommand, { "convert", "--help" } },
        { CheckCommand, { "check", helpFile, "--format", "json" } },
    };
    for (const Call &call : calls) {
        std::string line;
        // Single quotes keep the shell from touching an argument, as in 'find' '--help'; an
        // argument must not hold a single quote itself.
        for (const std::string &a : call.args)
            line += "'" + a + "' ";
        // Drops the first argument: the program needs the name to choose the subcommand, the
        // function called directly doesn't.
        const CommandRun inProcess = RunCommand(
            call.command, std::vector<std::string>(call.args.begin() + 1, call.args.end()));
        const CommandRun run = RunProgram(SHP_BINARY_DIR "/tools/shptool", line, dir);
        EXPECT_EQ(run.status, inProcess.status) << line;
        EXPECT_EQ(run.out, inProcess.out) << line;
        EXPECT_EQ(run.err, inProcess.err) << line;
    }
}

// Without its drawing program, shptool still runs what needs none and says
// in German why it cannot draw.
TEST(ShptoolTest, WithoutTheDrawingProgramItSaysSo)
{
    TempDir dir;
    const std::string alone = dir.File("shptool");
    // Copies this one program into an otherwise empty directory, so what it would start from
    // beside itself isn't there.
    std::filesystem::copy_file(SHP_BINARY_DIR "/tools/shptool", alone);
    // Even the help of render comes from the drawing program, so this simple call is enough to
    // need it.
    const CommandRun render = RunProgram(alone, "render --help", dir);
    EXPECT_EQ(render.status, 1);
    EXPECT_EQ(render.out, "");
    // The path in the message begins with the copy's own directory, which shows that the program
    // is looked for there and not in the build directory.
    EXPECT_EQ(render.err.rfind("shptool: Programm " + dir.path() + "/", 0), 0u) << render.err;
    EXPECT_NE(
        render.err.find(" kann nicht gestartet werden: Datei oder Verzeichnis nicht gefunden\n"),
        std::string::npos)
        << render.err;
    // convert is run by shptool itself, so the same lone copy must still answer.
    const CommandRun convert = RunProgram(alone, "convert --help", dir);
    EXPECT_EQ(convert.status, 0) << convert.err;
    EXPECT_EQ(convert.out.rfind("Aufruf: shptool convert ", 0), 0u) << convert.out;
}

} // namespace
