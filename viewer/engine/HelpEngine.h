#pragma once

#include "DrawSurface.h"

#include <string>
#include <vector>

// One link hot area of the page.
struct TAnchor
{
    std::string Target; // topic name as written between "\A" and "|"
    TRect Area; // page pixels, right and bottom exclusive
};

// The 11 x 11 check-mark image "HOOK": black pixels form the mark.
class THookBitmap
{
public:
    static constexpr int Width = 11;
    static constexpr int Height = 11;
    // True for a black pixel (column px, row py, each 0..10).
    bool IsBlack(int px, int py) const;
};

// The page engine of the help viewer: the page state and the painting of a
// topic's markup. It knows no window: the viewer hands it a surface, the
// page width and the visible height of the page area.
class THelpEngine
{
public:
    THelpEngine() = default;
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
    int BaseFontSize = 10; // points, at the top of the page

    // Paints the whole page for the given page width: clears the clip
    // rectangle of the surface to the page colour, lays out and draws every
    // paragraph, rebuilds Anchors, sets NarrowPage and the page height, and
    // draws the focus frame of FocusedAnchor once (FocusedAnchor becomes -1
    // when it no longer names an anchor). Never moves the keyboard focus.
    // clientHeight is the visible height of the page area.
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
    void ToggleFocusFrame(TDrawSurface &surface, int index);

    // Lays out one paragraph (markup without "\\") at (left, top).
    // lineWidth: in and out; < 1 means unbounded (32767), and then the
    // natural width is written back. height: out. draw: false measures only
    // (draws nothing, records no anchor).
    void LayoutParagraph(TDrawSurface &surface, TCoord left, TCoord top, std::string_view text,
                         TCoord &lineWidth, TCoord &height, bool draw);

    // Lays out one table at (x, y); tableText is what follows "\T" up to and
    // including "\t". x advances past the table; lineHeight is raised to
    // the table's height.
    void LayoutTable(TDrawSurface &surface, TCoord &x, TCoord y, std::string_view tableText,
                     TCoord &lineHeight);

private:
    TCoord m_pageHeight = 0;
};
