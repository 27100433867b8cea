#pragma once

#include "DrawSurface.h"
#include "PageColors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// The page as the last PaintPage left it.
struct TPageState
{
    std::vector<TAnchor> Anchors; // hot areas, in drawing order
    // The marked occurrences of MarkedWords(), one rectangle each (the text
    // cells of the word; right and bottom exclusive), top to bottom and left
    // to right.
    std::vector<TRect> Hits;
    TCoord Indent = 0; // pixels, as the end of the last paragraph left it
    bool NarrowPage = false; // the page was narrower than 390 pixels
};

// The page engine of the help viewer: the page state and the painting of a
// topic's markup. It knows no window: the viewer hands it a surface, the
// page width and the visible height of the page area.
//
// What the page shows is set through setters; those that change the layout
// (the text, the colours, the base size) mark it stale. PaintPage lays the
// topic out only when it is stale or the page width or the surface changed
// since the last paint; it keeps what the layout drew as a display list and
// replays the part of it that meets the surface's clip rectangle. The page
// state after every paint is the same as if the whole page had been laid out
// and drawn anew.
class THelpEngine
{
public:
    THelpEngine();
    ~THelpEngine();
    THelpEngine(const THelpEngine &) = delete;
    THelpEngine &operator=(const THelpEngine &) = delete;

    // --- what the page shows -------------------------------------------------
    // Markup of the topic on display (Windows-1252); empty at the start.
    void SetTopicText(std::string text);
    const std::string &TopicText() const { return m_topicText; }

    // All colours at once: text (start colour of text, colour after "\." and
    // "\a", table lines), page background, link ("\A") and markup colours
    // ("\0" .. "\9", "\<", "\>"). LightPageColors() at the start.
    void SetColors(const TPageColors &colors);
    TPageColors Colors() const;

    // Points, at the top of the page; 10 at the start.
    void SetBaseFontSize(int points);
    int BaseFontSize() const { return m_baseFontSize; }

    // Index into Page().Anchors of the marked link; -1 = none (the start).
    // PaintPage draws its focus frame, or sets it to -1 when it no longer
    // names an anchor.
    void SetFocusedAnchor(int index) { m_focusedAnchor = index; }
    int FocusedAnchor() const { return m_focusedAnchor; }

    // --- marked words --------------------------------------------------------
    // Words (UTF-8, as typed in a search; FindWords.h) whose every occurrence
    // on the page is marked by a highlight behind its glyphs; empty (the
    // start) marks none.
    void SetMarkedWords(std::string words);
    const std::string &MarkedWords() const { return m_markedWords; }
    // The highlight behind marked words; 0xFFC04D at the start.
    void SetMarkColor(TColor color) { m_markColor = color; }
    TColor MarkColor() const { return m_markColor; }
    // Index into Page().Hits of the current occurrence (the one the reader
    // went to), drawn in CurrentHitColor() instead of MarkColor(); -1 (the
    // start) for none.
    void SetCurrentHit(int index) { m_currentHit = index; }
    int CurrentHit() const { return m_currentHit; }
    void SetCurrentHitColor(TColor color) { m_currentHitColor = color; } // 0x3399FF at the start
    TColor CurrentHitColor() const { return m_currentHitColor; }

    // --- painting ------------------------------------------------------------
    // Paints the whole page for the given page width: clears the clip
    // rectangle of the surface to the page colour, lays out and draws every
    // paragraph, sets Page() and the page height, and draws the focus frame
    // of FocusedAnchor() once (FocusedAnchor() becomes -1 when it no longer
    // names an anchor). Never moves the keyboard focus. clientHeight is the
    // visible height of the page area. The surface may only measure (no
    // painter): the state is set all the same.
    void PaintPage(TDrawSurface &surface, int pageWidth, TCoord clientHeight);

    // The page as last painted; empty before the first paint.
    const TPageState &Page() const { return m_page; }

    // The page height set by the last PaintPage: the larger of the client
    // height and the content's bottom + 20.
    TCoord PageHeight() const { return m_pageHeight; }

    // The characters shown in the area of anchor i of Page().Anchors, as the
    // find core's visible text holds them (VisibleText.h): the link's text
    // as drawn, without its target. Empty for an index outside Page().Anchors;
    // valid until the next paint.
    std::u32string_view AnchorText(std::size_t i) const;

    // Index of the first anchor whose Area contains (x, y); -1 for none.
    int AnchorAt(TCoord x, TCoord y) const;

    // Empties Page().Anchors (the next paint rebuilds them).
    void ClearAnchors();

    // Draws (or, the second time, removes) the focus frame over anchor i:
    // pen black, brush the page colour, then the focus rectangle over its
    // Area. An index outside Page().Anchors draws nothing.
    void ToggleFocusFrame(TDrawSurface &surface, int index);

private:
    // The colours the layout reads (set by SetColors).
    TColor TextColor = 0x000000; // start colour of text, colour after "\." and "\a", table lines
    TColor PageColor = 0xFFFFD7; // page background (255, 255, 215)
    TColor LinkColor = 0x0000FF; // colour set by "\A"
    // Colours set by "\0" .. "\9", "\<", "\>" (TPageColors::Markup).
    std::array<TColor, kMarkupColorCount> MarkupColors = LightPageColors().Markup;

    struct TPageLayout;

    void LayOutPage(TDrawSurface &surface, int pageWidth);
    friend void SetMeasureInFull(THelpEngine &engine, bool on);
    // Finds the occurrences of MarkedWords() in the text the layout drew and
    // makes Page().Hits and the marks of the display list; measures on
    // surface. For new words on a kept layout: LayOutPage finds the marks
    // of the words as it lays the page out.
    void MarkHits(TDrawSurface &surface);

    std::string m_topicText;
    int m_baseFontSize = 10;
    int m_focusedAnchor = -1;
    std::string m_markedWords;
    TColor m_markColor = 0xFFC04D;
    int m_currentHit = -1;
    TColor m_currentHitColor = 0x3399FF;
    TPageState m_page;
    TCoord m_pageHeight = 0;
    bool m_measureInFull = false;
    std::unique_ptr<TPageLayout> m_layout; // the last layout, replayed by PaintPage
    bool m_layoutStale = true; // something the layout depends on changed since
    bool m_marksStale = true; // the words or the layout changed since the marks were found
    bool m_anchorsCurrent = false; // Page().Anchors are the current layout's (no copy per paint)
    struct TMarks;
    std::unique_ptr<TMarks> m_marks;
};

} // namespace shp
