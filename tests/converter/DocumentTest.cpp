// The whole page from a help file on disk, and what a failed conversion
// leaves behind.
#include "../format/TempDir.h"
#include "SourceReader.h"
#include "UserError.h"
#include "folioweb2.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace shp;

namespace {

// Compares converted pages byte for byte with expected ones, and checks what is left in the folder
// when a conversion is refused or fails. The fixture writes a help file, runs TSHPConverter on it
// and turns a UserError into its message, so that an empty string means success; Page and Block
// then assemble the bytes that the target should hold. Derived fixtures start with an old target
// page, or with a source and target that are the same file, to see that neither is damaged. A
// small tag scanner checks the nesting of the example page, and the last tests read lines straight
// from TSourceReader in memory.
const std::string kFrameEnd
    = "</title>\r\n"
      "<style id=\"styles\" type=\"text/css\">\r\n"
      "<!--\r\n"
      "body {font-family:arial,helvetica,sans-serif; }\r\n"
      "tt {font-family:courier new,courier; }\r\n"
      "table {font-family:arial,helvetica,sans-serif; } --></style></head>\r\n"
      "<body bgcolor=#FFFFC8>\r\n";

// The title and blocks are inserted as they are, so callers pass the expected HTML, with entities
// already written out.
std::string Page(const std::string &title, const std::string &blocks)
{
    return "<html><head><title>" + title + kFrameEnd + blocks + "</body></html>\r\n";
}

// A line without a name is expected with an empty anchor, so such a block still starts with <a
// name="">.
std::string Block(const std::string &anchor, const std::string &body)
{
    return "<a name=\"" + anchor + "\"><br></a>\r\n" + body + "\r\n<br><hr>\r\n";
}

class ConverterDocument : public ::testing::Test
{
protected:
    // Writes the help file (named name in the test folder).
    void Source(const std::string &bytes, const std::string &name = "in.shp")
    {
        // Also redirects the source member, so the next Convert reads the file just written,
        // whatever its name.
        source = dir.File(name);
        TempDir::Write(source, bytes);
    }
    // Converts source to target; the error message, or "" on success.
    std::string Convert(const std::string &title = "")
    {
        // Just UserError becomes a message; an exception of another type leaves the function and
        // fails the test.
        try {
            folioweb::TSHPConverter converter;
            converter.Convert(source, target, title, shp::Env::Default());
        } catch (const UserError &e) {
            return e.what();
        }
        return "";
    }
    std::string Written() const { return TempDir::Read(target); }
    // The names in the test folder (a leftover temporary file would show).
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives its entries in no fixed order, so they are sorted to make the
        // result comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    std::string source = dir.File("in.shp");
    std::string target = dir.File("out.html");
};

TEST_F(ConverterDocument, EmptyHelpFileGivesTheFrameAlone)
{
    Source("");
    ASSERT_EQ(Convert(), "");
    EXPECT_EQ(Written(), Page("", ""));
}

TEST_F(ConverterDocument, TextAfterTheTitleIs235Bytes)
{
    Source("");
    ASSERT_EQ(Convert("T"), "");
    const std::string page = Written();
    const std::string head = "<html><head><title>T";
    const std::string end = "</body></html>\r\n";
    ASSERT_EQ(page.substr(0, head.size()), head);
    // Guards the unsigned subtractions below: on a shorter page they would wrap around to a huge
    // number.
    ASSERT_GE(page.size(), head.size() + end.size());
    // 235 is the length of kFrameEnd with every CR and LF counted. The number is checked apart
    // from Page, so changing the constant and the converter alike would still be noticed here.
    EXPECT_EQ(page.size() - head.size() - end.size(), 235u);
    EXPECT_EQ(page.compare(page.size() - end.size(), end.size(), end), 0);
}

TEST_F(ConverterDocument, EveryLineBecomesABlockInFileOrder)
{
    // The third line is empty and the fourth has no "=". Both still give a block with an empty
    // anchor, the fourth with its whole text as the body.
    Source("A=x\r\nB=y\r\n\r\nno name\r\n");
    ASSERT_EQ(Convert("Hilfe"), "");
    EXPECT_EQ(Written(),
        Page("Hilfe", Block("A", "x") + Block("B", "y") + Block("", "") + Block("", "no name")));
}

TEST_F(ConverterDocument, TitleIsTranslatedLikeText)
{
    Source("");
    // The converter takes the title as Windows-1252 bytes (C4 is Ä), unlike the command line,
    // which takes UTF-8.
    ASSERT_EQ(Convert("\xC4rger & Co <1>"), "");
    EXPECT_EQ(Written(), Page("&Auml;rger &amp; Co &lt;1&gt;", ""));
}

TEST_F(ConverterDocument, TitleSignsOutsideAsciiAreNumericReferences)
{
    Source("");
    ASSERT_EQ(Convert("\xA3 \x80\x1B"), "");
    // The reference holds the Unicode number, not the byte: A3 is 163 in both, but 80 is the euro
    // sign, 8364. The control byte 1B is inside ASCII and is still written as a reference, &#27;.
    EXPECT_EQ(Written(), Page("&#163; &#8364;&#27;", ""));
}

// The tags of a page in order; each with its name and whether it closes.
struct TTag
{
    std::string name;
    bool closing;
};

// A plain scan from "<" to the next ">", which is enough as long as the page writes these signs in
// text as entities and has no ">" inside an attribute value.
std::vector<TTag> Tags(const std::string &page)
{
    std::vector<TTag> tags;
    size_t pos = 0;
    while ((pos = page.find('<', pos)) != std::string::npos) {
        const size_t end = page.find('>', pos);
        // A "<" that is never closed ends the scan, and the tags found so far are returned.
        if (end == std::string::npos)
            break;
        std::string tag = page.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing)
            tag.erase(0, 1);
        // The name ends at the first space, so "a href=..." gives "a"; without a space find
        // returns npos and the whole tag is the name.
        tags.push_back({ tag.substr(0, tag.find(' ')), closing });
    }
    return tags;
}

