// One line of the help file in, the exact bytes of its HTML block out.
#include "NestingWriter.h"
#include "TopicTranslator.h"
#include "UserError.h"

#include <gtest/gtest.h>

using namespace shp;

namespace {

using folioweb::TNestingWriter;
using folioweb::TTopicTranslator;

// One input line with its expected output. The struct is an aggregate filled in field order, so a
// new field belongs at the end with a default, or the cases below shift.
struct TTopicCase
{
    // Becomes part of the gtest test name, so it must be unique in the table and consist of
    // letters, digits and underscores.
    const char *name;
    // Raw bytes as they stand in the help file, one byte per character. A std::string can hold a
    // zero byte, but such a case must pass the length explicitly, as a plain literal would stop at
    // the zero. The first equals sign ends the name: "A=B=C" has the name A and the text "B=C",
    // and a line without one is all text with an empty name.
    std::string line;
    // The name in upper case, with each byte other than a letter, digit or underscore replaced by
    // one underscore: "mov.b-", the byte E4 and "z_9" give MOV_B__Z_9. Link targets go through the
    // same change, so both sides match.
    std::string anchor; // anchor name in the block's first line
    // A double backslash ends a segment and writes a break, so "a\\b" gives a, the break and b. At
    // the end of the line it adds the break but no further segment, and directly after a grid
    // table the break is left out.
    std::string body; // between the anchor line and the separator
    // Stands last and defaults to false, so only cases about the assembler file have to name it.
    bool assembler = false;
};

// gtest finds this overload by the argument type and prints the case name; otherwise it would dump
// the bytes of the struct.
void PrintTo(const TTopicCase &c, std::ostream *os)
{
    *os << c.name;
}

// The frame shared by all topics, kept in one place so that the cases state only what differs. An
// empty input line still gives this frame, with an empty name and body.
std::string Block(const std::string &anchor, const std::string &body)
{
    return "<a name=\"" + anchor + "\"><br></a>\r\n" + body + "\r\n<br><hr>\r\n";
}

// Builds a new writer and translator for every case, so open elements, pending styles or
// indentation cannot leak from one case into the next.
std::string Convert(const std::string &line, bool assembler)
{
    TNestingWriter writer;
    TTopicTranslator translator(writer);
    // Must come before the conversion, because the flag decides how link targets are written. For
    // the target MOV.B it gives "parser.html#MOV_B" instead of "#MOV_B"; targets beginning with
    // asm_ stay in the page either way.
    translator.SetAssemblerFile(assembler);
    // Example: in "X=\Bbold \Iboth\b italic\i" the \b closes italic and then bold, italic waits as
    // pending, and " italic" opens it again. Whatever is still open when the topic ends is closed,
    // and a style switched on without text after it vanishes.
    translator.ConvertTopic(line);
    return writer.TakeOutput();
}

class TopicCases : public ::testing::TestWithParam<TTopicCase>
{
};

// Compares the whole block byte for byte, including the line ends, so a stray empty tag or a
// missing break fails as well as wrong text.
TEST_P(TopicCases, WritesTheExactBlock)
{
    const TTopicCase &c = GetParam();
    EXPECT_EQ(Convert(c.line, c.assembler), Block(c.anchor, c.body));
}

// Opens the two-column table and its first cell. The indent command puts the text already seen in
// its segment into that cell, so "a\Sb" gives this string, then a, then kNextCell, then b. The
// table start therefore has to come out before text that precedes the command in the input.
const std::string kIndentBlock = "<table cellpadding=1><tr><td valign=top>";
// Leaves the first column for the second. It follows the indent command and also \d in later rows;
// a row beginning with \d has it directly after the cell's opening tag, leaving the first column
// empty. Outside an indentation \d writes nothing.
const std::string kNextCell = "</td><td valign=top>";

// Rules the cases fix: repeating bold does not nest it, while size steps do; a colour replaces the
// colour before it, and Courier and Symbol exclude each other. In "\T0202" the first two
// characters are the columns, so every second cell starts a row. Frame marks count only between
// the table command and its end: both give border=1, \= alone adds frame=box, \- alone frame=void.
// Literals are split after some hex escapes because a following hex digit would be read as part of
// the escape.
INSTANTIATE_TEST_SUITE_P(Converter, TopicCases,
    ::testing::Values(
        // Styles
        TTopicCase { "closing_bold_closes_italic_inside_and_reopens_it",
            "X=\\Bbold \\Iboth\\b italic\\i", "X", "<b>bold <i>both</i></b><i> italic</i>" },
        TTopicCase { "style_switched_on_at_the_end_is_dropped", "X=text\\B", "X", "text" },
        TTopicCase { "check_mark_does_not_write_pending_styles", "X=\\B\\cx", "X",
            "<font face=\"Symbol\">&#8730;</font><b>x</b>" },
        TTopicCase { "bold_twice_and_off_once_leaves_bold_off", "X=\\B\\Ba\\bb", "X", "<b>a</b>b" },
        TTopicCase { "sizes_step_up_and_down", "X=\\H\\Hx\\hy\\h\\hz", "X",
            "<big><big>x</big>y</big><small>z</small>" },
        TTopicCase { "courier_and_symbol_exclude_each_other", "X=\\La\\Yb\\yc", "X",
            "<tt>a</tt><font face=\"Symbol\">&#946;</font>c" },
        TTopicCase { "colour_replaces_colour_and_dot_returns_to_text_colour",
            "X=\\6red\\8blue\\.plain\\0f\\<s\\>g", "X",
            "<font color=\"red\">red</font><font color=\"blue\">blue</font>plain"
            "<font color=\"fuchsia\">f</font><font color=\"silver\">s</font>"
            "<font color=\"gray\">g</font>" },
        TTopicCase { "every_digit_names_its_colour", "X=\\1a\\2b\\3c\\4d\\5e\\7f\\9g", "X",
            "<font color=\"maroon\">a</font><font color=\"green\">b</font>"
            "<font color=\"navy\">c</font><font color=\"teal\">d</font>"
            "<font color=\"purple\">e</font><font color=\"lime\">f</font>"
            "<font color=\"aqua\">g</font>" },
        TTopicCase {
            "teletype_writes_spaces_as_nbsp", "X=\\La  b\\l", "X", "<tt>a&nbsp;&nbsp;b</tt>" },
        TTopicCase { "spaces_stay_outside_teletype", "X=a  b", "X", "a  b" },
        TTopicCase { "one_space_does_not_write_pending_styles", "X=\\B \\bx", "X", " x" },
        // Characters
        TTopicCase { "markup_characters_become_entities", "X=a<b>&\"c'\td", "X",
            "a&lt;b&gt;&amp;&quot;c'\td" },
        TTopicCase { "umlauts_become_entities_other_high_bytes_numeric_references",
            "X=\xC4\xD6\xDC\xE4\xF6\xFC\xDF \xE9\x80\x9F\xA0\xFF\xA3", "X",
            "&Auml;&Ouml;&Uuml;&auml;&ouml;&uuml;&szlig; &#233;&#8364;&#376;&#160;&#255;&#163;" },
        TTopicCase { "unassigned_bytes_give_their_own_number", "X=\x81\x8D\x8F\x90\x9D", "X",
            "&#129;&#141;&#143;&#144;&#157;" },
        TTopicCase { "control_bytes_give_their_code_tab_stays_nul_is_replaced",
            std::string("X=a\x1B\x01\x7F\tb\0c\nd", 12), "X",
            "a&#27;&#1;&#127;\tb&#65533;c&#10;d" },
        TTopicCase { "symbol_face_writes_the_signs_it_shows", "X=\\Yabp\xAE\xD6\\y", "X",
            "<font face=\"Symbol\">&#945;&#946;&#960;&#8594;&#8730;</font>" },
        TTopicCase { "symbol_face_keeps_signs_that_are_the_same_character",
            "X=\\Y1+ (<)&.\xB0\xB1\\y", "X",
            "<font face=\"Symbol\">1+ (&lt;)&amp;.&#176;&#177;</font>" },
        TTopicCase { "symbol_face_gives_other_signs_for_quote_and_euro", "X=\\Y\"\xA0\\y", "X",
            "<font face=\"Symbol\">&#8704;&#8364;</font>" },
        TTopicCase { "symbol_face_replaces_bytes_that_show_nothing", "X=\\Y\x80\x9F\xF0\xFF\\y",
            "X", "<font face=\"Symbol\">&#65533;&#65533;&#65533;&#65533;</font>" },
        TTopicCase { "symbol_face_keeps_a_tab_as_white_space", "X=\\Ya\tb\\y", "X",
            "<font face=\"Symbol\">&#945;\t&#946;</font>" },
        TTopicCase { "symbol_face_spaces_are_not_teletype_spaces", "X=\\L\\Ya  b\\y", "X",
            "<font face=\"Symbol\">&#945;  &#946;</font>" },
        TTopicCase { "backslash_in_symbol_face_is_its_sign", "X=\\Y\\/\\y", "X",
            "<font face=\"Symbol\">&#8756;</font>" },
        TTopicCase { "slash_command_writes_one_backslash", "X=a\\/b", "X", "a\\b" },
        TTopicCase { "unknown_commands_write_nothing",
            "X=a\\zb\\ c\\\xE4"
            "d\\C\\-\\=\\se",
            "X", "abcde" },
        TTopicCase { "trailing_backslash_is_written", "X=x\\", "X", "x\\" },
        // Anchors
        TTopicCase { "anchor_name_upper_cases_and_replaces_other_bytes", "mov.b-\xE4z_9=x",
            "MOV_B__Z_9", "x" },
        TTopicCase { "text_may_hold_further_equals_signs", "A=B=C", "A", "B=C" },
        TTopicCase {
            "line_without_equals_sign_is_all_text", "just \\Btext", "", "just <b>text</b>" },
        TTopicCase { "blank_line_gives_empty_anchor_and_body", "", "", "" },
        TTopicCase { "line_beginning_with_equals_has_empty_name", "=x", "", "x" },
        // Links
        TTopicCase { "link_target_becomes_anchor_name", "X=see \\AMOV.B|\\Umove\\u\\a.", "X",
            "see <a href=\"#MOV_B\"><u>move</u></a>." },
        TTopicCase { "assembler_file_links_into_parser_page", "X=see \\AMOV.B|\\Umove\\u\\a.", "X",
            "see <a href=\"parser.html#MOV_B\"><u>move</u></a>.", true },
        TTopicCase { "asm_target_stays_in_the_page", "X=\\Aasm_mov|m\\a", "X",
            "<a href=\"#ASM_MOV\">m</a>" },
        TTopicCase { "asm_target_stays_in_the_page_of_assembler_file", "X=\\Aasm_mov|m\\a", "X",
            "<a href=\"#ASM_MOV\">m</a>", true },
        TTopicCase {
            "link_without_bar_has_empty_target", "X=\\Anobar", "X", "<a href=\"#\">nobar</a>" },
        TTopicCase { "link_without_bar_in_assembler_file", "X=\\Anobar", "X",
            "<a href=\"parser.html#\">nobar</a>", true },
        TTopicCase { "link_end_outside_link_writes_nothing", "X=a\\ab", "X", "ab" },
        TTopicCase {
            "link_left_open_is_closed_at_topic_end", "X=\\AT|x", "X", "<a href=\"#T\">x</a>" },
        TTopicCase { "closing_link_closes_styles_inside_and_reopens_them", "X=\\AT|\\Bx\\ay", "X",
            "<a href=\"#T\"><b>x</b></a><b>y</b>" },
        // Line breaks
        TTopicCase { "line_break_between_segments", "X=a\\\\b", "X", "a<br>\r\nb" },
        TTopicCase { "empty_segment_breaks_again", "X=a\\\\\\\\b", "X", "a<br>\r\n<br>\r\nb" },
        TTopicCase { "third_backslash_starts_a_command", "X=a\\\\\\Bb", "X", "a<br>\r\n<b>b</b>" },
        TTopicCase { "separator_at_the_end_adds_no_segment", "X=a\\\\", "X", "a<br>\r\n" },
        // Indentation
        TTopicCase { "indented_block_becomes_two_column_table", "X=A\\SB\\\\\\dC\\\\\\sD", "X",
            kIndentBlock + "A" + kNextCell + "B<br>\r\n</td></tr>" + "<tr><td valign=top>"
                + kNextCell + "C<br>\r\n</td></tr></table>D" },
        TTopicCase { "indentation_left_open_is_closed_at_topic_end", "X=a\\Sb", "X",
            kIndentBlock + "a" + kNextCell + "b</td></tr></table>" },
        TTopicCase { "second_indent_in_a_segment_starts_a_new_table", "X=a\\Sb\\Sc", "X",
            kIndentBlock + "a" + kNextCell + "</td></tr></table>" + kIndentBlock + "b" + kNextCell
                + "c</td></tr></table>" },
        TTopicCase { "go_to_indent_outside_indentation_does_nothing", "X=a\\db", "X", "ab" },
        TTopicCase { "indentation_ended_in_its_own_paragraph_keeps_its_text_in_the_cell",
            "X=a\\Sb\\s\\\\c", "X",
            kIndentBlock + "a" + kNextCell + "b<br>\r\n</td></tr></table>c" },
        TTopicCase { "indentation_ended_in_its_own_paragraph_leaves_later_ones_outside",
            "X=\\BSyntax:\\b \\S\\LLDA op\\l\\s\\\\next\\\\\\dlast", "X",
            kIndentBlock + "<b>Syntax:</b> " + kNextCell
                + "<tt>LDA&nbsp;op</tt><br>\r\n</td></tr></table>next<br>\r\nlast" },
        TTopicCase { "indentation_ended_after_a_second_indent_in_one_paragraph",
            "X=a\\Sb\\Sc\\s\\\\d", "X",
            kIndentBlock + "a" + kNextCell + "</td></tr></table>" + kIndentBlock + "b" + kNextCell
                + "c<br>\r\n</td></tr></table>d" },
        TTopicCase { "indented_block_ends_after_its_last_row", "X=a\\Sb\\\\Op\\dWert\\s\\\\c", "X",
            kIndentBlock + "a" + kNextCell + "b<br>\r\n</td></tr>" + "<tr><td valign=top>Op"
                + kNextCell + "Wert<br>\r\n</td></tr></table>c" },
        TTopicCase { "indentation_end_before_an_indent_does_not_close_its_table", "X=a\\sb\\Sc",
            "X", kIndentBlock + "ab" + kNextCell + "c</td></tr></table>" },
        TTopicCase { "indentation_end_in_a_row_after_other_text", "X=a\\Sb\\\\c\\sd\\de", "X",
            kIndentBlock + "a" + kNextCell + "b<br>\r\n</td></tr>" + "<tr><td valign=top>cd"
                + kNextCell + "e</td></tr></table>" },
        // Grid tables
        TTopicCase { "assistant_table_ends_without_extra_row", "X=\\T0202\\-\\=a\\,b\\,c\\,d\\,\\t",
            "X",
            "<table border=1><tr><td valign=top>a</td><td valign=top>b</td></tr>"
            "<tr><td valign=top>c</td><td valign=top>d</td></tr></table>" },
        TTopicCase { "assistant_table_plain", "X=\\T0202a\\,b\\,c\\,d\\,\\t", "X",
            "<table><tr><td valign=top>a</td><td valign=top>b</td></tr>"
            "<tr><td valign=top>c</td><td valign=top>d</td></tr></table>" },
        TTopicCase { "assistant_table_inside_indented_cell_stays_whole",
            "X=A\\SB\\T0101x\\,\\t\\\\", "X",
            kIndentBlock + "A" + kNextCell
                + "B<table><tr><td valign=top>x</td></tr></table></td></tr></table>" },
        TTopicCase { "cell_mark_before_other_text_opens_next_cell", "X=\\T0202a\\,b\\,c\\, \\t",
            "X",
            "<table><tr><td valign=top>a</td><td valign=top>b</td></tr>"
            "<tr><td valign=top>c</td><td valign=top> </td></tr></table>" },
        TTopicCase { "no_line_break_right_after_table", "X=\\T0101a\\t\\\\", "X",
            "<table><tr><td valign=top>a</td></tr></table>" },
        TTopicCase { "line_break_after_table_and_text", "X=\\T0101a\\tb\\\\", "X",
            "<table><tr><td valign=top>a</td></tr></table>b<br>\r\n" },
        TTopicCase { "open_styles_close_and_reopen_around_table_parts", "X=\\Ba\\T0101b\\t", "X",
            "<b>a</b><table><b></b><tr><b></b><td valign=top><b>b</b></td></tr></table>" },
        TTopicCase { "frame_only", "X=\\T0101\\=a\\t", "X",
            "<table border=1 frame=box><tr><td valign=top>a</td></tr></table>" },
        TTopicCase { "rules_only", "X=\\T0101\\-a\\t", "X",
            "<table border=1 frame=void><tr><td valign=top>a</td></tr></table>" },
        TTopicCase { "frame_after_table_end_does_not_count", "X=\\T0101a\\t\\=", "X",
            "<table><tr><td valign=top>a</td></tr></table>" },
        TTopicCase { "table_without_end_has_no_frame_and_is_closed_at_topic_end", "X=\\T0101\\=a",
            "X", "<table><tr><td valign=top>a</td></tr></table>" },
        TTopicCase { "centred_cell", "X=\\T0201\\Ca\\,b\\t", "X",
            "<table><tr><td align=center>a</td><td valign=top>b</td></tr></table>" },
        TTopicCase { "signed_digits_are_numbers", "X=\\T+1-1a\\,b\\t", "X",
            "<table><tr><td valign=top>a</td></tr><tr><td valign=top>b</td></tr></table>" },
        TTopicCase { "cells_in_a_later_segment_each_start_a_row", "X=\\T0201a\\\\b\\,c\\t", "X",
            "<table><tr><td valign=top>a<br>\r\nb</td></tr>"
            "<tr><td valign=top>c</td></tr></table>" }),
    [](const ::testing::TestParamInfo<TTopicCase> &info) { return std::string(info.param.name); });

// A table command whose column or row number cannot be read, with the exact error text. The
// command takes two characters for the columns and the next two for the rows.
struct TBadTableCase
{
    const char *name;
    // The columns are checked first, and a bad row number is an error too, although
    // "signed_digits_are_numbers" above shows that a row count of -1 changes nothing in the
    // output.
    std::string line;
    // Quotes the characters that were read, converted for display: the byte E4 appears as UTF-8 C3
    // A4, and control bytes appear as question marks. If the segment ends early, only what was
    // left is quoted, down to an empty pair of quotes for "\T01".
    std::string message;
};

// Keeps failure output down to the case name, as for TTopicCase; the lines may hold control bytes.
void PrintTo(const TBadTableCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadTables : public ::testing::TestWithParam<TBadTableCase>
{
};

// The error has to leave ConvertTopic as a UserError. An exception of another type is not caught
// here and gtest reports it as a failure.
TEST_P(BadTables, StopWithTheIntegerMessage)
{
    TNestingWriter writer;
    TTopicTranslator translator(writer);
    try {
        translator.ConvertTopic(GetParam().line);
        // Reached only if the conversion went through; without it a missing error would let the
        // test pass.
        FAIL() << "no error";
    } catch (const UserError &e) {
        // what() returns a char pointer, so it is turned into a string to compare the text and not
        // the address.
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// The cases cover a letter in either number, a space, a lone or trailing sign, bytes outside ASCII
// and a segment that ends too soon. A leading sign followed by a digit is valid, so "+" fails but
// "+1" does not. The umlaut in the messages is compared byte for byte, so saving this source in
// another encoding can break every case. The control byte case passes its length, 8, because the
// text holds a zero byte.
INSTANTIATE_TEST_SUITE_P(Converter, BadTables,
    ::testing::Values(TBadTableCase { "letter_in_columns", "X=\\T2x03a\\t",
                          "'2x' ist kein gültiger Integerwert" },
        TBadTableCase {
            "letter_in_unused_rows", "X=\\T01x1a\\t", "'x1' ist kein gültiger Integerwert" },
        TBadTableCase { "leading_space", "X=\\T 101a\\t", "' 1' ist kein gültiger Integerwert" },
        TBadTableCase { "sign_alone", "X=\\T+", "'+' ist kein gültiger Integerwert" },
        TBadTableCase { "trailing_sign", "X=\\T1-01", "'1-' ist kein gültiger Integerwert" },
        TBadTableCase { "high_byte_shown_as_utf8",
            "X=\\T\xE4"
            "101",
            "'\xC3\xA4"
            "1' ist kein gültiger Integerwert" },
        TBadTableCase { "control_bytes_shown_as_question_marks",
            std::string("X=\\T\0\x01"
                        "01",
                8),
            "'?"
            "?' ist kein gültiger Integerwert" },
        TBadTableCase { "segment_ends_before_rows", "X=\\T01", "'' ist kein gültiger Integerwert" },
        TBadTableCase { "segment_ends_in_rows", "X=\\T01x", "'x' ist kein gültiger Integerwert" }),
    [](const ::testing::TestParamInfo<TBadTableCase> &info) {
        // Names each test after its case instead of its index, so inserting a case does not rename
        // the others.
        return std::string(info.param.name);
    });

} // namespace
