// Whole-file checks on large and hostile files: reachability follows long
// chains and cycles of links without recursion, many links and long lines
// give their faults at the right columns.
#include "FileLines.h"
#include "HelpCheck.h"
#include "TopicTable.h"

#include <gtest/gtest.h>

using namespace shp;

namespace {

std::string Summary(const std::vector<TDiagnostic> &found)
{
    std::string s;
    for (const TDiagnostic &d : found)
        s += (s.empty() ? "" : " ") + std::to_string(d.Line) + ":" + std::to_string(d.Column) + ":"
            + d.Code;
    return s;
}

// CONTENTS -> T0 -> T1 -> ... -> T(n-1), each topic linking to the next
// (and the last back to T0 when closed), then one topic nothing links to.
std::string Chain(int n, bool closed)
{
    std::string file = "CONTENTS=\\AT0|start\\a\r\n";
    for (int i = 0; i < n; ++i) {
        const int next = i + 1 < n ? i + 1 : (closed ? 0 : -1);
        file += "T" + std::to_string(i) + "=";
        file += next >= 0 ? "\\At" + std::to_string(next) + "|weiter\\a\r\n" : "Ende\r\n";
    }
    return file + "LOST=x\r\n";
}

TEST(WholeFile, ReachabilityFollowsLongChainsAndCycles)
{
    for (bool closed : { false, true }) {
        TopicTable table;
        table.LoadBytes(Chain(100000, closed));
        const std::vector<TDiagnostic> found = CheckHelpFile(table);
        ASSERT_EQ(found.size(), 1u) << closed;
        EXPECT_EQ(Summary(found), "100002:1:unreachable") << closed;
    }
}

TEST(WholeFile, UnreachableNeedsEveryLinkOnTheWayFromContents)
{
    // B and C link to each other, but no link leads to either from CONTENTS.
    TopicTable table;
    table.LoadBytes(
        "A=\\AB|b\\a\r\nCONTENTS=\\AA|a\\a\r\nB=\\AC|c\\a\r\nC=\\AB|b\\a\r\nD=\\AC|c\\a\r\n");
    EXPECT_EQ(Summary(CheckHelpFile(table)), "5:1:unreachable");
    table.ReplaceLine(0, "A=\\AD|d\\a");
    EXPECT_EQ(Summary(CheckHelpFile(table)), "");
}

// A file saved as UTF-8: every byte of it valid UTF-8 and at least one
// character of several bytes, or a byte order mark at its start.
TEST(WholeFile, Utf8FileIsFoundAtItsFirstCharacterOfSeveralBytes)
{
    const struct
    {
        const char *file;
        const char *found;
    } cases[] = {
        { "CONTENTS=Gr\xC3\xB6\xC3\x9F"
          "e",
            "1:12:utf-8" },
        { "CONTENTS=\\AA|a\\a\r\nA=0123456789abcdef\xE2\x82\xAC", "2:19:utf-8" },
        { "CONTENTS=\xF0\x9F\x98\x80", "1:10:utf-8" },
        { "\xEF\xBB\xBF"
          "CONTENTS=x",
            "1:1:no-contents 1:1:utf-8" },
        { "\xEF\xBB\xBF"
          "CONTENTS=x\xE4\r\nCONTENTS=y",
            "1:1:utf-8 1:1:unreachable" },
        // Windows-1252, ASCII, and bytes that only look like UTF-8.
        { "CONTENTS=Gr\xF6\xDF"
          "e",
            "" },
        { "CONTENTS=\\AA|\xC3\xA4\\a\r\nA=\xE4", "" },
        { "CONTENTS=plain text, long enough for whole words of eight", "" },
        { "CONTENTS=\xC0\x80", "" }, // overlong
        { "CONTENTS=\xED\xA0\x80", "" }, // a surrogate
        { "CONTENTS=\xF4\x90\x80\x80", "" }, // past U+10FFFF
        { "CONTENTS=\xE2\x82", "" }, // cut short
    };
    for (const auto &c : cases) {
        TopicTable table;
        table.LoadBytes(c.file);
        EXPECT_EQ(Summary(CheckHelpFile(table)), c.found) << c.file;
    }
}

TEST(WholeFile, AMillionLinksInOneTopic)
{
    std::string text;
    for (int i = 0; i < 1000000; ++i)
        text += "\\AX|x\\a";
    TopicTable table;
    table.LoadBytes("CONTENTS=" + text + "\r\n");
    const std::vector<TDiagnostic> found = CheckHelpFile(table);
    ASSERT_EQ(found.size(), 1000000u);
    EXPECT_EQ(found.front().Column, 10);
    EXPECT_EQ(found.back().Column, 10 + 7 * 999999);
    EXPECT_EQ(found.back().Length, 4);
}

TEST(WholeFile, FaultAtTheEndOfATenMegabyteLine)
{
    const std::string text(10 << 20, 'x');
    TopicTable table;
    table.LoadBytes("CONTENTS=" + text + "\\q\r\n");
    EXPECT_EQ(
        Summary(CheckHelpFile(table)), "1:" + std::to_string(10 + (10 << 20)) + ":unknown-command");
}

TEST(WholeFile, DiagnosticsComeInLineAndColumnOrder)
{
    // Name faults before the markup of the same line; lines in file order.
    TopicTable table;
    table.LoadBytes("CONTENTS=\\AB|\\z\\a\\T\r\na=\\q\r\nA=\\AX|x\\a\r\n");
    EXPECT_EQ(Summary(CheckHelpFile(table)),
        "1:10:link-not-found 1:14:unknown-command 1:18:table-count 1:18:table-without-end "
        "2:1:unreachable 2:3:unknown-command 3:1:duplicate-name 3:3:link-not-found");
}

} // namespace

