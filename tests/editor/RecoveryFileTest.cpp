// The recovery file: the table comes back byte for byte, and a file that is
// cut short or damaged anywhere reads as nothing.
#include "../format/TempDir.h"
#include "Env.h"
#include "FaultEnv.h"

#include "RecoveryFile.h"
#include "UserError.h"

#include <gtest/gtest.h>

using namespace shp;

using namespace marquill;

namespace {

const std::vector<std::string> AwkwardLines = {
    "LDA=load \\Bnow\\b",
    "",
    "no equals",
    std::string("NUL\0inside", 10),
    "CR\rLF\nboth\r\n",
    "\xE4\xF6\xFC\x80\x9F\xFF",
    std::string(70000, 'x') + "=long",
};

class RecoveryFileTest : public ::testing::Test
{
protected:
    std::string Written(const std::vector<std::string> &lines = AwkwardLines)
    {
        const std::string path = dir.File("a.recovery");
        EXPECT_TRUE(WriteRecoveryFile(path, header, lines, noStop, shp::Env::Default()));
        return TempDir::Read(path);
    }

    TempDir dir;
    TRecoveryHeader header { "/home/a/Hilfe \xE4.SHP", 1765800000123 };
    std::atomic<bool> noStop { false };
};

} // namespace

TEST_F(RecoveryFileTest, LinesAndHeaderComeBackByteForByte)
{
    Written();
    TRecoveryHeader read;
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadRecoveryFile(dir.File("a.recovery"), &read, &lines, shp::Env::Default()));
    EXPECT_EQ(lines, AwkwardLines);
    EXPECT_EQ(read.helpFile, header.helpFile);
    EXPECT_EQ(read.savedAt, header.savedAt);
}

TEST_F(RecoveryFileTest, AnEmptyTableWithoutHelpFileComesBack)
{
    header = { "", 5 };
    Written({});
    TRecoveryHeader read { "x", 1 };
    std::vector<std::string> lines { "x" };
    ASSERT_TRUE(ReadRecoveryFile(dir.File("a.recovery"), &read, &lines, shp::Env::Default()));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(read.helpFile, "");
}

// Every cut of the file short of its full length, and a changed byte
// anywhere, reads as nothing and leaves the caller's table alone.
TEST_F(RecoveryFileTest, EveryTruncationAndEveryChangedByteIsRefused)
{
    const std::string good = Written({ "A=1", "B=\\Bzwei\\b", "", "C" });
    const std::string path = dir.File("bad.recovery");
    const auto refused = [&](const std::string &bytes) {
        TempDir::Write(path, bytes);
        TRecoveryHeader read { "kept", 7 };
        std::vector<std::string> lines { "kept" };
        const bool ok = ReadRecoveryFile(path, &read, &lines, shp::Env::Default());
        return !ok && lines == std::vector<std::string> { "kept" } && read.helpFile == "kept";
    };
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_TRUE(refused(good.substr(0, cut))) << "cut at " << cut;
    for (size_t at = 0; at < good.size(); ++at) {
        std::string changed = good;
        changed[at] ^= 0x01;
        EXPECT_TRUE(refused(changed)) << "byte " << at;
    }
    EXPECT_TRUE(refused(good + "x"));
    EXPECT_TRUE(refused("A=1\r\nB=2\r\n")); // a help file, not a recovery file
    EXPECT_TRUE(refused(std::string(4096, '\xFF')));
}

TEST_F(RecoveryFileTest, AMissingFileOrAFolderReadsAsNothing)
{
    TRecoveryHeader read;
    std::vector<std::string> lines;
    EXPECT_FALSE(ReadRecoveryFile(dir.File("none"), &read, &lines, shp::Env::Default()));
    EXPECT_FALSE(ReadRecoveryFile(dir.path(), &read, &lines, shp::Env::Default()));
}

