// The one reading of topic markup: bytes in, events with their positions out.
#include "MarkupReader.h"
#include "MarkupCommands.h"
#include "MarkupSkim.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace shp;

namespace {

using K = TMarkupEventKind;

// One event as a word: "x0+3" text, "\B3" command, "~5" lone backslash,
// "A0" link start, "g2+3" target, "|5" bar, "T0" table start, "h2+4:0202"
// head with its counts ("h2+3" without), "cC6" table command, ",8+2" cell
// end, "t10+2" table end, "P4+2" paragraph end.
std::string Word(const TMarkupEvent &e)
{
    const std::string at = std::to_string(e.Pos);
    const std::string span = at + "+" + std::to_string(e.Length);
    switch (e.Kind) {
    case K::Text:
        return "x" + span;
    case K::Command:
        return std::string("\\") + e.Letter + at;
    case K::LoneBackslash:
        return "~" + at;
    case K::LinkStart:
        return "A" + at;
    case K::LinkTarget:
        return "g" + span;
    case K::LinkBar:
        return "|" + at;
    case K::TableStart:
        return "T" + at;
    case K::TableHead: {
        std::string w = "h" + span;
        if (e.CountsRead)
            w += ":" + std::to_string(e.Columns * 100 + e.Rows);
        return w;
    }
    case K::CellCommand:
        return std::string("c") + e.Letter + at;
    case K::CellEnd:
        return "," + span;
    case K::TableEnd:
        return "t" + span;
    case K::ParagraphEnd:
        return "P" + span;
    }
    return "?";
}

std::string Read(std::string_view text)
{
    TMarkupReader reader(text);
    std::string out;
    TMarkupEvent e;
    while (reader.Next(e))
        out += (out.empty() ? "" : " ") + Word(e);
    return out;
}

struct ReadCase
{
    const char *name;
    std::string text;
    std::string events;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class MarkupReaderTest : public ::testing::TestWithParam<ReadCase>
{
};

} // namespace

TEST_P(MarkupReaderTest, YieldsTheEventsOfThePage)
{
    EXPECT_EQ(Read(GetParam().text), GetParam().events) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkupReaderTest,
    ::testing::Values(ReadCase { "empty_text", "", "" },
        ReadCase { "text_and_commands", R"(a\Bb\zc)", "x0+1 \\B1 x3+1 \\z4 x6+1 P7+0" },
        ReadCase { "paragraphs_and_an_empty_one", R"(a\\\\b\\)", "x0+1 P1+2 P3+2 x5+1 P6+2" },
        ReadCase { "three_backslashes", R"(a\\\B)", "x0+1 P1+2 \\B3 P5+0" },
        ReadCase { "lone_backslash_at_the_end", R"(ab\)", "x0+2 ~2 P3+0" },
        ReadCase { "link", R"(\AMOV|x\a)", "A0 g2+3 |5 x6+1 \\a7 P9+0" },
        ReadCase { "target_takes_backslashes_and_commands", R"(\Aa\B\|x)", "A0 g2+4 |6 x7+1 P8+0" },
        ReadCase { "target_without_bar_is_the_rest", R"(\AMO\Tx)", "A0 g2+5 P7+0" },
        ReadCase { "target_ends_with_its_paragraph", R"(\Aa\\b|)", "A0 g2+1 P3+2 x5+2 P7+0" },
        ReadCase { "lone_backslash_in_a_target", R"(\Aa\)", "A0 g2+2 P4+0" },
        ReadCase { "table", R"(\T0201\-a\Cb\,c\t.)",
            "T0 h2+4:201 c-6 x8+1 cC9 x11+1 ,12+2 x14+1 ,15+0 t15+2 x17+1 P18+0" },
        ReadCase {
            "table_head_of_zeros_is_read_not_shown", R"(\T0000\t)", "T0 h2+4:0 ,6+0 t6+2 P8+0" },
        ReadCase { "table_head_with_a_letter", R"(\T0x02\t)", "T0 h2+4 ,6+0 t6+2 P8+0" },
        // The table ends at the first "\t", even among the four head bytes.
        ReadCase { "table_ended_inside_its_head", R"(\T01\t02)", "T0 h2+2 ,4+0 t4+2 x6+2 P8+0" },
        ReadCase { "table_without_end_ends_with_its_paragraph", R"(\T0101a\\b)",
            "T0 h2+4:101 x6+1 ,7+0 t7+0 P7+2 x9+1 P10+0" },
        ReadCase { "table_head_cut_by_the_paragraph", R"(\T01\\)", "T0 h2+2 ,4+0 t4+0 P4+2" },
        // A backslash among the head bytes is one of them; the byte after it
        // is read on its own.
        ReadCase { "backslash_in_the_head", R"(\T012\Bx\t)", "T0 h2+4 x6+2 ,8+0 t8+2 P10+0" },
        ReadCase { "table_at_the_end_of_the_text", R"(\T01)", "T0 h2+2 ,4+0 t4+0 P4+0" },
        ReadCase { "link_in_a_cell", R"(\T0101\AMOV|x\,\t)",
            "T0 h2+4:101 A6 g8+3 |11 x12+1 ,13+2 ,15+0 t15+2 P17+0" },
        // Table commands are taken out before the cell is read: not part of
        // a link target; "\," ends the cell and its target.
        ReadCase { "table_commands_inside_a_cell_target", R"(\T0201\Aa\Cb\,c|\t)",
            "T0 h2+4:201 A6 g8+1 cC9 g11+1 ,12+2 x14+2 ,16+0 t16+2 P18+0" },
        ReadCase { "table_inside_a_cell_is_dropped", R"(\T0101a\Tb\t)",
            "T0 h2+4:101 x6+1 cT7 x9+1 ,10+0 t10+2 P12+0" },
        ReadCase { "cell_marks_outside_a_table_are_commands", R"(a\,b\t\C)",
            "x0+1 \\,1 x3+1 \\t4 \\C6 P8+0" },
        ReadCase {
            "lone_backslash_ends_a_table", R"(\T0101a\)", "T0 h2+4:101 x6+1 ~7 ,8+0 t8+0 P8+0" },
        ReadCase { "target_in_a_cell_at_the_end", R"(\T0101\Aa\)",
            "T0 h2+4:101 A6 g8+2 ,10+0 t10+0 P10+0" }),
    [](const auto &info) { return std::string(info.param.name); });

// Read in chunks, carrying the state, a text gives the events of the whole
// text read at once (positions shifted by the chunk's start, pieces of a
// target or text cut by a chunk's end joined again).
TEST(MarkupReaderChunks, ChunksReadLikeTheWholeText)
{
    std::mt19937 rng(26);
    const std::string alphabet = "\\\\\\ATtaC,|0123-=xB";
    for (int round = 0; round < 500; ++round) {
        std::string text;
        const int n = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i)
            text += alphabet[rng() % alphabet.size()];
        std::vector<TMarkupEvent> whole;
        {
            TMarkupReader reader(text);
            TMarkupEvent e;
            while (reader.Next(e))
                whole.push_back(e);
        }
        std::vector<TMarkupEvent> parts;
        TMarkupReaderState state;
        std::size_t from = 0;
        while (true) {
            const std::size_t to = std::min(text.size(), from + rng() % 6);
            const bool last = to == text.size();
            TMarkupReader reader(std::string_view(text).substr(from, to - from), state, last);
            TMarkupEvent e;
            while (reader.Next(e)) {
                e.Pos += static_cast<std::ptrdiff_t>(from);
                TMarkupEvent *prev = parts.empty() ? nullptr : &parts.back();
                if (prev && (e.Kind == K::Text || e.Kind == K::LinkTarget) && prev->Kind == e.Kind
                    && prev->Pos + static_cast<std::ptrdiff_t>(prev->Length) == e.Pos)
                    prev->Length += e.Length;
                else
                    parts.push_back(e);
            }
            state = reader.State();
            from = to;
            if (last)
                break;
        }
        std::string a, b;
        for (const TMarkupEvent &e : whole)
            a += Word(e) + " ";
        for (const TMarkupEvent &e : parts)
            b += Word(e) + " ";
        ASSERT_EQ(b, a) << text;
    }
}

