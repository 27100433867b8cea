// The fast layout (running widths, no measuring inside links, surplus table
// cells not measured, a display list replayed within the clip) must give
// exactly what the plain algorithm gives: the same drawing calls in the same
// state, the same hot areas, page height, Indent and font left behind.
#include "EngineFixture.h"
#include "PageLayouter.h"
#include "Paragraphs.h"

#include <gtest/gtest.h>
#include <random>

using namespace shp;

namespace {

// Random markup made of words, spaces, every command, links and tables.
class MarkupGenerator
{
public:
    // A fixed seed repeats the same topics on every run, though another standard library may map
    // the random numbers to other picks.
    explicit MarkupGenerator(unsigned seed)
        : m_random(seed)
    {
    }

    std::string Topic()
    {
        std::string text;
        const int paragraphs = Pick(1, 6);
        for (int p = 0; p < paragraphs; ++p) {
            // If the paragraph before ended in a lone backslash, three stand in a row here: the
            // first two pair up and the third leads into the next text.
            if (p > 0)
                text += "\\\\";
            text += Paragraph(Pick(0, 14));
        }
        return text;
    }

    // Both ends are included, so array picks pass size - 1. Each call advances m_random; adding or
    // reordering calls changes all later topics of a seed.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    std::string Paragraph(int pieces)
    {
        std::string text;
        for (int i = 0; i < pieces; ++i)
            text += Piece(true);
        return text;
    }

    // tablesAllowed is false inside a cell, which keeps Piece and Table from calling each other
    // more than one level deep.
    std::string Piece(bool tablesAllowed)
    {
        static const char *const kWords[] = { "a", "ab", "Kiwi", "\xE4\xF6\xFC", "LDA #5", "x",
            "supercalifragilistic", "  ", " ", "|", "1.0" };
        // Picked singly, so closing commands come without their openers. The lone backslash joins
        // what follows: before "\\B" it makes a paragraph break and a plain B.
        static const char *const kCommands[] = {
            "\\B",
            "\\b",
            "\\I",
            "\\i",
            "\\U",
            "\\u",
            "\\H",
            "\\h",
            "\\L",
            "\\l",
            "\\Y",
            "\\y",
            "\\.",
            "\\0",
            "\\6",
            "\\<",
            "\\>",
            "\\/",
            "\\c",
            "\\S",
            "\\d",
            "\\s",
            "\\a",
            "\\z",
            "\\t",
            "\\C",
            "\\,",
            "\\-",
            "\\=",
            "\\",
        };
        // Of ten picks four give a word, two a command, and one each a long run, an open link, a
        // complete link and a table.
        switch (Pick(0, 9)) {
        case 0:
        case 1:
        case 2:
        case 3:
            return kWords[Pick(0, std::size(kWords) - 1)];
        case 4:
            return std::string(Pick(1, 60), 'w');
        case 5:
        case 6:
            return kCommands[Pick(0, std::size(kCommands) - 1)];
        case 7:
            // One in six has no bar to end the target. The others have one, but no \a: the link
            // stays open unless a later piece happens to close it.
            return Pick(0, 5) == 0 ? "\\Atarget"
                                   : "\\A" + std::string(Pick(0, 1) ? "T" : "T 2") + "|";
        case 8:
            return "\\Al|\\U" + std::string(kWords[Pick(0, std::size(kWords) - 1)]) + "\\u\\a";
        default:
            return tablesAllowed ? Table() : "y";
        }
    }

    std::string Table()
    {
        // Besides good counts there are a letter among the digits, a zero count and a count cut to
        // two characters.
        static const char *const kCounts[]
            = { "0101", "0202", "0302", "0103", "x101", "0001", "01" };
        std::string text = "\\T";
        text += kCounts[Pick(0, std::size(kCounts) - 1)];
        if (Pick(0, 1))
            text += "\\-";
        if (Pick(0, 1))
            text += "\\=";
        const int cells = Pick(0, 9); // often more than the table holds
        for (int c = 0; c < cells; ++c) {
            if (Pick(0, 3) == 0)
                text += "\\C";
            const int pieces = Pick(0, 3);
            for (int i = 0; i < pieces; ++i)
                text += Piece(false);
            // Written after the last cell too, so 0101 with nine cells gets nine separators for
            // its single place.
            text += "\\,";
        }
        // One table in six gets no end of its own.
        if (Pick(0, 5) != 0)
            text += "\\t";
        return text;
    }

