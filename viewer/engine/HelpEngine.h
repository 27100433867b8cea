#pragma once

#include "DrawSurface.h"
#include "PageColors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace shp {

// One link hot area of the page.
struct TAnchor
{
    std::string Target; // topic name as written between "\A" and "|"
    TRect Area; // page pixels, right and bottom exclusive

    bool operator==(const TAnchor &) const = default;
};

// The 11 x 11 check-mark image "HOOK": black pixels form the mark.
class THookBitmap
{
public:
    static constexpr int Width = 11;
    static constexpr int Height = 11;
    // True for a black pixel (column px, row py, each 0..10); false outside.
    bool IsBlack(int px, int py) const;
    // The image as 11 rows, top first: bit px (1 << px) set for a black pixel.
    // Static data.
    const std::uint16_t *Rows() const;
};

class TDisplayList;

// The page engine of the help viewer: the page state and the painting of a
// topic's markup. It knows no window: the viewer hands it a surface, the
// page width and the visible height of the page area.
//
// PaintPage lays the topic out only when the text, the page width, the
// colours, the base size or the surface changed since the last paint; it
// keeps what the layout drew as a display list and replays the part of it
// that meets the surface's clip rectangle. The page state after every paint
// is the same as if the whole page had been laid out and drawn anew.
class THelpEngine
{
public:
    THelpEngine();
    ~THelpEngine();
    THelpEngine(const THelpEngine &) = delete;
    THelpEngine &operator=(const THelpEngine &) = delete;

    // --- page state --------------------------------------------------------
    std::vector<TAnchor> Anchors; // hot areas of the page as last painted, in drawing order
    int FocusedAnchor = -1; // index into Anchors of the marked link; -1 = none
    TCoord Indent = 0; // pixels from the left edge of the paragraph or cell
    bool NarrowPage = false; // page narrower than 390 pixels (set by every paint)
    THookBitmap HookBitmap; // the check mark drawn by "\c"
    std::string TopicText; // markup of the topic on display (Windows-1252)
    TColor TextColor = 0x000000; // start colour of text, colour after "\." and "\a", table lines
    TColor PageColor = 0xFFFFD7; // page background (255, 255, 215)
    TColor LinkColor = 0x0000FF; // colour set by "\A"
    // Colours set by "\0" .. "\9", "\<", "\>" (TPageColors::Markup).
    std::array<TColor, kMarkupColorCount> MarkupColors = LightPageColors().Markup;
    int BaseFontSize = 10; // points, at the top of the page

    // --- marked words --------------------------------------------------------
    // Words (UTF-8, as typed in a search; FindWords.h) whose every occurrence
    // on the page is marked by a highlight behind its glyphs; empty marks none.
    std::string MarkedWords;
    TColor MarkColor = 0xFFC04D; // the highlight behind marked words
    // The marked occurrences as last painted, one rectangle each (the text
    // cells of the word; right and bottom exclusive), top to bottom and left
    // to right. Set by every PaintPage.
    std::vector<TRect> Hits;
    // Index into Hits of the current occurrence (the one the reader went to),
    // drawn in CurrentHitColor instead of MarkColor; -1 for none.
    int CurrentHit = -1;
    TColor CurrentHitColor = 0x3399FF;

    // All colours at once: text, page, link and markup colours.
    void SetColors(const TPageColors &colors);
    TPageColors Colors() const;

    // Paints the whole page for the given page width: clears the clip
    // rectangle of the surface to the page colour, lays out and draws every
    // paragraph, rebuilds Anchors, sets NarrowPage, Indent and the page
    // height, and draws the focus frame of FocusedAnchor once (FocusedAnchor
    // becomes -1 when it no longer names an anchor). Never moves the
    // keyboard focus. clientHeight is the visible height of the page area.
    // The surface may only measure (no painter): the state is set all the same.
    void PaintPage(TDrawSurface &surface, int pageWidth, TCoord clientHeight);

    // The page height set by the last PaintPage: the larger of the client
    // height and the content's bottom + 20.
    TCoord PageHeight() const { return m_pageHeight; }

    // Index of the first anchor whose Area contains (x, y); -1 for none.
    int AnchorAt(TCoord x, TCoord y) const;

    // Empties Anchors.
    void ClearAnchors();

    // Draws (or, the second time, removes) the focus frame over anchor i:
    // pen black, brush PageColor, then the focus rectangle over its Area.
    // An index outside Anchors draws nothing.
    void ToggleFocusFrame(TDrawSurface &surface, int index);

private:
    struct TLayoutKey;
    struct TPageLayout;

    void LayOutPage(TDrawSurface &surface, int pageWidth);
    friend void SetMeasureInFull(THelpEngine &engine, bool on);
    // Finds the occurrences of MarkedWords in the text the layout drew and
    // makes Hits and the marks of the display list; measures on surface.
    void MarkHits(TDrawSurface &surface);

    TCoord m_pageHeight = 0;
    bool m_measureInFull = false;
    std::unique_ptr<TPageLayout> m_layout; // the last layout, replayed by PaintPage
    std::uint64_t m_layoutCount = 0; // layouts made so far
    std::uint64_t m_marksLayout = 0; // the layout the marks were found in (0: none)
    std::string m_marksWords; // the words they were found for
    std::vector<TRect> m_hits; // Hits of the last layout
    struct TMarks;
    std::unique_ptr<TMarks> m_marks;
};

} // namespace shp
