// The markup check of one topic text (what the topic editor asks while the
// author types): each case a text, the table its links are looked up in,
// and the faults with their columns.
#include "HelpCheck.h"
#include "NestingWriter.h"
#include "TopicLookup.h"
#include "TopicTable.h"
#include "TopicTranslator.h"
#include "UserError.h"

#include <gtest/gtest.h>

using namespace shp;

namespace {

// Checks the faults that CheckTopicText reports for single topic texts, then holds them against
// the converter and the viewer. The parameterised cases load this table, run the check and compare
// the faults, in order, as one string. Another test feeds lines to both converter and check and
// requires that they refuse the same table digits at the same place. The last one compares the
// look-up of a line with the page the viewer gives for the same name.
const char *const kTable = "MOV=m\r\nQUOTES=\"\"\r\nONEQUOTE=\"\r\nEMPTY=\r\nQ=\"x\"\r\n";

struct TextCase
{
    const char *name;
    std::string text;
    std::string faults; // "column:code" for each, space-separated, in order
};

// gtest finds this by argument-dependent look-up, so it must stay in the namespace of TextCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

// Two faults come out as "1:table-count 1:table-without-end", none as an empty string. The line
// must be 0, since the check gets a bare text.
std::string Faults(const std::vector<TDiagnostic> &found)
{
    std::string s;
    for (const TDiagnostic &d : found) {
        EXPECT_EQ(d.Line, 0);
        s += (s.empty() ? "" : " ") + std::to_string(d.Column) + ":" + d.Code;
    }
    return s;
}

class TopicText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(TopicText, GivesTheFaultsAtTheirColumns)
{
    TopicTable table;
    table.LoadBytes(kTable);
    EXPECT_EQ(Faults(CheckTopicText(table, GetParam().text)), GetParam().faults);
}

// Columns count from 1. In link_in_a_cell the command \T0201 fills columns 1 to 6, so the faulty
// link stands at 7. Within a cell \C is taken out before the target is looked up, so \AM\COV finds
// MOV; outside a table \AM\zOV keeps its command and finds nothing.
INSTANTIATE_TEST_SUITE_P(Checker, TopicText,
    ::testing::Values(TextCase { "link_found_in_any_case", "\\Amov|x\\a \\AMOV|y\\a", "" },
        TextCase { "link_target_missing", "ab\\AMVO|x\\a", "3:link-not-found" },
        TextCase {
            "link_to_topic_of_two_quotes_is_not_found", "\\AQUOTES|x\\a", "1:link-not-found" },
        TextCase {
            "link_to_topic_of_one_quote_is_not_found", "\\AONEQUOTE|x\\a", "1:link-not-found" },
        TextCase { "link_to_empty_topic_is_not_found", "\\AEMPTY|x\\a", "1:link-not-found" },
        TextCase { "link_to_quoted_text_is_found", "\\AQ|x\\a", "" },
        TextCase { "target_is_taken_literally_with_spaces", "\\A MOV|x\\a", "1:link-not-found" },
        TextCase {
            "target_ends_at_bar_of_its_own_paragraph", "\\AMOV\\\\|x", "1:link-without-bar" },
        TextCase { "nothing_after_a_link_without_bar_is_read", "\\AMOV \\z", "1:link-without-bar" },
        TextCase { "commands_in_a_target_are_not_commands", "\\AM\\zOV|x\\a", "1:link-not-found" },
        TextCase { "unknown_letters_and_space", "\\z\\ \\\xE4",
            "1:unknown-command 3:unknown-command 5:unknown-command" },
        TextCase { "known_commands_are_quiet",
            "\\B\\b\\I\\i\\U\\u\\H\\h\\L\\l\\Y\\y\\.\\0\\9\\<\\>\\/\\c\\S\\d\\s\\a\\t\\C\\-\\=\\,",
            "" },
        TextCase { "lone_backslash_at_paragraph_end_is_ignored", "a\\", "" },
        TextCase { "three_backslashes_start_a_command", "a\\\\\\z", "4:unknown-command" },
        TextCase { "table_without_end", "x\\T0101a", "2:table-without-end" },
        TextCase { "table_end_in_next_paragraph_does_not_count", "\\T0101a\\\\\\t",
            "1:table-without-end" },
        TextCase { "table_of_zero_columns", "\\T0001\\t", "1:table-count" },
        TextCase { "table_of_zero_rows", "\\T0100\\t", "1:table-count" },
        TextCase { "table_digits_refused_by_the_converter", "\\T2x03\\t", "1:table-count" },
        TextCase { "table_with_signs_converts_but_is_not_shown", "\\T+1-1\\t", "1:table-count" },
        TextCase { "table_digits_cut_by_the_paragraph_end", "\\T01\\\\x",
            "1:table-count 1:table-without-end" },
        TextCase { "link_in_a_cell", "\\T0201\\AMVO|a\\a\\,\\AMOV|b\\a\\t", "7:link-not-found" },
        TextCase { "cell_end_cuts_a_target", "\\T0201\\AMOV\\,|b\\t", "7:link-without-bar" },
        TextCase { "commands_taken_out_of_a_cell_join_its_target", "\\T0101\\AM\\COV|x\\a\\t", "" },
        TextCase { "table_inside_a_table_is_dropped", "\\T0101\\T0101\\t", "" },
        TextCase { "unknown_command_in_a_cell", "\\T0101a\\zb\\t", "8:unknown-command" },
        TextCase { "nested_table_digits_stop_the_converter", "\\T0101a\\T0x\\t", "8:table-count" },
        TextCase {
            "table_digits_in_a_target_are_not_read", "\\AMOV\\T0x|x\\a", "1:link-not-found" },
        TextCase { "converter_reads_digits_after_a_link_without_bar", "\\AMOV \\T0x",
            "1:link-without-bar 7:table-count" }),
    [](const auto &info) { return std::string(info.param.name); });

// Where the converter stops for bad table digits, the first table-count
// fault names the table it stops at and the pair it refuses; where it
// converts, there is no such fault.
TEST(TopicTextTableCounts, NameWhereTheConverterStops)
{
    const char *const lines[] = {
        "X=\\T2x03a\\t",
        "X=\\T01",
        "X=\\T",
        "X=\\T0",
        "X=\\T01\x01\x02\\t",
        "X=\\T+1-1a\\t",
        "X=\\T0001a\\t",
        "X=\\AMOV \\T0x",
        "X=\\AM\\T0x|a\\a",
        "X=a\\Sb\\T0\\Sc",
        "X=\\T0101a\\T0x\\t",
        "X=\\T01\\\\02",
        "X=\\T0101\\,\\t\\T9z",
        "X=\\Ta1b2",
        "X=a\\Sb\\\\c\\sd\\T0101\\\\\\T01x1",
    };
    TopicTable table;
    for (const char *line : lines) {
        std::string thrown;
        size_t column = 0;
        try {
            folioweb::TNestingWriter writer;
            folioweb::TTopicTranslator translator(writer);
            // The inner handler reads the column while the translator still exists, then rethrows
            // so that the outer one can take the message. An exception other than UserError leaves
            // the test and fails it.
            try {
                translator.ConvertTopic(line);
            } catch (...) {
                column = translator.RefusedTableColumn();
                throw;
            }
        } catch (const UserError &e) {
            thrown = e.what();
        }
        std::string said;
        for (const TDiagnostic &d : CheckTopicText(table, std::string_view(line).substr(2))) {
            // Only a message that quotes a refused pair counts. A table-count fault for digits the
            // converter accepts, such as \T+1-1, is passed over here.
            const size_t quote = d.Message.find(": '");
            const size_t end = d.Message.find("' ist keine ");
            if (std::string(d.Code) != CheckCode::TableCount || quote == std::string::npos
                || end == std::string::npos)
                continue;
            EXPECT_EQ(d.Message.substr(0, quote), "Tabelle in Spalte " + std::to_string(d.Column))
                << line;
            // Cuts out the pair with both its quote marks and adds the converter's wording. After
            // "Tabelle in Spalte 1" quote is 19 and the opening mark stands at 21; with two
            // characters in the pair, end is 24 and the length 4.
            said = d.Message.substr(quote + 2, end + 1 - quote - 2)
                + " ist kein gültiger Integerwert";
            // The converter counts from the start of the line, the check from behind "X=", so
            // column 1 here is column 3 there.
            EXPECT_EQ(static_cast<size_t>(d.Column) + 2, column) << line;
            break;
        }
        // Both strings are empty where the converter takes the line and the check quotes no pair;
        // a refusal by only one side fails here.
        EXPECT_EQ(said, thrown) << line;
    }
}

// The checker asks the viewer's own look-up: a line it finds is the one
// whose text the viewer shows, a miss is the not-found page.
TEST(TopicTextLookUp, AgreesWithTheViewer)
{
    TopicTable table;
    table.LoadBytes(kTable);
    for (const char *name :
        { "mov", "MOV", "QUOTES", "ONEQUOTE", "EMPTY", "Q", "q", "MISSING", "" }) {
        bool found = false;
        const std::string page = PageTextOf(table, name, &found);
        const int line = ShownLineOf(table, name);
        EXPECT_EQ(line >= 0, found) << name;
        if (line >= 0) {
            // Asks again with the name stored at the found line, so a look-up that returned the
            // line of a different page would fail.
            EXPECT_EQ(PageTextOf(table, table.NameAt(line)), page) << name;
        }
    }
}

} // namespace
