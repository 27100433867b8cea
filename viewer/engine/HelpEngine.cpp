// The page: PaintPage, the hot areas and the focus frame.
#include "HelpEngine.h"
#include "DisplayList.h"
#include "FindMarks.h"
#include "MarkupReader.h"
#include "PageGeometry.h"
#include "PageLayouter.h"

#include <algorithm>

namespace shp {

namespace {

// The check mark, rows top to bottom, 'X' black.
constexpr const char *kHookRows[THookBitmap::Height] = {
    "..........X",
    ".........XX",
    ".......XXX.",
    "......XXX..",
    ".....XXX...",
    "....XXX....",
    "XX.XXX.....",
    "XXXXX......",
    "XXXXX......",
    ".XXX.......",
    ".XX........",
};

struct THookMasks
{
    std::uint16_t Rows[THookBitmap::Height] {};
    constexpr THookMasks()
    {
        for (int py = 0; py < THookBitmap::Height; ++py)
            for (int px = 0; px < THookBitmap::Width; ++px)
                if (kHookRows[py][px] == 'X')
                    Rows[py] |= static_cast<std::uint16_t>(1u << px);
    }
};
constexpr THookMasks kHookMasks;

} // namespace

bool THookBitmap::IsBlack(int px, int py) const
{
    if (px < 0 || px >= Width || py < 0 || py >= Height)
        return false;
    return (kHookMasks.Rows[py] >> px) & 1u;
}

const std::uint16_t *THookBitmap::Rows() const
{
    return kHookMasks.Rows;
}

// What a page layout depends on besides the surface's metrics.
struct THelpEngine::TLayoutKey
{
    const TDrawSurface *Surface = nullptr;
    std::string Text;
    int PageWidth = 0;
    int BaseFontSize = 0;
    TColor TextColor = 0;
    TColor PageColor = 0;
    TColor LinkColor = 0;
    std::array<TColor, kMarkupColorCount> MarkupColors {};
    bool MeasureInFull = false;

