/*
 * Runs SplitParagraphs over a table of topic texts and compares the pieces, in order, with the
 * expected list. The rows fix the edges: an empty text gives no paragraph, a separator alone gives
 * one empty paragraph, and a separator at the end opens no further one.
 */
#include "Paragraphs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace shp;

namespace {

struct ParagraphCase
{
    const char *name;
    std::string text;
    std::vector<std::string> paragraphs;
};

void PrintTo(const ParagraphCase &c, std::ostream *os)
{
    *os << c.name;
}

class Paragraphs : public ::testing::TestWithParam<ParagraphCase>
{
};

TEST_P(Paragraphs, CutAtDoubleBackslash)
{
    std::vector<std::string> got;
    for (std::string_view p : SplitParagraphs(GetParam().text))
        got.emplace_back(p);
    EXPECT_EQ(got, GetParam().paragraphs);
}

// Backslashes pair up from the left: of the three in the "third_backslash" row the first two
// separate and the third stays with the B.
INSTANTIATE_TEST_SUITE_P(Markup, Paragraphs,
    ::testing::Values(ParagraphCase { "empty_text_has_no_paragraphs", "", {} },
        ParagraphCase { "one_paragraph", "abc", { "abc" } },
        ParagraphCase { "two_paragraphs", R"(a\\b)", { "a", "b" } },
        ParagraphCase { "trailing_separator_adds_nothing", R"(a\\)", { "a" } },
        ParagraphCase { "leading_separator_gives_empty_first", R"(\\a)", { "", "a" } },
        ParagraphCase { "two_separators_enclose_an_empty_one", R"(a\\\\b)", { "a", "", "b" } },
        ParagraphCase { "third_backslash_starts_a_command", R"(a\\\Bb)", { "a", R"(\Bb)" } },
        ParagraphCase { "blank_line_idiom", R"(a\\ \\b)", { "a", " ", "b" } },
        ParagraphCase { "separator_alone", R"(\\)", { "" } }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
