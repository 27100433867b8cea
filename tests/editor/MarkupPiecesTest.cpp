// The pieces of markup the topic editor colours and the faults it marks,
// line by line with the state carried across the lines of the text area.
#include "MarkupPieces.h"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace marquill;

namespace {

// One letter per kind: c command, m line mark, t link target, h table
// head, s cell separator, e table end; "." is plain text.
char Letter(TMarkupKind kind)
{
    switch (kind) {
    case TMarkupKind::Command:
        return 'c';
    case TMarkupKind::LineMark:
        return 'm';
    case TMarkupKind::LinkTarget:
        return 't';
    case TMarkupKind::TableHead:
        return 'h';
    case TMarkupKind::CellSeparator:
        return 's';
    case TMarkupKind::TableEnd:
        return 'e';
    }
    return '?';
}

std::vector<std::u16string> Lines(const std::string &text)
{
    std::vector<std::u16string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return lines;
}

bool KnownTopic(std::u16string_view target)
{
    static const std::set<std::u16string> known { u"MOV", u"LDA" };
    std::u16string upper(target);
    for (char16_t &c : upper)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return known.count(upper) > 0;
}

struct Painted
{
    std::string kinds; // one letter per character, lines joined by "\n"
    std::string faults; // L broken link, H bad table head, "." none
};

// Scans the lines of text (split at "\n") one after the other.
Painted Paint(const std::string &text)
{
    Painted out;
    TMarkupState state;
    bool first = true;
    for (const std::u16string &line : Lines(text)) {
        const TMarkupLineScan scan = ScanMarkupLine(line, state, KnownTopic);
        std::string kinds(line.size(), '.');
        std::string faults(line.size(), '.');
        for (const TMarkupSpan &span : scan.Spans)
            for (int i = span.Start; i < span.Start + span.Length; ++i)
                kinds[static_cast<size_t>(i)] = Letter(span.Kind);
        for (const TMarkFaultSpan &f : scan.Faults)
            for (int i = f.Start; i < f.Start + f.Length; ++i)
                faults[static_cast<size_t>(i)] = f.Fault == TMarkFault::BrokenLink ? 'L' : 'H';
        if (!first) {
            out.kinds += '\n';
            out.faults += '\n';
        }
        first = false;
        out.kinds += kinds;
        out.faults += faults;
        state = scan.End;
    }
    return out;
}

struct ScanCase
{
    const char *name;
    std::string text; // lines of the text area, split at "\n"
    std::string kinds;
    std::string faults; // empty: none at all
};

void PrintTo(const ScanCase &c, std::ostream *os)
{
    *os << c.name;
}

class MarkupPiecesTest : public ::testing::TestWithParam<ScanCase>
{
};

} // namespace

