// How a topic text is cut into the lines of the text area, and when the
// live preview keeps its scroll position.
#include "EditorLines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace marquill;

namespace {

// Starts with one empty line so that back() is valid from the first byte on: "" gives one empty
// line and "a\n" gives "a" and "".
std::vector<std::string> Split(const std::string &lines)
{
    std::vector<std::string> out(1);
    for (char c : lines) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// Undoes the breaking by dropping every newline, so a comparison with the source shows that
// breaking added newlines and nothing else.
std::string Joined(const std::string &lines)
{
    std::string out;
    for (char c : lines)
        if (c != '\n')
            out += c;
    return out;
}

} // namespace

TEST(EditorLinesTest, ALongParagraphIsBrokenAfterASpaceAndJoinsBackUnchanged)
{
    std::string words;
    // Each word is 13 bytes long and ends in the only space it has.
    while (words.size() < 5 * LongLine)
        words += "wort\\Bfett\\b ";
    const std::string text = "kurz\\\\" + words + "\\\\ende";
    const std::string lines = EditorLinesOf(text);

    EXPECT_EQ(Joined(lines), text);
    const std::vector<std::string> split = Split(lines);
    ASSERT_GT(split.size(), 5u);
    EXPECT_EQ(split.front(), "kurz\\\\");
    EXPECT_EQ(split.back(), "ende");
    // Skips the short first paragraph, the last line and the rest of the long paragraph before it,
    // which may be shorter than LongLine.
    for (size_t i = 1; i + 2 < split.size(); ++i) {
        EXPECT_GT(split[i].size(), LongLine) << i;
        // The break comes at the first space past LongLine, so a line runs over by one 13-byte
        // word at most.
        EXPECT_LE(split[i].size(), LongLine + 13) << i;
        EXPECT_EQ(split[i].back(), ' ') << i;
    }
}

TEST(EditorLinesTest, AParagraphWithoutSpacesIsNeverBrokenInsideACommand)
{
    std::string text;
    while (text.size() < 5 * LongLine)
        text += "\\Bx"; // every third character starts a command
    const std::string lines = EditorLinesOf(text);
    EXPECT_EQ(Joined(lines), text);
    const std::vector<std::string> split = Split(lines);
    ASSERT_GT(split.size(), 2u);
    for (size_t i = 0; i + 1 < split.size(); ++i) {
        // With no space to break after, a line may reach twice LongLine, plus one byte to keep a
        // backslash together with its letter.
        EXPECT_LE(split[i].size(), 2 * LongLine + 1) << i;
        EXPECT_NE(split[i].back(), '\\') << "a command cut at line " << i;
    }
}

TEST(EditorLinesTest, PastedLinesKeepTheirBreaksAndLineMarks)
{
    const std::string pasted = "a\\\\b\n" + std::string(3 * LongLine, 'x') + "\nc";
    const std::string lines = BreakLongLines(pasted);
    // The pasted text has newlines of its own, so both sides are joined.
    EXPECT_EQ(Joined(lines), Joined(pasted));
    const std::vector<std::string> split = Split(lines);
    EXPECT_EQ(split.front(), "a\\\\b");
    EXPECT_EQ(split.back(), "c");
    // The run of three times LongLine becomes two lines, between the two short ones; the line mark
    // in the first adds no break.
    EXPECT_EQ(split.size(), 4u);
}

struct ScrollCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    std::string before;
    std::string after;
    // Byte offset in the text after the change: in a\\bxc, 5 is just behind the typed x.
    std::size_t caret;
    bool same;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of ScrollCase.
void PrintTo(const ScrollCase &c, std::ostream *os)
{
    *os << c.name;
}

class SameBeforeParagraphTest : public ::testing::TestWithParam<ScrollCase>
{
};

TEST_P(SameBeforeParagraphTest, ComparesTheParagraphsAboveTheCaret)
{
    const ScrollCase &c = GetParam();
    EXPECT_EQ(SameBeforeParagraph(c.before, c.after, c.caret), c.same);
}

INSTANTIATE_TEST_SUITE_P(Cases, SameBeforeParagraphTest,
    ::testing::Values(ScrollCase { "typed_at_the_caret", "a\\\\bc", "a\\\\bxc", 5, true },
        ScrollCase {
            "changed_in_the_caret_paragraph_before_the_caret", "a\\\\bc", "a\\\\Bc", 5, true },
        ScrollCase { "changed_a_paragraph_above", "a\\\\bc", "A\\\\bc", 5, false },
        ScrollCase { "line_mark_typed_at_the_caret", "a\\\\b", "a\\\\b\\\\", 6, true },
        ScrollCase { "first_paragraph_changes_freely", "abc", "xyz", 2, true },
        ScrollCase { "text_above_shortened", "aaaa\\\\b", "aa\\\\b", 4, false },
        ScrollCase { "line_mark_deleted_at_the_caret", "a\\\\b", "ab", 1, true },
        ScrollCase { "line_mark_typed_inside_a_paragraph", "a\\\\bzz", "a\\\\b\\\\zz", 6, true },
        ScrollCase { "caret_past_the_end", "a\\\\b", "a\\\\b", 99, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EditorLinesTest, PositionsInLongParagraphsCountTheirBreaks)
{
    std::string text;
    while (text.size() < 3 * LongLine)
        text += "ab\\Bc \\\\";
    while (text.size() < 9 * LongLine)
        text += "wort\\b ";
    const std::string lines = EditorLinesOf(text);
    // Steps of 7 over the 8-byte paragraphs land on a different byte of each in turn, line marks
    // included.
    for (std::size_t offset = 0; offset < text.size(); offset += 7) {
        const int position = EditorPositionOf(text, offset);
        ASSERT_EQ(lines[static_cast<std::size_t>(position)], text[offset]) << offset;
    }
}