// Every row stands directly in a table, every cell directly in a row, and
// the elements of the topics close in the order they opened. Returns the
// first fault, or "" when the page nests properly.
std::string NestingFault(const std::string &page)
{
    // Tags not listed here, such as br, hr, html or body, are skipped, so they need no closing tag
    // and do not affect the nesting.
    static const std::vector<std::string> kElements
        = { "big", "small", "b", "i", "u", "tt", "font", "a", "table", "tr", "td" };
    // A stack of the listed elements still open, the innermost last.
    std::vector<std::string> open;
    // Counts every tag from 1, the skipped ones too, so a reported number can be found by counting
    // tags in the page.
    int index = 0;
    for (const TTag &tag : Tags(page)) {
        ++index;
        if (std::find(kElements.begin(), kElements.end(), tag.name) == kElements.end())
            continue;
        const std::string at = " (tag " + std::to_string(index) + ")";
        if (tag.closing) {
            // A closing tag must match the innermost open element. In "<table><tr><b></tr>" the
            // stack ends in b when </tr> comes, so the result is "</tr> closes b (tag 4)".
            if (open.empty() || open.back() != tag.name)
                return "</" + tag.name + "> closes " + (open.empty() ? "nothing" : open.back())
                    + at;
            open.pop_back();
            continue;
        }
        // Looks at the direct parent alone: a row after "</table>" finds an empty stack, and a row
        // inside a cell without a new table finds td.
        if (tag.name == "tr" && (open.empty() || open.back() != "table"))
            return "<tr> outside a table" + at;
        if (tag.name == "td" && (open.empty() || open.back() != "tr"))
            return "<td> outside a row" + at;
        open.push_back(tag.name);
    }
    return open.empty() ? "" : "<" + open.back() + "> left open";
}

// Tests the checker itself, since one that never found a fault would let the example page pass
// unnoticed.
TEST(ConverterPageNesting, CheckFindsRowsOutsideTables)
{
    EXPECT_EQ(NestingFault("<table><tr><td>a</td></tr></table>"), "");
    EXPECT_NE(NestingFault("<table></table><tr><td>a</td></tr>"), "");
    EXPECT_NE(NestingFault("<table><tr><b></tr></b></table>"), "");
}

TEST_F(ConverterDocument, ExampleHelpFileGivesAPureAsciiPageThatNests)
{
    source = SHP_SOURCE_DIR "/examples/KIWI8.SHP";
    ASSERT_TRUE(std::filesystem::exists(source)) << source;
    ASSERT_EQ(Convert("Beispiel \xA3"), "");
    const std::string page = Written();
    EXPECT_EQ(NestingFault(page), "");
    // The cast is needed where char is signed: there a byte from 0x80 up would be negative and
    // pass the comparison.
    for (size_t i = 0; i < page.size(); ++i)
        ASSERT_LT(static_cast<unsigned char>(page[i]), 0x80) << "byte " << i;
}