TEST_P(MarkupPiecesTest, ColoursAndFaults)
{
    const ScanCase &c = GetParam();
    const Painted painted = Paint(c.text);
    EXPECT_EQ(painted.kinds, c.kinds) << c.text;
    std::string faults = c.faults;
    if (faults.empty())
        for (char ch : c.text)
            faults += ch == '\n' ? '\n' : '.';
    EXPECT_EQ(painted.faults, faults) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkupPiecesTest,
    ::testing::Values(
        ScanCase { "commands_in_running_text", R"(\Bfett\b \6rot\.)", "cc....cc.cc...cc", "" },
        ScanCase { "unknown_letter_is_a_command_too", R"(a\zb)", ".cc.", "" },
        ScanCase { "line_mark", R"(a\\b)", ".mm.", "" },
        ScanCase { "three_backslashes_are_a_line_mark_and_a_command", R"(a\\\Bx)", ".mmcc.", "" },
        ScanCase { "lone_backslash_at_the_end", R"(ab\)", "..c", "" },
        ScanCase { "link_to_a_topic", R"(\AMOV|\Umov\u\a)", "ccttt.cc...cccc", "" },
        ScanCase { "link_target_case_ignored", R"(\Alda|x\a)", "ccttt..cc", "" },
        ScanCase { "link_to_no_topic", R"(\ANOPE|x\a)", "cctttt..cc", "..LLLL...." },
        ScanCase { "empty_target_marks_the_bar", R"(\A|x)", "cc..", "..L." },
        ScanCase { "backslash_inside_a_target_is_literal", R"(\AA\B|x)", "ccttt..", "..LLL.." },
        ScanCase { "target_without_bar_ends_with_its_paragraph", R"(\AMOV\\x)", "cctttmm.", "" },
        ScanCase { "table_with_grid_cells_and_end", R"(\T0202\-a\,b\t)", "hhhhhhcc.ss.ee", "" },
        ScanCase { "table_head_with_a_letter", R"(\T0x02\,\t)", "hhhhhhssee", "HHHHHH...." },
        ScanCase { "table_head_with_zero_rows", R"(\T0100\t)", "hhhhhhee", "HHHHHH.." },
        ScanCase { "table_head_cut_by_a_line_mark", R"(\T02\\x)", "hhhhmm.", "HHHH..." },
        ScanCase { "cell_marks_outside_a_table_are_commands", R"(a\,b\t)", ".cc.cc", "" },
        ScanCase { "link_inside_a_cell", R"(\T0101\AMOV|x\,\t)", "hhhhhhccttt..ssee", "" },
        ScanCase { "cell_end_cuts_a_target", R"(\T0201\Ax\,y\t)", "hhhhhhcctss.ee", "" },
        ScanCase { "bar_inside_a_table_cell_ends_the_target", R"(\T0101\AX|y\t)", "hhhhhhcct..ee",
            "........L...." },
        // As the page reads it: the table ends at its first "\t", even
        // among the four head characters.
        ScanCase { "table_ended_inside_its_head", R"(\T01\t02)", "hhhhee..", "HHHH...." },
        // Table commands are taken out of a cell before it is read: not
        // part of a link target, which leads where the page's link leads.
        ScanCase {
            "table_command_inside_a_cell_target", R"(\T0101\AMO\CV|\t)", "hhhhhhccttcct.ee", "" },
        ScanCase { "command_split_across_lines", "x\\\nBfett", ".c\nc....", "" },
        ScanCase { "line_mark_split_across_lines", "a\\\n\\b", ".c\nm.", "" },
        ScanCase { "target_across_lines", "\\AMO\nV|x", "cctt\nt..", "" },
        ScanCase { "broken_target_across_lines_marks_its_last_part", "\\ANO\nPE|", "cctt\ntt.",
            "....\nLL." },
        ScanCase { "table_head_across_lines", "\\T01\n01a\\t", "hhhh\nhh.ee", "" },
        ScanCase { "table_goes_on_in_the_next_line", "\\T0201a\n\\,b\\t", "hhhhhh.\nss.ee", "" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MarkupPiecesLines, LinesScannedOneAfterTheOtherColourLikeTheJoinedText)
{
    // Cut random markup into lines anywhere; the colours must not depend on
    // the cuts, except for a backslash that ends a line (coloured as a
    // command before the next line tells what it starts).
    std::mt19937 rng(18);
    const std::string alphabet = "\\\\\\ATtaC,|0123-=xM";
    for (int round = 0; round < 400; ++round) {
        std::string joined;
        const int n = 5 + static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i)
            joined += alphabet[rng() % alphabet.size()];
        std::string cut;
        for (char c : joined) {
            if (rng() % 5 == 0)
                cut += '\n';
            cut += c;
        }
        std::string whole = Paint(joined).kinds;
        std::string parts = Paint(cut).kinds;
        std::string partsJoined;
        for (size_t i = 0, k = 0; i < parts.size(); ++i) {
            if (parts[i] == '\n') {
                // The character before the cut, when a backslash, is open.
                if (k > 0 && joined[k - 1] == '\\')
                    partsJoined.back() = whole[k - 1] = '?';
                continue;
            }
            partsJoined += parts[i];
            ++k;
        }
        ASSERT_EQ(partsJoined, whole) << "joined: " << joined << "\ncut: " << cut;
    }
}
