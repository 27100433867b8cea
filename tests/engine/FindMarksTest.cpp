// Marked words on the page: where the highlights lie, that they are drawn
// behind the glyphs, and that they follow the layout.
#include "EngineFixture.h"

#include <gtest/gtest.h>

using namespace shp;

namespace {

std::string Rect(const TRect &r)
{
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "-" + std::to_string(r.Right)
        + "," + std::to_string(r.Bottom);
}

class FindMarksTest : public ::testing::Test
{
protected:
    // Paints the markup with the words marked; returns the hits.
    std::vector<std::string> Hits(std::string_view markup, std::string_view words, int width = 400)
    {
        page.Engine.SetMarkedWords(std::string(words));
        page.Paint(markup, width);
        std::vector<std::string> out;
        for (const TRect &r : page.Engine.Page().Hits)
            out.push_back(Rect(r));
        return out;
    }

    // The highlight rectangles drawn, in drawing order (of the current hit's
    // colour: current).
    std::vector<std::string> Highlights(bool current = false) const
    {
        const TColor color = current ? page.Engine.CurrentHitColor() : page.Engine.MarkColor();
        std::vector<std::string> out;
        for (const auto &op : page.Surface.Ops())
            if (op.Kind == TRecordingSurface::TOpKind::Rectangle && op.BrushColor == color
                && !op.BrushClear)
                out.push_back(std::to_string(op.X1) + "," + std::to_string(op.Y1) + "-"
                    + std::to_string(op.X2) + "," + std::to_string(op.Y2));
        return out;
    }