// The example file ends indented blocks with "\s" after their last row's
// text: that row stays in its table, its two cells apart.
TEST_F(ConverterDocument, ExampleBlocksKeepTheirLastRow)
{
    source = SHP_SOURCE_DIR "/examples/KIWI8.SHP";
    ASSERT_EQ(Convert(), "");
    const std::string page = Written();
    for (const char *row :
        { "<tr><td valign=top>Operand</td><td valign=top>Wert, Register oder Adresse; siehe "
          "<a href=\"#ADDRESSING\"><u>Adressierungsarten</u></a>.<br>\r\n</td></tr></table>",
            "<tr><td valign=top><tt>(adr)</tt></td><td valign=top>Indirekt: die Adresse steht an "
            "adr (nur <a href=\"#JMP\"><u>JMP</u></a>).<br>\r\n</td></tr></table>" })
        EXPECT_NE(page.find(row), std::string::npos) << row;
}

TEST_F(ConverterDocument, LineEndsOfEveryKindGiveTheSamePage)
{
    Source("A=x\r\nB=y\\\\z\r\n");
    ASSERT_EQ(Convert(), "");
    const std::string crlf = Written();
    EXPECT_EQ(crlf, Page("", Block("A", "x") + Block("B", "y<br>\r\nz")));
    // Three variants of the same text: LF alone; lone CR with no line end after the last line; and
    // LF with an end-of-file mark directly after the text. Each must give the page of the CRLF
    // file.
    for (const char *bytes : { "A=x\nB=y\\\\z\n", "A=x\rB=y\\\\z", "A=x\nB=y\\\\z\x1a" }) {
        Source(bytes);
        ASSERT_EQ(Convert(), "");
        EXPECT_EQ(Written(), crlf) << bytes;
    }
}

struct TAssemblerCase
{
    // Becomes part of the test's name, so it may hold letters, digits and underscores.
    const char *name;
    std::string file;
    std::string link;
};

