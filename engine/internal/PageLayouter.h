#pragma once

#include "HelpEngine.h"

#include <string>
#include <string_view>
#include <vector>

namespace shp {

class TMarkupReader;

// What laying out a paragraph took.
struct TParagraphSize
{
    TCoord Width = 0; // the line width given; for an unbounded one, x at the end - left
    TCoord Height = 0;
};

// Where a table leaves its line.
struct TTableSpan
{
    TCoord X = 0; // right of the table (x unchanged when the table is not drawn)
    TCoord LineHeight = 0; // the line's height, raised to the table's
};

// The layouter of the page engine: the interpreter of the markup that lays
// out paragraphs and tables at given places, reading and changing the
// surface's font. THelpEngine lays its pages out with it; the engine's own
// tests call it directly.
class TPageLayouter
{
public:
    // colors: the page's colours (text, link, page, markup). narrowPage: the
    // page is narrower than 390 pixels. measureInFull: measure the pending
    // text anew after every character and measure every surplus table cell,
    // as the plain algorithm does (quadratic); false keeps a running width
    // and skips work whose result is never used. Both give the same page.
    explicit TPageLayouter(
        const TPageColors &colors, bool narrowPage = false, bool measureInFull = false)
        : m_colors(colors)
        , m_narrowPage(narrowPage)
        , m_measureInFull(measureInFull)
    {
    }

    TCoord Indent = 0; // pixels from the left edge of the paragraph or cell
    std::vector<TAnchor> Anchors; // hot areas of the links drawn so far, in drawing order
    // The characters shown in the area of each anchor, one after the other
    // (AppendShown, VisibleText.h); those of Anchors[i] end at AnchorTextEnds[i].
    std::u32string AnchorText;
    std::vector<std::size_t> AnchorTextEnds;

    // Lays out one paragraph (markup without "\\") at (left, top), appending
    // the hot areas of its links to Anchors when drawing. lineWidth < 1 means
    // unbounded (32767). draw: false measures only (draws nothing, records
    // no anchor).
    TParagraphSize LayoutParagraph(TDrawSurface &surface, TCoord left, TCoord top,
        std::string_view text, TCoord lineWidth, bool draw = true);

    // The same over a reader's events, up to the end of the paragraph (or
    // table cell) it stands in.
    TParagraphSize LayoutParagraph(TDrawSurface &surface, TCoord left, TCoord top,
        TMarkupReader &reader, TCoord lineWidth, bool draw = true);

    // Lays out one table at (x, y) on a line of height lineHeight; tableText
    // is what follows "\T" up to and including "\t" (or the rest of the
    // paragraph). Counts that are not two digits each, or 0, draw nothing.
    TTableSpan LayoutTable(TDrawSurface &surface, TCoord x, TCoord y, std::string_view tableText,
        TCoord lineHeight, bool draw = true);

private:
    // From a table's head (the event after "\T") up to and including its end.
    TTableSpan LayoutTable(TDrawSurface &surface, TCoord x, TCoord y, TMarkupReader &reader,
        TCoord lineHeight, bool draw);

    TPageColors m_colors;
    bool m_narrowPage;
    bool m_measureInFull;
    THookBitmap m_hook;
};

// For tests: PaintPage lays out with measureInFull (see TPageLayouter).
void SetMeasureInFull(THelpEngine &engine, bool on);

} // namespace shp