    EnginePage page;
};

// 10 points: 5 pixels a character, 6 bold, 13 a line; text starts at 5,5.
struct MarkCase
{
    const char *name;
    const char *markup;
    const char *words;
    int width;
    std::vector<std::string> hits;
};

const MarkCase kMarkCases[] = {
    { "each_occurrence_in_any_case", "ab mov MOV", "mov", 400, { "20,5-35,18", "40,5-55,18" } },
    { "word_across_a_style_change_is_one_hit", "x mo\\Bv\\b", "mov", 400, { "15,5-31,18" } },
    { "bold_text_measured_in_its_own_font", "\\Bab mov\\b", "mov", 400, { "23,5-41,18" } },
    { "larger_text_is_taller", "\\Hmov", "mov", 400, { "5,5-23,20" } },
    { "wrapped_word_is_marked_on_its_new_line", "aaaa aaaa mov", "mov", 60, { "5,18-20,31" } },
    { "every_word_of_the_search", "mov to add", "add mov", 400, { "5,5-20,18", "40,5-55,18" } },
    { "symbol_sign", "x \\Yp\\y p", "\xCF\x80", 400, { "15,5-20,18" } },
    { "not_across_paragraphs", "mo\\\\v", "mov", 400, {} },
    { "link_target_is_not_text", "\\AMOV|go\\a", "mov", 400, {} },
    { "table_cell", "\\T0201\\=ab\\,mov\\t", "mov", 400, { "hitInCell" } },
    { "word_no_page_shows_marks_nothing", "mov", "mov \xE6\x97\xA5", 400, {} },
    { "inside_a_word_is_no_hit", "remove mov", "mov", 400, { "40,5-55,18" } },
    { "start_of_a_longer_word_is_marked", "ldax", "lda", 400, { "5,5-20,18" } },
};

class MarkCaseTest : public FindMarksTest, public ::testing::WithParamInterface<MarkCase>
{
};

TEST_P(MarkCaseTest, HitsLieOnTheDrawnGlyphs)
{
    const MarkCase &c = GetParam();
    const std::vector<std::string> hits = Hits(c.markup, c.words, c.width);
    if (c.hits == std::vector<std::string> { "hitInCell" }) {
        // In a table: one hit, exactly over the cell's text as drawn.
        ASSERT_EQ(hits.size(), 1u);
        bool over = false;
        for (const auto &op : page.Surface.Ops())
            if (op.Kind == TRecordingSurface::TOpKind::Text && op.Text == "mov")
                over = hits[0]
                    == std::to_string(op.X1) + "," + std::to_string(op.Y1) + "-"
                        + std::to_string(op.X1 + 15) + "," + std::to_string(op.Y1 + 13);
        EXPECT_TRUE(over) << hits[0];
        return;
    }
    EXPECT_EQ(hits, c.hits);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkCaseTest, ::testing::ValuesIn(kMarkCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FindMarksTest, HighlightIsDrawnBehindTheGlyphs)
{
    Hits("ab mov", "mov");
    const std::vector<std::string> log = page.Surface.Log();
    // The run's cells in the page colour, the highlight, then the glyphs
    // over both with a clear brush; pen and brush set back afterwards.
    std::size_t at = 0;
    while (at < log.size() && log[at].find("|ab mov|") == std::string::npos)
        ++at;
    ASSERT_LT(at, log.size());
    ASSERT_GE(at, 2u);
    EXPECT_EQ(log[at - 2], "rect 5,5-35,18 #FFFFD7 w1 fill #FFFFD7");
    EXPECT_EQ(log[at - 1], "rect 20,5-35,18 #FFC04D w1 fill #FFC04D");
    EXPECT_EQ(log[at], "text 5,5 sans 10 - #000000 on clear |ab mov|");
    EXPECT_EQ(Highlights(), std::vector<std::string> { "20,5-35,18" });
}

TEST_F(FindMarksTest, CurrentHitIsDrawnInItsOwnColour)
{
    // Found word after word: the hits are still numbered top to bottom.
    Hits("add mov\\\\mov add", "mov add");
    ASSERT_EQ(page.Engine.Page().Hits.size(), 4u);
    EXPECT_TRUE(Highlights(true).empty()); // none is current yet
    page.Engine.SetCurrentHit(1);
    page.Engine.SetCurrentHitColor(0x3399FF);
    Hits("add mov\\\\mov add", "mov add");
    EXPECT_EQ(Highlights(true), std::vector<std::string> { "25,5-40,18" });
    EXPECT_EQ(
        Highlights(), (std::vector<std::string> { "5,5-20,18", "5,18-20,31", "25,18-40,31" }));
    page.Engine.SetCurrentHit(2); // F3 moves the strong mark
    Hits("add mov\\\\mov add", "mov add");
    EXPECT_EQ(Highlights(true), std::vector<std::string> { "5,18-20,31" });
}

TEST_F(FindMarksTest, MarksFollowTheSearchAndTheLayout)
{
    EXPECT_EQ(Hits("ab mov", "mov").size(), 1u);
    // Another search on the same page, then none.
    EXPECT_EQ(Hits("ab mov", "ab"), std::vector<std::string> { "5,5-15,18" });
    EXPECT_TRUE(Hits("ab mov", "").empty());
    EXPECT_TRUE(Highlights().empty());
    // A narrower page moves the word, and its mark with it.
    EXPECT_EQ(Hits("aaaa mov", "mov", 400), std::vector<std::string> { "30,5-45,18" });
    EXPECT_EQ(Hits("aaaa mov", "mov", 40), std::vector<std::string> { "5,18-20,31" });
}

TEST_F(FindMarksTest, RepaintingAStripDrawsOnlyTheMarksThere)
{
    Hits("mov\\\\x\\\\mov", "mov");
    ASSERT_EQ(page.Engine.Page().Hits.size(), 2u);
    page.Surface.ClearOps();
    page.Surface.SetClipRect(TRect { 0, 25, 400, 60 });
    page.Engine.PaintPage(page.Surface, 400, 0);
    EXPECT_EQ(Highlights(), std::vector<std::string> { "5,31-20,44" });
}

TEST_F(FindMarksTest, UnevenAdvancesPutMarksWhereTheGlyphsAre)
{
    page.Surface.SetFractionalAdvances(true);
    Hits("xyz mov", "mov");
    ASSERT_EQ(page.Engine.Page().Hits.size(), 1u);
    // The mark starts where the text before it ends, measured as one run.
    TRecordingSurface probe;
    probe.SetFractionalAdvances(true);
    probe.SetFontSize(10);
    EXPECT_EQ(page.Engine.Page().Hits[0].Left, 5 + probe.TextWidth("xyz "));
    EXPECT_EQ(page.Engine.Page().Hits[0].Right, 5 + probe.TextWidth("xyz mov"));
}

} // namespace