// googletest calls PrintTo to show the parameter in its messages; without it the struct would be
// printed as raw bytes.
void PrintTo(const TAssemblerCase &c, std::ostream *os)
{
    *os << c.name;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in ::testing::Test a
// second time, as ConverterDocument already derives from it.
class AssemblerRule : public ConverterDocument, public ::testing::WithParamInterface<TAssemblerCase>
{
};

TEST_P(AssemblerRule, FollowsTheFileName)
{
    // Used by the one case whose file lies in this folder; it has to exist before Source writes
    // there.
    std::filesystem::create_directories(dir.File("ass"));
    Source("X=\\AMOV|m\\a", GetParam().file);
    ASSERT_EQ(Convert(), "");
    EXPECT_EQ(Written(), Page("", Block("X", GetParam().link + "m</a>")));
}

// The file's own name decides, in either case and also inside a word ("mass.shp"). The folder
// "ass" in front of parser.shp does not count, so its link stays within the page.
INSTANTIATE_TEST_SUITE_P(Converter, AssemblerRule,
    ::testing::Values(
        TAssemblerCase { "upper_case_name", "ASSEMBLER.SHP", "<a href=\"parser.html#MOV\">" },
        TAssemblerCase { "lower_case_inside_a_word", "mass.shp", "<a href=\"parser.html#MOV\">" },
        TAssemblerCase { "other_name", "parser.shp", "<a href=\"#MOV\">" },
        TAssemblerCase { "only_the_folder_holds_it", "ass/parser.shp", "<a href=\"#MOV\">" }),
    [](const ::testing::TestParamInfo<TAssemblerCase> &info) {
        return std::string(info.param.name);
    });

TEST_F(ConverterDocument, MissingTargetFolderIsReportedWithThePath)
{
    Source("A=x");
    target = dir.File("nowhere/out.html");
    EXPECT_EQ(Convert(),
        "Datei " + target + " kann nicht erstellt werden (Datei oder Verzeichnis nicht gefunden)");
}

// A failure after the target was opened leaves an existing target as it
// was and no temporary file behind.
class FailedConversion : public ConverterDocument
{
protected:
    void SetUp() override { TempDir::Write(target, "OLD PAGE"); }
    void ExpectOldTargetKept()
    {
        EXPECT_EQ(Written(), "OLD PAGE");
        // The list covers every test of this fixture: "folder" appears in one of them, and a
        // source is missing in others. A further name would be a temporary file left behind.
        for (const std::string &name : Files())
            EXPECT_TRUE(name == "in.shp" || name == "out.html" || name == "folder") << name;
    }
};

TEST_F(FailedConversion, MissingSource)
{
    source = dir.File("missing.shp");
    EXPECT_EQ(Convert(), "Datei nicht gefunden: " + source);
    ExpectOldTargetKept();
}

TEST_F(FailedConversion, EmptySourcePath)
{
    source = "";
    // With an empty path the message ends without the colon and the name.
    EXPECT_EQ(Convert(), "Datei nicht gefunden");
    ExpectOldTargetKept();
}

TEST_F(FailedConversion, SourceIsAFolder)
{
    source = dir.File("folder");
    std::filesystem::create_directories(source);
    EXPECT_EQ(Convert(), "Datei " + source + " kann nicht geöffnet werden (Ist ein Verzeichnis)");
    ExpectOldTargetKept();
}

TEST_F(FailedConversion, BadTableDigits)
{
    // The fault stands in the second topic, so a good topic comes before it and another after it;
    // the old page must survive although part of the input was convertible.
    Source("A=x\r\nB=\\T2x03\\t\r\nC=y\r\n");
    EXPECT_EQ(Convert(), "'2x' ist kein gültiger Integerwert");
    ExpectOldTargetKept();
}

TEST_F(FailedConversion, FullDisk)
{
    // A file size limit makes writing fail the way a full disk does.
    std::string big;
    // The page must outgrow the limit set below: 20000 topics of at least 27 source bytes come to
    // over 500000 bytes, against a limit of 100000.
    for (int i = 0; i < 20000; ++i)
        big += "T" + std::to_string(i) + "=\\Bsome text\\b and more\r\n";
    // Has to be written before the limit is lowered, because the help file is itself larger than
    // the limit.
    Source(big);
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when the limit is hit. Once ignored, the write fails
    // with an error instead, which the converter can report.
    auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers the soft limit and keeps the hard one, so that the old value can be set again without
    // privileges.
    small.rlim_cur = 100000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and compared later, because the limit and the signal handling apply to
    // the whole process and are put back first.
    const std::string message = Convert();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(message, "Stream-Write-Fehler: " + target + " (Datei zu groß)");
    ExpectOldTargetKept();
}

class SameSourceAndTarget : public ConverterDocument
{
protected:
    void SetUp() override { Source("A=x\r\n"); }
    void ExpectRefused()
    {
        // The message alone is not enough: the source is read again to see that it was neither
        // emptied nor replaced.
        EXPECT_EQ(Convert(), "Quelldatei und Zieldatei sind dieselbe Datei.");
        EXPECT_EQ(TempDir::Read(source), "A=x\r\n");
    }
};

TEST_F(SameSourceAndTarget, SamePath)
{
    target = source;
    ExpectRefused();
}

TEST_F(SameSourceAndTarget, OtherSpelling)
{
    // "sub/.." can be followed on disk only if sub exists; the case is about two spellings of a
    // path to an existing file.
    std::filesystem::create_directories(dir.File("sub"));
    target = dir.File("sub/.././/in.shp");
    ExpectRefused();
}

TEST_F(SameSourceAndTarget, SymbolicLink)
{
    target = dir.File("link.html");
    std::filesystem::create_symlink(source, target);
    ExpectRefused();
}

TEST_F(SameSourceAndTarget, HardLink)
{
    // Both names are equal entries for one file, so resolving links or tidying the paths would not
    // show it; the identity of the file itself has to be compared.
    target = dir.File("hard.html");
    std::filesystem::create_hard_link(source, target);
    ExpectRefused();
}

TEST_F(SameSourceAndTarget, MissingSourceNamedTwice)
{
    // Nothing exists here that could be compared on disk. The refusal must also come before the
    // "Datei nicht gefunden" message that a missing source gives otherwise.
    source = target = dir.File("none.shp");
    EXPECT_EQ(Convert(), "Quelldatei und Zieldatei sind dieselbe Datei.");
}

// A source that does not exist, named by relative paths from the current
// folder, in two spellings.
class MissingRelativeSource : public ConverterDocument,
                              public ::testing::WithParamInterface<const char *>
{
protected:
    // The current folder belongs to the whole process, so it is saved here and restored in
    // TearDown, which runs before dir is destroyed and also after a failed assertion.
    void SetUp() override { m_old = std::filesystem::current_path(); }
    void TearDown() override { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

TEST_P(MissingRelativeSource, IsRefusedAsTheSameFile)
{
    std::filesystem::current_path(dir.path());
    source = "h.shp";
    target = GetParam();
    EXPECT_EQ(Convert(), "Quelldatei und Zieldatei sind dieselbe Datei.");
    // An empty folder shows that neither a target nor a temporary file was created before the
    // refusal.
    EXPECT_EQ(Files(), std::vector<std::string> {});
}

// "nodir" does not exist, so these paths cannot be resolved through the file system;
// "nodir/../h.shp" has to be reduced to "h.shp" as text. One case uses the identical spelling.
INSTANTIATE_TEST_SUITE_P(Converter, MissingRelativeSource,
    ::testing::Values("./h.shp", "nodir/../h.shp", "h.shp", "./nodir/.././h.shp"));

// The reader's lines: the help file's line ends, and the old end-of-file
// mark (byte 26) only where nothing but line ends and marks follow it.
struct TReaderCase
{
    const char *name;
    std::string bytes;
    std::vector<std::string> lines;
};

void PrintTo(const TReaderCase &c, std::ostream *os)
{
    *os << c.name;
}

class SourceReaderLines : public ::testing::TestWithParam<TReaderCase>
{
};

TEST_P(SourceReaderLines, GivesTheLines)
{
    MemoryReadableFile file(GetParam().bytes);
    folioweb::TSourceReader reader(file);
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(&line))
        lines.push_back(line);
    // Tells a regular end from a read error, as the loop above stops whenever Next returns false.
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(lines, GetParam().lines);
}

// A separate string, because a hex escape takes in every hex digit after it: "\x1aB" in one
// literal would not be the mark followed by B.
const std::string kMark = "\x1a";

// In "A\n\rB" the LF ends A and the CR then ends an empty line, since only CR followed by LF
// counts as one line end. In the held-lines case four lines of marks or nothing could still be the
// end of the file until B arrives; then they are given out in order, marks included, while the
// mark after B is dropped as the real end.
INSTANTIATE_TEST_SUITE_P(Converter, SourceReaderLines,
    ::testing::Values(TReaderCase { "empty_file", "", {} },
        TReaderCase { "crlf", "A\r\nB\r\n", { "A", "B" } },
        TReaderCase { "lf_only", "A\nB\n", { "A", "B" } },
        TReaderCase { "lone_cr", "A\rB", { "A", "B" } },
        TReaderCase { "lf_cr_encloses_empty_line", "A\n\rB", { "A", "", "B" } },
        TReaderCase { "blank_lines_kept", "\r\n\r\nA\r\n", { "", "", "A" } },
        TReaderCase { "mark_at_end", "A\r\n" + kMark, { "A" } },
        TReaderCase { "mark_right_after_text", "A" + kMark, { "A" } },
        TReaderCase { "mark_only", kMark, {} },
        TReaderCase { "marks_and_line_ends_after_mark",
            "A\r\n" + kMark + "\r\n" + kMark + kMark + "\n\n", { "A" } },
        TReaderCase { "empty_line_before_mark_stays", "A\r\n\r\n" + kMark, { "A", "" } },
        TReaderCase { "mark_inside_line_is_a_byte", "A" + kMark + "B\r\n", { "A" + kMark + "B" } },
        TReaderCase {
            "mark_before_more_text_is_a_byte", "A" + kMark + "\r\nB", { "A" + kMark, "B" } },
        TReaderCase { "held_lines_come_back_when_text_follows",
            kMark + "\r\n" + kMark + kMark + "\r\n\r\n" + kMark + "\r\nB" + kMark,
            { kMark, kMark + kMark, "", kMark, "B" } },
        TReaderCase { "second_mark_after_released_one", "A" + kMark + "\nB" + kMark + "\n",
            { "A" + kMark, "B" } }),
    [](const ::testing::TestParamInfo<TReaderCase> &info) { return std::string(info.param.name); });

} // namespace
