/*
 * Checks how TopicTable turns the bytes of a help file into lines, finds and edits them, and
 * writes them back. Tests start from a fresh temporary folder and an empty table, filled through a
 * real file by Load or straight from memory by LoadBytes. Results are read back as lines or as the
 * exact bytes of the saved file, since saving normalises line ends. The refusal tests compare
 * whole German messages, so a change of wording in the table or its file access has to be made
 * here too.
 */
#include "TopicTable.h"
#include "TempDir.h"
#include "UserError.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace shp;

namespace {

class TopicTableTest : public ::testing::Test
{
protected:
    void Load(const std::string &bytes)
    {
        TempDir::Write(dir.File("in.shp"), bytes);
        table.LoadFile(dir.File("in.shp"), shp::Env::Default());
    }
    std::vector<std::string> Lines() const { return table.Lines(); }
    std::string Saved()
    {
        table.SaveFile(dir.File("out.shp"), shp::Env::Default());
        return TempDir::Read(dir.File("out.shp"));
    }
    // Only UserError is turned into text; any other exception escapes and fails the test. An
    // action that succeeds yields "(no error)", which matches none of the expected messages.
    std::string ErrorOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const UserError &e) {
            return e.what();
        }
        return "(no error)";
    }

    TempDir dir;
    TopicTable table;
};

using LineList = std::vector<std::string>;

struct LineEndCase
{
    const char *name;
    std::string file;
    LineList lines;
};

