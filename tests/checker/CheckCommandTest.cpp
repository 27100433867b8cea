// shptool check: output formats, exit status and wrong calls.
#include "../format/TempDir.h"
#include "../tools/CommandRun.h"

namespace {

// Runs the check command on a small help file in a temporary folder and compares its exit status
// and what it prints. Each test writes its file through Write, which replaces whatever stood at
// the one path, and then hands that path to RunCheck. The status is 0 without errors, 1 with one,
// and 2 when the call or the file cannot be used.
class CheckCommandTest : public ::testing::Test
{
protected:
    std::string Write(const std::string &bytes)
    {
        TempDir::Write(path, bytes);
        return path;
    }

    // Must stand before path, whose initialiser already asks it for a file name; members are built
    // in the order of their declaration.
    TempDir dir;
    std::string path = dir.File("help.shp");
};

TEST_F(CheckCommandTest, ExitStatusSaysWhetherThereIsAnError)
{
    struct
    {
        const char *file;
        int status;
    } cases[] = {
        { "CONTENTS=x\r\n", 0 }, { "CONTENTS=\\z\r\n", 0 }, // a warning only
        { "CONTENTS=\\AX|x\\a\r\n", 1 }, // an error
        { "", 0 }, // warning: no CONTENTS
    };
    for (const auto &c : cases)
        EXPECT_EQ(RunCheck({ Write(c.file) }).status, c.status) << c.file;
}

TEST_F(CheckCommandTest, JsonGivesEveryFieldOfEachDiagnostic)
{
    // The quote and the backslash in the target force JSON escapes in the message. The nine
    // characters of CONTENTS= put the link in column 10, and its length 6 runs from its backslash
    // through the bar.
    Write("CONTENTS=\\A\"Q\\|x\\a\r\n");
    const CommandRun run = RunCheck({ path, "--format", "json" });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
        "[\n  {\"file\": \"" + path
            + "\", \"line\": 1, \"column\": 10, \"length\": 6, "
              "\"severity\": \"error\", \"code\": \"link-not-found\", "
              "\"message\": \"Verweisziel \\\"\\\"Q\\\\\\\" nicht gefunden\"}\n]\n");
    EXPECT_EQ(RunCheck({ "--format=json", Write("CONTENTS=x\r\n") }).out, "[]\n");
}

TEST_F(CheckCommandTest, TextIsTheCompilerConvention)
{
    Write("CONTENTS=\\z\r\n");
    EXPECT_EQ(RunCheck({ path, "--format=text" }).out,
        path + ":1:10: warning: Unbekannter Befehl \\z [unknown-command]\n");
}

TEST_F(CheckCommandTest, WrongCallsAndUnreadableFilesExitWithTwo)
{
    Write("CONTENTS=x\r\n");
    const std::vector<std::vector<std::string>> calls = {
        {},
        { path, path },
        { path, "--format" },
        { path, "--format", "xml" },
        { "--bogus", path },
    };
    for (const auto &args : calls) {
        const CommandRun run = RunCheck(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Aufruf: shptool check"), std::string::npos);
    }
    // An unreadable file shares status 2 with a wrong call but prints only its own message,
    // without the usage text.
    const CommandRun missing = RunCheck({ dir.File("missing.shp") });
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(
        missing.err, "shptool: Datei " + dir.File("missing.shp") + " kann nicht geöffnet werden\n");
    EXPECT_EQ(RunCheck({ dir.path() }).status, 2);
}

} // namespace