TEST_F(RecoveryFileTest, AStoppedWriteLeavesTheOldFile)
{
    const std::string old = Written();
    std::atomic<bool> stop { true };
    EXPECT_FALSE(
        WriteRecoveryFile(dir.File("a.recovery"), header, { "NEW=1" }, stop, shp::Env::Default()));
    EXPECT_EQ(TempDir::Read(dir.File("a.recovery")), old);
    EXPECT_FALSE(
        WriteRecoveryFile(dir.File("b.recovery"), header, { "NEW=1" }, stop, shp::Env::Default()));
    EXPECT_FALSE(std::filesystem::exists(dir.File("b.recovery")));
}

TEST_F(RecoveryFileTest, AFolderThatCannotBeWrittenThrows)
{
    EXPECT_THROW(WriteRecoveryFile(dir.File("missing/a.recovery"), header, { "A=1" }, noStop,
                     shp::Env::Default()),
        UserError);
}

// A recovery file as Marquill writes it today, kept in the tree: a change of
// the format must still read the files users have left behind, and one that
// changes what is written shows here first.
TEST_F(RecoveryFileTest, TheFileOfTodaysFormatIsReadAndWrittenTheSame)
{
    const std::vector<std::string> lines = {
        "LDA=load \\Bnow\\b",
        "",
        "no equals",
        std::string("NUL\0inside", 10),
        "CR\rLF\nboth\r\n",
        "\xE4\xF6\xFC\x80\x9F\xFF",
    };
    const std::string golden = SHP_SOURCE_DIR "/tests/editor/data/today.recovery";
    TRecoveryHeader read;
    std::vector<std::string> readLines;
    ASSERT_TRUE(ReadRecoveryFile(golden, &read, &readLines, shp::Env::Default()));
    EXPECT_EQ(read.helpFile, header.helpFile);
    EXPECT_EQ(read.savedAt, header.savedAt);
    EXPECT_EQ(readLines, lines);
    EXPECT_EQ(Written(lines), TempDir::Read(golden));
}

// Every call of a read or a write of the recovery file made to fail in turn:
// a read gives nothing (header and lines untouched), a write throws or gives
// up and leaves the file before it as it was.
TEST_F(RecoveryFileTest, EveryFailingCallLeavesNothingHalfDone)
{
    const std::string path = dir.File("a.recovery");
    const std::string whole = Written(AwkwardLines);
    const std::string before = Written({ "OLD=1" });
    uint64_t reads = 0;
    for (uint64_t n = 1;; ++n) {
        FaultEnv env(Env::Default());
        env.FailCall(n);
        TRecoveryHeader read { "untouched", 7 };
        std::vector<std::string> lines { "untouched" };
        const bool ok = ReadRecoveryFile(path, &read, &lines, env);
        if (!env.Failed()) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(lines, std::vector<std::string> { "OLD=1" });
            break;
        }
        EXPECT_FALSE(ok) << "call " << n;
        EXPECT_EQ(read.helpFile, "untouched");
        EXPECT_EQ(lines, std::vector<std::string> { "untouched" });
        ++reads;
    }
    EXPECT_GE(reads, 3u); // what it is, the opening and a read
    uint64_t writes = 0;
    for (uint64_t n = 1;; ++n) {
        FaultEnv env(Env::Default());
        env.FailCall(n);
        bool written = false;
        try {
            written = WriteRecoveryFile(path, header, AwkwardLines, noStop, env);
        } catch (const UserError &) {
        }
        if (!env.Failed()) {
            EXPECT_TRUE(written);
            break;
        }
        // The old file, or (a failed sync of the folder after the rename) the
        // whole new one; never a part.
        const std::string now = TempDir::Read(path);
        EXPECT_TRUE(now == before || now == whole) << "call " << n;
        ++writes;
    }
    EXPECT_GE(writes, 3u);
    TRecoveryHeader read;
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadRecoveryFile(path, &read, &lines, Env::Default()));
    EXPECT_EQ(lines, AwkwardLines);
}