namespace {

std::string Words(const std::vector<TMarkupEvent> &events)
{
    std::string out;
    for (const TMarkupEvent &e : events)
        out += Word(e) + " ";
    return out;
}

// The events of the reader that skips text; sparse: without the Command
// events of letters that are commands, the CellCommand events but "\T" and
// the CellEnd events of a "\," outside a link target.
std::vector<TMarkupEvent> ReadCommands(std::string_view text, bool sparse = false)
{
    TMarkupReader reader(text);
    reader.SkipText();
    std::vector<TMarkupEvent> out;
    TMarkupEvent e;
    bool inTarget = false;
    while (reader.Next(e)) {
        const bool wasInTarget = inTarget;
        if (e.Kind == K::LinkStart)
            inTarget = true;
        if (e.Kind == K::LinkBar || e.Kind == K::CellEnd || e.Kind == K::TableEnd
            || e.Kind == K::ParagraphEnd)
            inTarget = false;
        if (sparse
            && ((e.Kind == K::Command && MarkupCommands::IsCommand(e.Letter))
                || (e.Kind == K::CellCommand && e.Letter != 'T')
                || (e.Kind == K::CellEnd && e.Length == 2 && !wasInTarget)))
            continue;
        out.push_back(e);
    }
    return out;
}

std::vector<TMarkupEvent> Skim(std::string_view text, bool sparse = false)
{
    std::vector<TMarkupEvent> out;
    const auto keep = [&](const TMarkupEvent &e) { out.push_back(e); };
    if (sparse)
        SkimMarkup<TSkimEvents::Sparse>(text, keep);
    else
        SkimMarkup(text, keep);
    return out;
}

// Where the skim and the reader differ: the text, then the events of each.
std::string Differs(std::string_view text, bool sparse)
{
    const std::vector<TMarkupEvent> skim = Skim(text, sparse);
    const std::vector<TMarkupEvent> read = ReadCommands(text, sparse);
    if (skim == read)
        return "";
    return std::string(text) + "\nskim:   " + Words(skim) + "\nreader: " + Words(read);
}

} // namespace