// A file of several megabytes is read in two halves at once: links from
// either half to the other count for reachability, and the faults of both
// come out in file order, as from a small file.
TEST(WholeFile, LargeFileReadInTwoHalvesGivesTheFaultsOfBothInOrder)
{
    const int n = 60000;
    const std::string pad(80, 'p');
    std::string file = "CONTENTS=\\AZ|z\\a\r\n"; // into the second half
    for (int i = 0; i < n; ++i) {
        file += "T" + std::to_string(i) + "=" + pad;
        if (i == 3 || i == n - 3)
            file += "\\AMISSING|m\\a";
        file += i + 1 < n ? "\\AT" + std::to_string(i + 1) + "|w\\a\r\n" : "\r\n";
    }
    file += "t5=dup\r\n"; // the name of line 7 again
    file += "B=x\\AT1|m\\a\r\n"; // nothing leads here
    file += "Z=\\AT0|a\\a\r\n"; // back into the first half
    file += "LOST=x\r\n";
    ASSERT_GT(file.size(), size_t(5) << 20);
    TopicTable table;
    table.LoadBytes(file);
    EXPECT_EQ(Summary(CheckHelpFile(table)),
        "5:84:link-not-found " + std::to_string(n - 1) + ":88:link-not-found "
            + std::to_string(n + 2) + ":1:duplicate-name " + std::to_string(n + 3)
            + ":1:unreachable " + std::to_string(n + 5) + ":1:unreachable");
}

// One line of a large file holds most of its links (read by one thread,
// perhaps before the names are ready): they resolve as any other, read from
// a topic table or from the file's bytes.
TEST(WholeFile, ManyLinksInOneLineOfALargeFile)
{
    const int n = 200000;
    std::string contents = "CONTENTS=";
    std::string topics;
    for (int i = 0; i < n; ++i) {
        if (i % 50000 != 7)
            contents += "\\AT" + std::to_string(i) + "|t\\a";
        if (i == n / 2)
            contents += "\\ANONE|n\\a";
        topics += "T" + std::to_string(i) + "=" + std::string(20, 'p') + "\r\n";
    }
    const std::string file = contents + "\r\n" + topics;
    ASSERT_GT(file.size(), size_t(5) << 20);
    const size_t none = contents.find("\\ANONE") + 1;
    std::string expected = "1:" + std::to_string(none) + ":link-not-found";
    for (int i = 7; i < n; i += 50000)
        expected += " " + std::to_string(i + 2) + ":1:unreachable";

    TopicTable table;
    table.LoadBytes(file);
    EXPECT_EQ(Summary(CheckHelpFile(table)), expected);
    FileLines lines;
    lines.LoadBytes(file);
    std::vector<TDiagnostic> found;
    CheckHelpLines(
        lines.Lines(), lines.NameHashes(), [&](const TDiagnostic &d) { found.push_back(d); });
    EXPECT_EQ(Summary(found), expected);
}
