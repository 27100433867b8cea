// shptool find, called in-process.
#include "../format/TempDir.h"
#include "CommandRun.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Takes the arguments that follow the word "find", without the subcommand's name.
CommandRun Find(std::vector<std::string> args)
{
    return RunCommand(FindCommand, std::move(args));
}

class FindCommandTest : public ::testing::Test
{
protected:
    TempDir dir;
    // Built from dir, so it must stay declared after it.
    std::string helpFile = dir.File("T.SHP");

    void SetUp() override
    {
        // The file is in Windows-1252, one byte per umlaut (C4, E4), while words and output below
        // are UTF-8.
        TempDir::Write(helpFile,
            "CONTENTS=see \\A\xC4RGER|\\U\xC4rger\\u\\a and more\r\n"
            "\xC4RGER=no text here\r\n"
            "OTHER=\\B\xE4rger\\b again \xC4RGER\r\n");
    }
};

TEST_F(FindCommandTest, PrintsNameLineAndMarkedExcerptBestFirst)
{
    const CommandRun r = Find({ helpFile, "\xC3\xA4rger" });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
        "\xC3\x84RGER\t2\t\n"
        "CONTENTS\t1\tsee \xC2\xAB\xC3\x84rger\xC2\xBB and more\n"
        "OTHER\t3\t\xC2\xAB\xC3\xA4rger\xC2\xBB again \xC2\xAB\xC3\x84RGER\xC2\xBB\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(FindCommandTest, StreamedLinesKeepTheRankedOrder)
{
    // A prefix hit found first still comes after the whole ones, the name first of all.
    TempDir::Write(helpFile, "A=ldax here\r\nB=lda there\nNOTE\rLDA=load\r\nC=\"lda\"\r\n");
    const CommandRun r = Find({ helpFile, "lda" });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
        "LDA\t4\t\n"
        "B\t2\t\xC2\xAB"
        "lda\xC2\xBB there\n"
        "C\t5\t\xC2\xAB"
        "lda\xC2\xBB\n"
        "A\t1\t\xC2\xAB"
        "lda\xC2\xBBx here\n");
}

TEST_F(FindCommandTest, CapIsReportedWithTheCount)
{
    // Three topics hold a word starting this way. The cap leaves the name hit, and the count goes
    // to standard error, so standard output stays pure results.
    const CommandRun r = Find({ helpFile, "--max", "1", "\xC3\xA4rg" });
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\xC3\x84RGER\t2\t\n");
    EXPECT_EQ(r.err, "shptool find: 3 Treffer, die ersten 1 gezeigt\n");
}

TEST_F(FindCommandTest, WordNoPageCanShowIsNamed)
{
    // "more" alone would find CONTENTS; one impossible word empties the whole result, yet the
    // status stays 0.
    const CommandRun r = Find({ helpFile, "more", "\xE6\x97\xA5" });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("\"\xE6\x97\xA5\""), std::string::npos) << r.err;
}

struct BadCall
{
    std::vector<std::string> args;
    int status;
};

TEST_F(FindCommandTest, BadCallsAndMissingFiles)
{
    // Status 2 is a wrong call, 1 a file that can't be read. A blank word counts as none.
    const BadCall calls[] = {
        { {}, 2 },
        { { helpFile }, 2 },
        { { helpFile, "  " }, 2 },
        { { helpFile, "x", "--max" }, 2 },
        { { helpFile, "x", "--max", "0" }, 2 },
        { { dir.File("MISSING.SHP"), "x" }, 1 },
    };
    for (const BadCall &c : calls)
        EXPECT_EQ(Find(c.args).status, c.status) << testing::PrintToString(c.args);
}

} // namespace