// The quick reading gives the reader's events, event for event, whether it
// reads a stretch itself or hands it to the reader: where the two meet
// (links with and without backslashes or bars, tables before, after and
// around them, the ends of paragraphs and of the text).
TEST(MarkupSkim, GivesTheEventsOfTheReader)
{
    const char *const texts[] = {
        R"()",
        R"(plain text)",
        R"(\\)",
        R"(a\\)",
        R"(a\\\\b)",
        R"(\)",
        R"(ab\)",
        R"(\\\)",
        R"(\B\b\U\u\\x)",
        R"(\z\\T0101)",
        R"(\A)",
        R"(\A|)",
        R"(\Ax|y)",
        R"(\AMOV|x\a\AADD|y\a)",
        R"(\AMOV)",
        R"(\AMOV\)",
        R"(\AMO\Bx|y\a)",
        R"(\AMO\|y)",
        R"(\AMO\\y|z)",
        R"(\Aa\\\Ab|c)",
        R"(\A\T0101|x)",
        R"(\T)",
        R"(\T01)",
        R"(\T0101)",
        R"(\T0101a\,b\t)",
        R"(\T0101a\,b\tc\Bd)",
        R"(\T0101a\,b\t\T0202\t\AX|y)",
        R"(\T0101\AX|y\,z\t\AY|z)",
        R"(\T0101\AX\t|\AY|z)",
        R"(\T0101a\\b\AX|y)",
        R"(\T01\t02\Bx)",
        R"(\T012\Bx\t)",
        R"(\T0101a\)",
        R"(\T0101\Aa\)",
        R"(\T0101\t)",
        R"(\T0101\t\)",
        R"(\T0101\t\\)",
        R"(x\T0101\ty\\z\Aq|)",
        R"(\T0101\,)",
        R"(\T0101\C\-\=\T\z\Bx\,\t\C)",
        R"(\T0101\\)",
        R"(\Tab\cd\t)",
        R"(\T01\)",
        R"(\T0101\A\t)",
        R"(\T0101\A|\t)",
        R"(\T0101\AX\,Y|\t)",
        R"(\T0101\AX\CY|Z\t)",
        R"(\T0101\AX\\Y|Z)",
        R"(0123456789012345678901234567890123456789012345678901234567890\B\b)",
        R"(012345678901234567890123456789012345678901234567890123456789012\\\T0101)",
    };
    for (const char *text : texts)
        for (const bool sparse : { false, true })
            EXPECT_EQ(Differs(text, sparse), "");
}

TEST(MarkupSkim, GivesTheEventsOfTheReaderOnRandomTexts)
{
    std::mt19937 rng(41);
    const std::string alphabet = R"(\\\\AATtaC,||0123-=xB)";
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int n = static_cast<int>(rng() % (round % 10 == 0 ? 300 : 40));
        for (int i = 0; i < n; ++i)
            text += alphabet[rng() % alphabet.size()];
        for (const bool sparse : { false, true })
            ASSERT_EQ(Differs(text, sparse), "");
    }
}

// The masks of a block, read with vector instructions, equal those read a
// byte at a time: for every byte after a backslash at every place of the
// block (and after its end), and on blocks of random bytes.
TEST(MarkupSkim, BlockMasksEqualThePortableOnes)
{
    const auto same = [](const std::string &block) {
        std::uint64_t quick[3], portable[3];
        MarkupSkim::BlockMasks(block.data(), quick);
        MarkupSkim::BlockMasksPortable(block.data(), portable);
        return std::equal(quick, quick + 3, portable);
    };
    for (int at = 0; at < 64; ++at)
        for (int b = 0; b < 256; ++b) {
            std::string block(65, 'x');
            block[static_cast<size_t>(at)] = '\\';
            block[static_cast<size_t>(at) + 1] = static_cast<char>(b);
            ASSERT_TRUE(same(block)) << "backslash at " << at << ", then byte " << b;
        }
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::string block(65, '\\');
        for (char &c : block)
            if (rng() % 3)
                c = static_cast<char>(rng());
        ASSERT_TRUE(same(block));
    }
}