    bool Matches(const THelpEngine &engine, const TDrawSurface &surface, int pageWidth) const
    {
        return Surface == &surface && PageWidth == pageWidth && BaseFontSize == engine.BaseFontSize
            && TextColor == engine.TextColor && PageColor == engine.PageColor
            && LinkColor == engine.LinkColor && MarkupColors == engine.MarkupColors
            && MeasureInFull == engine.m_measureInFull && Text == engine.TopicText;
    }
};

// The result of laying a page out: what was drawn, and the page state.
struct THelpEngine::TPageLayout
{
    TLayoutKey Key;
    TDisplayList Drawing;
    std::vector<TAnchor> Anchors;
    TCoord Indent = 0;
    TCoord ContentBottom = 0; // y below the last paragraph
};

struct THelpEngine::TMarks
{
    std::vector<TDisplayList::TTextMark> List;
};

THelpEngine::THelpEngine() = default;
THelpEngine::~THelpEngine() = default;

void THelpEngine::SetColors(const TPageColors &colors)
{
    TextColor = colors.Text;
    PageColor = colors.Page;
    LinkColor = colors.Link;
    MarkupColors = colors.Markup;
}

TPageColors THelpEngine::Colors() const
{
    TPageColors colors;
    colors.Text = TextColor;
    colors.Page = PageColor;
    colors.Link = LinkColor;
    colors.Markup = MarkupColors;
    return colors;
}

void THelpEngine::PaintPage(TDrawSurface &surface, int pageWidth, TCoord clientHeight)
{
    Indent = 0;
    ClearAnchors();
    surface.SetFontStyle(fsNone);
    surface.SetFontSize(BaseFontSize);
    surface.SetFontFace(TFontFace::SansSerif);
    surface.SetFontColor(TextColor);
    surface.SetPen(PageColor, 1);
    surface.SetBrush(PageColor, false);
    const TRect clip = surface.ClipRect();
    if (clip.Left < clip.Right && clip.Top < clip.Bottom)
        surface.Rectangle(clip.Left, clip.Top, clip.Right, clip.Bottom);
    NarrowPage = pageWidth < kNarrowPageWidth;

    if (!m_layout || !m_layout->Key.Matches(*this, surface, pageWidth))
        LayOutPage(surface, pageWidth);
    if (m_marksLayout != m_layoutCount || m_marksWords != MarkedWords)
        MarkHits(surface);
    Hits = m_hits;
    m_layout->Drawing.Replay(surface, clip, m_marks ? &m_marks->List : nullptr, MarkColor,
        CurrentHit < 0 ? SIZE_MAX : static_cast<std::size_t>(CurrentHit), CurrentHitColor);
    Anchors = m_layout->Anchors;
    Indent = m_layout->Indent;
    m_pageHeight = std::max(clientHeight, m_layout->ContentBottom + kPageMarginBottom);

    if (FocusedAnchor >= 0 && static_cast<std::size_t>(FocusedAnchor) < Anchors.size())
        ToggleFocusFrame(surface, FocusedAnchor);
    else
        FocusedAnchor = -1;
}

// Lays the whole page out on a recorder over the surface, which measures
// for it; Anchors, Indent and the display list are the result.
void THelpEngine::LayOutPage(TDrawSurface &surface, int pageWidth)
{
    // The last layout's buffers are used again: a large topic then costs no
    // fresh memory per layout. While it is being made there is no layout, so
    // one that fails half-way leaves none behind.
    std::unique_ptr<TPageLayout> layout = std::move(m_layout);
    if (!layout)
        layout = std::make_unique<TPageLayout>();
    layout->Key.Surface = &surface;
    layout->Key.Text.assign(TopicText);
    layout->Key.PageWidth = pageWidth;
    layout->Key.BaseFontSize = BaseFontSize;
    layout->Key.TextColor = TextColor;
    layout->Key.PageColor = PageColor;
    layout->Key.LinkColor = LinkColor;
    layout->Key.MarkupColors = MarkupColors;
    layout->Key.MeasureInFull = m_measureInFull;
    const TDrawState initial { TFontFace::SansSerif, BaseFontSize, fsNone, TextColor, PageColor, 1,
        PageColor, false };
    TPageLayouter layouter(Colors(), NarrowPage, m_measureInFull);
    layouter.Anchors.swap(layout->Anchors);
    layouter.Anchors.clear();
    TDisplayRecorder recorder(surface, layout->Drawing, initial);
    TCoord y = kPageMarginTop;
    TMarkupReader reader(TopicText);
    while (!reader.AtEnd()) { // paragraph by paragraph
        y += layouter
                 .LayoutParagraph(recorder, kPageMarginLeft, y, reader,
                     pageWidth - kPageMarginLeft - kPageMarginRight, true)
                 .Height;
    }
    recorder.Finish();
    layout->Anchors.swap(layouter.Anchors);
    layout->Indent = layouter.Indent;
    // The bottom of the last paragraph, or lower where a table cell drawn
    // narrower than it was measured wrapped below its table, so that every
    // line and hot area can be scrolled to.
    layout->ContentBottom = std::max(y, recorder.DrawnBottom());
    m_layout = std::move(layout);
    ++m_layoutCount;
}

void SetMeasureInFull(THelpEngine &engine, bool on)
{
    engine.m_measureInFull = on;
}

void THelpEngine::MarkHits(TDrawSurface &surface)
{
    m_marksLayout = m_layoutCount;
    m_marksWords = MarkedWords;
    if (!m_marks)
        m_marks = std::make_unique<TMarks>();
    FindMarks(surface, m_layout->Drawing, MarkedWords, m_marks->List, m_hits);
}

int THelpEngine::AnchorAt(TCoord x, TCoord y) const
{
    for (std::size_t i = 0; i < Anchors.size(); ++i)
        if (Anchors[i].Area.Contains(x, y))
            return static_cast<int>(i);
    return -1;
}

void THelpEngine::ClearAnchors()
{
    Anchors.clear();
}

void THelpEngine::ToggleFocusFrame(TDrawSurface &surface, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= Anchors.size())
        return;
    surface.SetPen(0x000000, 1);
    surface.SetBrush(PageColor, false);
    surface.DrawFocusRect(Anchors[index].Area);
}

} // namespace shp