// GoogleTest finds this overload by argument type and prints the case name instead of dumping the
// raw bytes of the struct.
void PrintTo(const LineEndCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineEnds : public TopicTableTest, public ::testing::WithParamInterface<LineEndCase>
{
};

TEST_P(LineEnds, LoadsTheLinesOfTheFile)
{
    Load(GetParam().file);
    EXPECT_EQ(Lines(), GetParam().lines);
    // Saved again, every line ends with CR LF and nothing else changes.
    std::string expected;
    // The expected file is built from the lines alone, so a last line loaded without a line end
    // gains one: "A=1\r\nB=2" is saved as "A=1\r\nB=2\r\n".
    for (const std::string &l : GetParam().lines)
        expected += l + "\r\n";
    EXPECT_EQ(Saved(), expected);
}

// CR LF counts as one line end, a CR or LF elsewhere as one of its own. In "A\n\rB" the LF ends
// "A" and the CR ends an empty line; in "A\r\r\nB" the first CR ends "A" and the CR LF pair ends
// the empty line. The NUL case passes its lengths, 6 and 4, because a string built from a plain
// literal would stop at the NUL. GoogleTest builds test names from the case names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(HelpFile, LineEnds,
    ::testing::Values(LineEndCase { "empty_file_gives_no_lines", "", {} },
        LineEndCase { "crlf_lines", "A=1\r\nB=2\r\n", { "A=1", "B=2" } },
        LineEndCase { "lf_only_lines", "A=1\nB=2\n", { "A=1", "B=2" } },
        LineEndCase { "lone_cr_lines", "A=1\rB=2\r", { "A=1", "B=2" } },
        LineEndCase { "last_line_without_line_end", "A=1\r\nB=2", { "A=1", "B=2" } },
        LineEndCase { "lf_cr_encloses_an_empty_line", "A\n\rB", { "A", "", "B" } },
        LineEndCase { "cr_cr_lf_is_two_line_ends", "A\r\r\nB", { "A", "", "B" } },
        LineEndCase { "single_line_end_is_one_empty_line", "\n", { "" } },
        LineEndCase { "blank_lines_are_kept", "A\r\n\r\n\r\nB\r\n", { "A", "", "", "B" } },
        LineEndCase { "nul_bytes_stay_in_the_line", std::string("A=\0x\r\n", 6),
            { std::string("A=\0x", 4) } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TopicTableTest, EveryByteValueRoundTrips)
{
    std::string line;
    // CR and LF are left out because they would split the line; the other 254 values, NUL and the
    // bytes above 127 included, must survive loading and saving unchanged.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            line += static_cast<char>(b);
    Load(line + "\r\n" + line);
    ASSERT_EQ(table.LineCount(), 2);
    EXPECT_EQ(table.LineAt(0), line);
    EXPECT_EQ(Saved(), line + "\r\n" + line + "\r\n");
}

TEST_F(TopicTableTest, LongLinesAndManyEmptyLinesLoad)
{
    std::string big(10 << 20, 'x');
    // The first LF ends the long line and the following 1000000 each end an empty one, which makes
    // 1000001 lines with the last at index 1000000.
    Load("A=" + big + "\n" + std::string(1000000, '\n'));
    ASSERT_EQ(table.LineCount(), 1000001);
    EXPECT_EQ(table.LineAt(0).size(), big.size() + 2);
    EXPECT_EQ(table.LineAt(1000000), "");
}

TEST_F(TopicTableTest, LinesLongerThanTheReadChunkAndCrLfAcrossChunks)
{
    // The reader works in chunks of 1 MiB: a CR at the end of one chunk and
    // its LF at the start of the next are one line end.
    std::string first((1 << 20) - 1, 'a');
    // The 1048575 letters put the CR at byte 1048576, the last of the first chunk, and the LF at
    // the start of the second. Taken as two line ends, they would show up as an empty line between
    // the two expected ones.
    Load(first + "\r\nB=2\r\n");
    EXPECT_EQ(Lines(), (LineList { first, "B=2" }));
}

TEST_F(TopicTableTest, NamesAndTexts)
{
    // The first "=" splits a line, so "A=B=C" has the name "A" and the text "B=C". "=X" has an
    // empty name that can be looked up, while "plain" has no "=" and cannot be found by its
    // content. An empty text may mean an empty entry or a missing one; only FindName tells them
    // apart, here 3 against -1.
    Load("A=B=C\r\n=X\r\nplain\r\nEMPTY=\r\n");
    EXPECT_EQ(table.NameAt(0), "A");
    EXPECT_EQ(table.TextOf("A"), "B=C");
    EXPECT_EQ(table.NameAt(1), "");
    EXPECT_EQ(table.FindName(""), 1);
    EXPECT_EQ(table.TextOf(""), "X");
    EXPECT_EQ(table.NameAt(2), "");
    EXPECT_EQ(table.FindName("plain"), -1);
    EXPECT_EQ(table.TextOf("EMPTY"), "");
    EXPECT_EQ(table.FindName("EMPTY"), 3);
    EXPECT_EQ(table.TextOf("MISSING"), "");
    EXPECT_EQ(table.FindName("MISSING"), -1);
}

TEST_F(TopicTableTest, LookupIgnoresCaseAndTakesTheFirstMatch)
{
    // The names are not in sorted order, so a lookup must not rely on one. Case folding has to
    // cover the single-byte umlauts too: C4 in the file matches E4 in the query.
    Load("ADD=0\r\nMOV=m\r\nABC=1\r\nabc=2\r\n\xC4RGER=\xE4\r\n");
    EXPECT_EQ(table.TextOf("mov"), "m");
    EXPECT_EQ(table.TextOf("abc"), "1");
    EXPECT_EQ(table.TextOf("ABC"), "1");
    EXPECT_EQ(table.TextOf("\xE4rger"), "\xE4"); // "ärger" finds "ÄRGER"
    // The whole name has to match: neither a prefix of "ABC" nor the name with a trailing space
    // finds it.
    EXPECT_EQ(table.FindName("AB"), -1);
    EXPECT_EQ(table.FindName("ABC "), -1);
}

TEST_F(TopicTableTest, EditingOperations)
{
    Load("A=1\r\nB=2\r\n");
    // An index equal to the line count is valid for inserting and appends.
    table.InsertLine(2, "C=3");
    table.InsertLine(0, "Z=0");
    EXPECT_EQ(Lines(), (LineList { "Z=0", "A=1", "B=2", "C=3" }));
    table.ExchangeLines(0, 3);
    table.ReplaceLine(1, "A=one");
    table.DeleteLine(2);
    EXPECT_EQ(Lines(), (LineList { "C=3", "A=one", "Z=0" }));

    TopicTable copy;
    copy.InsertLine(0, "old");
    // CopyFrom drops the "old" line instead of adding to it, and the copy is independent: deleting
    // from the source afterwards does not shorten it.
    copy.CopyFrom(table);
    table.DeleteLine(0);
    EXPECT_EQ(copy.Lines(), (LineList { "C=3", "A=one", "Z=0" }));
}

TEST_F(TopicTableTest, IndexOutsideTheTableIsRefusedAndChangesNothing)
{
    Load("A=1\r\n");
    const std::string tooBig = "Der Index der Liste überschreitet das Maximum (1)";
    EXPECT_EQ(ErrorOf([&] { table.LineAt(1); }), tooBig);
    EXPECT_EQ(
        ErrorOf([&] { table.NameAt(-1); }), "Der Index der Liste überschreitet das Maximum (-1)");
    EXPECT_EQ(ErrorOf([&] { table.ReplaceLine(1, "x"); }), tooBig);
    EXPECT_EQ(ErrorOf([&] { table.DeleteLine(1); }), tooBig);
    EXPECT_EQ(ErrorOf([&] { table.ExchangeLines(0, 1); }), tooBig);
    // With one line in the table, index 1 would still append, so 2 is the first index refused for
    // inserting.
    EXPECT_EQ(ErrorOf([&] { table.InsertLine(2, "x"); }),
        "Der Index der Liste überschreitet das Maximum (2)");
    EXPECT_EQ(Lines(), (LineList { "A=1" }));
}

TEST_F(TopicTableTest, FilesThatCannotBeOpenedLeaveTheTableAlone)
{
    Load("A=1\r\n");
    const std::string missing = dir.File("missing.shp");
    EXPECT_EQ(ErrorOf([&] { table.LoadFile(missing, shp::Env::Default()); }),
        "Datei " + missing + " kann nicht geöffnet werden");
    EXPECT_EQ(ErrorOf([&] { table.LoadFile(dir.path(), shp::Env::Default()); }),
        "Datei " + dir.path() + " kann nicht geöffnet werden");
    // Root may read files whatever their mode, so the refusal can be provoked only as an ordinary
    // user.
    if (::geteuid() != 0) {
        TempDir::Write(dir.File("locked.shp"), "X=1\r\n");
        ::chmod(dir.File("locked.shp").c_str(), 0);
        EXPECT_EQ(ErrorOf([&] { table.LoadFile(dir.File("locked.shp"), shp::Env::Default()); }),
            "Datei " + dir.File("locked.shp") + " kann nicht geöffnet werden");
    }
    EXPECT_EQ(Lines(), (LineList { "A=1" }));
}

TEST_F(TopicTableTest, SaveReplacesTheOldFileWholeAndKeepsItsMode)
{
    const std::string path = dir.File("help.shp");
    // The old content is far longer than the 10 bytes saved over it, so any remainder of it would
    // show in the comparison.
    TempDir::Write(path, std::string(100000, 'o'));
    ::chmod(path.c_str(), 0640);
    table.LoadBytes("A=1\nB=2");
    table.SaveFile(path, shp::Env::Default());
    EXPECT_EQ(TempDir::Read(path), "A=1\r\nB=2\r\n");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] auto &e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(TopicTableTest, SaveWritesThroughASymbolicLink)
{
    const std::string real = dir.File("real.shp");
    const std::string link = dir.File("link.shp");
    TempDir::Write(real, "old\r\n");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    table.LoadBytes("NEW=1");
    table.SaveFile(link, shp::Env::Default());
    EXPECT_EQ(TempDir::Read(real), "NEW=1\r\n");
    struct stat st;
    // lstat looks at the link itself; stat would follow it and could not show that the link is
    // still there.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(TopicTableTest, EmptyTableSavesAsAnEmptyFile)
{
    EXPECT_EQ(Saved(), "");
}

TEST_F(TopicTableTest, SaveThatCannotCreateTheFileLosesNothing)
{
    table.LoadBytes("A=1");
    const std::string inMissingFolder = dir.File("gone/help.shp");
    EXPECT_EQ(ErrorOf([&] { table.SaveFile(inMissingFolder, shp::Env::Default()); }),
        "Datei " + inMissingFolder
            + " kann nicht erstellt werden (Datei oder Verzeichnis nicht gefunden)");
    EXPECT_EQ(ErrorOf([&] { table.SaveFile(dir.path(), shp::Env::Default()); }),
        "Datei " + dir.path() + " kann nicht erstellt werden (Ist ein Verzeichnis)");
    // The empty path stands between the two spaces of the message.
    EXPECT_EQ(ErrorOf([&] { table.SaveFile("", shp::Env::Default()); }),
        "Datei  kann nicht erstellt werden (Datei oder Verzeichnis nicht gefunden)");

    if (::geteuid() != 0) {
        // A file the user may not write, in a folder the user may not write.
        const std::string locked = dir.File("ro/help.shp");
        std::filesystem::create_directory(dir.File("ro"));
        TempDir::Write(locked, "OLD=1\r\n");
        ::chmod(locked.c_str(), 0444);
        ::chmod(dir.File("ro").c_str(), 0555);
        // With the file at 0444 and its folder at 0555, neither writing into the file nor putting
        // a new one beside it is possible. This message carries no reason in brackets, unlike
        // those above.
        EXPECT_EQ(ErrorOf([&] { table.SaveFile(locked, shp::Env::Default()); }),
            "Datei " + locked + " kann nicht erstellt werden");
        EXPECT_EQ(TempDir::Read(locked), "OLD=1\r\n");
    }
    EXPECT_EQ(Lines(), (LineList { "A=1" }));
}

TEST_F(TopicTableTest, SaveOntoAFullDiskReportsTheWriteError)
{
    // A device is written straight into; /dev/full fails every write.
    table.LoadBytes("A=1");
    // The device can be opened, so the failure comes from writing and has its own message, not the
    // "kann nicht erstellt werden" of the test above.
    EXPECT_EQ(ErrorOf([&] { table.SaveFile("/dev/full", shp::Env::Default()); }),
        "Stream-Write-Fehler: /dev/full (kein Platz auf dem Gerät)");
}

} // namespace