    std::mt19937 m_random;
};

// 389 and 390 lie on both sides of the narrow limit in PaintDirectly. Less the margins of 10,
// widths 1 and 11 leave -9 and 1 to wrap at.
const int kWidths[] = { 1, 11, 60, 120, 389, 390, 600 };

struct PageResult
{
    std::vector<TRecordingSurface::TOp> ops;
    std::vector<TAnchor> anchors;
    TCoord height;
    TCoord indent;
    int size;
    unsigned style;
    TFontFace face;
    TColor color;
};

// Keeps the engine and surface it is given, so a second call shows whether state left by the first
// changes the page. The client height 40 is the least page height in PaintDirectly.
PageResult PaintWith(
    THelpEngine &engine, TRecordingSurface &surface, const std::string &text, int width)
{
    surface.ClearOps();
    engine.SetTopicText(text);
    engine.PaintPage(surface, width, 40);
    return PageResult { surface.Ops(), engine.Page().Anchors, engine.PageHeight(),
        engine.Page().Indent, surface.FontSize(), surface.FontStyle(), surface.FontFace(),
        surface.FontColor() };
}

// The plain way: every paragraph drawn straight onto the surface.
PageResult PaintDirectly(const std::string &text, int width)
{
    // Never paints; it only supplies the colours and the base font size.
    THelpEngine engine;
    TPageLayouter layouter(engine.Colors(), width < 390, true);
    TRecordingSurface surface;
    surface.SetFractionalAdvances(true);
    // The set-up and the background rectangle must match the engine's own, because the recorded
    // calls are compared one by one from the first.
    surface.SetFontStyle(fsNone);
    surface.SetFontSize(engine.BaseFontSize());
    surface.SetFontFace(TFontFace::SansSerif);
    surface.SetFontColor(engine.Colors().Text);
    surface.SetPen(engine.Colors().Page, 1);
    surface.SetBrush(engine.Colors().Page, false);
    const TRect clip = surface.ClipRect();
    surface.Rectangle(clip.Left, clip.Top, clip.Right, clip.Bottom);
    TCoord y = 5;
    ForEachParagraph(text, [&](std::string_view paragraph) {
        y += layouter.LayoutParagraph(surface, 5, y, paragraph, width - 10, true).Height;
    });
    // Calls and font state are copied before the loop below, which sets other fonts on the surface
    // to measure with. The height 0 is filled in at the end.
    PageResult result { surface.Ops(), layouter.Anchors, 0, layouter.Indent, surface.FontSize(),
        surface.FontStyle(), surface.FontFace(), surface.FontColor() };
    // The page reaches 20 below the last paragraph, or below whatever was
    // drawn lower (a cell drawn narrower than measured wraps below its table).
    TCoord bottom = y;
    for (const TRecordingSurface::TOp &op : result.ops) {
        if (op.Kind == TRecordingSurface::TOpKind::Text) {
            // TextHeight measures in the surface's current font, so the font of the call is set
            // first.
            surface.SetFontFace(op.Face);
            surface.SetFontSize(op.Size);
            surface.SetFontStyle(op.Style);
            bottom = std::max(bottom, op.Y1 + surface.TextHeight(op.Text));
        } else if (op.Kind == TRecordingSurface::TOpKind::Pixel) {
            bottom = std::max(bottom, op.Y1 + 1);
        }
    }
    // One line of 13 ends at 18 and would give 38, so the page is 40; two lines end at 31 and give
    // 51.
    result.height = std::max<TCoord>(40, bottom + 20);
    return result;
}

void ExpectSame(const PageResult &got, const PageResult &want, const std::string &what)
{
    // Equal counts are asserted first, so that the loop can index both lists. A failed ASSERT
    // leaves only this function, and the caller has to look at HasFailure.
    ASSERT_EQ(got.ops.size(), want.ops.size()) << what;
    for (std::size_t i = 0; i < got.ops.size(); ++i)
        ASSERT_EQ(got.ops[i].ToString(), want.ops[i].ToString()) << what << " op " << i;
    EXPECT_EQ(got.anchors, want.anchors) << what;
    EXPECT_EQ(got.height, want.height) << what;
    EXPECT_EQ(got.indent, want.indent) << what;
    EXPECT_EQ(got.size, want.size) << what;
    EXPECT_EQ(got.style, want.style) << what;
    EXPECT_EQ(got.face, want.face) << what;
    EXPECT_EQ(got.color, want.color) << what;
}

TEST(FastLayout, GivesThePlainAlgorithmsPageOnGeneratedTopics)
{
    MarkupGenerator generator(20240601);
    for (int round = 0; round < 1500; ++round) {
        const std::string text = generator.Topic();
        const int width = kWidths[generator.Pick(0, std::size(kWidths) - 1)];
        const std::string what = "width " + std::to_string(width) + ": " + text;
        const PageResult plain = PaintDirectly(text, width);

        THelpEngine fast;
        TRecordingSurface surface;
        surface.SetFractionalAdvances(true);
        ExpectSame(PaintWith(fast, surface, text, width), plain, "fast " + what);
        // Same engine, surface and text once more: the font left by the first paint and the layout
        // kept from it must not show.
        ExpectSame(PaintWith(fast, surface, text, width), plain, "fast repaint " + what);

        THelpEngine reference;
        SetMeasureInFull(reference, true);
        TRecordingSurface referenceSurface;
        referenceSurface.SetFractionalAdvances(true);
        ExpectSame(PaintWith(reference, referenceSurface, text, width), plain, "reference " + what);
        // Stops at the first topic that differs, whose width and markup are in the message.
        if (HasFailure())
            return;
    }
}

TEST(FastLayout, MeasuresParagraphsAsThePlainAlgorithm)
{
    MarkupGenerator generator(77);
    for (int round = 0; round < 1500; ++round) {
        const std::string text = generator.Topic();
        const bool narrow = generator.Pick(0, 1) == 1;
        const TPageColors colors = THelpEngine().Colors();
        // Both layouters and surfaces live for the whole topic, so Indent and font carry over from
        // paragraph to paragraph, and a difference in one would reach the next.
        TPageLayouter fast(colors, narrow);
        TPageLayouter reference(colors, narrow, true);
        TRecordingSurface fastSurface, referenceSurface;
        fastSurface.SetFractionalAdvances(true);
        referenceSurface.SetFractionalAdvances(true);
        for (std::string_view paragraph : SplitParagraphs(text)) {
            // The last argument is false where PaintDirectly passes true: the paragraph is
            // measured and not drawn, so sizes and the state left behind are compared instead of
            // calls.
            const TParagraphSize fastSize
                = fast.LayoutParagraph(fastSurface, 0, 0, paragraph, -1, false);
            const TParagraphSize refSize
                = reference.LayoutParagraph(referenceSurface, 0, 0, paragraph, -1, false);
            ASSERT_EQ(fastSize.Width, refSize.Width) << text;
            ASSERT_EQ(fastSize.Height, refSize.Height) << text;
            ASSERT_EQ(fast.Indent, reference.Indent) << text;
            ASSERT_EQ(fastSurface.FontSize(), referenceSurface.FontSize()) << text;
            ASSERT_EQ(fastSurface.FontStyle(), referenceSurface.FontStyle()) << text;
            ASSERT_EQ(fastSurface.FontColor(), referenceSurface.FontColor()) << text;
        }
    }
}

} // namespace
