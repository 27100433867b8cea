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

// The result of laying a page out: what was drawn, and the page state.
struct THelpEngine::TPageLayout
{
    const TDrawSurface *Surface = nullptr; // laid out measured by it
    int PageWidth = 0; // laid out at that width
    TDisplayList Drawing;
    std::vector<TAnchor> Anchors;
    std::u32string AnchorText; // TPageLayouter::AnchorText
    std::vector<std::size_t> AnchorTextEnds;
    TCoord Indent = 0;
    TCoord ContentBottom = 0; // y below the last paragraph
};

struct THelpEngine::TMarks
{
    std::vector<TDisplayList::TTextMark> List;
    TMarkFinder Finder;
};

THelpEngine::THelpEngine() = default;
THelpEngine::~THelpEngine() = default;

void THelpEngine::SetTopicText(std::string text)
{
    if (text == m_topicText)
        return;
    m_topicText = std::move(text);
    m_layoutStale = true;
}

void THelpEngine::SetColors(const TPageColors &colors)
{
    if (colors.Text == TextColor && colors.Page == PageColor && colors.Link == LinkColor
        && colors.Markup == MarkupColors)
        return;
    TextColor = colors.Text;
    PageColor = colors.Page;
    LinkColor = colors.Link;
    MarkupColors = colors.Markup;
    m_layoutStale = true;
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

void THelpEngine::SetBaseFontSize(int points)
{
    if (points == m_baseFontSize)
        return;
    m_baseFontSize = points;
    m_layoutStale = true;
}

void THelpEngine::SetMarkedWords(std::string words)
{
    if (words == m_markedWords)
        return;
    m_markedWords = std::move(words);
    m_marksStale = true;
}

void THelpEngine::PaintPage(TDrawSurface &surface, int pageWidth, TCoord clientHeight)
{
    surface.SetFontStyle(fsNone);
    surface.SetFontSize(m_baseFontSize);
    surface.SetFontFace(TFontFace::SansSerif);
    surface.SetFontColor(TextColor);
    surface.SetPen(PageColor, 1);
    surface.SetBrush(PageColor, false);
    const TRect clip = surface.ClipRect();
    if (clip.Left < clip.Right && clip.Top < clip.Bottom)
        surface.Rectangle(clip.Left, clip.Top, clip.Right, clip.Bottom);
    m_page.NarrowPage = pageWidth < kNarrowPageWidth;

    if (!m_layout || m_layoutStale || m_layout->Surface != &surface
        || m_layout->PageWidth != pageWidth) {
        ClearAnchors(); // none while the page is laid out
        LayOutPage(surface, pageWidth);
    }
    if (m_marksStale)
        MarkHits(surface);
    m_layout->Drawing.Replay(surface, clip, m_marks ? &m_marks->List : nullptr, m_markColor,
        m_currentHit < 0 ? SIZE_MAX : static_cast<std::size_t>(m_currentHit), m_currentHitColor);
    // A page painted band by band (the PDF) copies its links once.
    if (!m_anchorsCurrent) {
        m_page.Anchors = m_layout->Anchors;
        m_anchorsCurrent = true;
    }
    m_page.Indent = m_layout->Indent;
    m_pageHeight = std::max(clientHeight, m_layout->ContentBottom + kPageMarginBottom);

    if (m_focusedAnchor >= 0 && static_cast<std::size_t>(m_focusedAnchor) < m_page.Anchors.size())
        ToggleFocusFrame(surface, m_focusedAnchor);
    else
        m_focusedAnchor = -1;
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
    layout->Surface = &surface;
    layout->PageWidth = pageWidth;
    const TDrawState initial { TFontFace::SansSerif, m_baseFontSize, fsNone, TextColor, PageColor,
        1, PageColor, false };
    TPageLayouter layouter(Colors(), pageWidth < kNarrowPageWidth, m_measureInFull);
    layouter.Anchors.swap(layout->Anchors);
    layouter.Anchors.clear();
    layouter.AnchorText.swap(layout->AnchorText);
    layouter.AnchorText.clear();
    layouter.AnchorTextEnds.swap(layout->AnchorTextEnds);
    layouter.AnchorTextEnds.clear();
    TDisplayRecorder recorder(surface, layout->Drawing, initial);
    // The marked words are looked for in the same pass.
    if (!m_marks)
        m_marks = std::make_unique<TMarks>();
    if (m_marks->Finder.Start(m_markedWords))
        recorder.SetTextListener(&m_marks->Finder);
    TCoord y = kPageMarginTop;
    TMarkupReader reader(m_topicText);
    while (!reader.AtEnd()) { // paragraph by paragraph
        y += layouter
                 .LayoutParagraph(recorder, kPageMarginLeft, y, reader,
                     pageWidth - kPageMarginLeft - kPageMarginRight, true)
                 .Height;
    }
    recorder.Finish();
    m_marks->Finder.Finish(surface, layout->Drawing, m_marks->List, m_page.Hits);
    layout->Anchors.swap(layouter.Anchors);
    layout->AnchorText.swap(layouter.AnchorText);
    layout->AnchorTextEnds.swap(layouter.AnchorTextEnds);
    layout->Indent = layouter.Indent;
    // The bottom of the last paragraph, or lower where a table cell drawn
    // narrower than it was measured wrapped below its table, so that every
    // line and hot area can be scrolled to.
    layout->ContentBottom = std::max(y, recorder.DrawnBottom());
    m_layout = std::move(layout);
    m_layoutStale = false;
    m_marksStale = false;
    m_anchorsCurrent = false;
}

void SetMeasureInFull(THelpEngine &engine, bool on)
{
    if (on == engine.m_measureInFull)
        return;
    engine.m_measureInFull = on;
    engine.m_layoutStale = true;
}

void THelpEngine::MarkHits(TDrawSurface &surface)
{
    if (!m_marks)
        m_marks = std::make_unique<TMarks>();
    FindMarks(
        m_marks->Finder, surface, m_layout->Drawing, m_markedWords, m_marks->List, m_page.Hits);
    m_marksStale = false;
}

int THelpEngine::AnchorAt(TCoord x, TCoord y) const
{
    for (std::size_t i = 0; i < m_page.Anchors.size(); ++i)
        if (m_page.Anchors[i].Area.Contains(x, y))
            return static_cast<int>(i);
    return -1;
}

std::u32string_view THelpEngine::AnchorText(std::size_t i) const
{
    if (!m_layout || i >= m_page.Anchors.size() || i >= m_layout->AnchorTextEnds.size())
        return {};
    const std::size_t start = i == 0 ? 0 : m_layout->AnchorTextEnds[i - 1];
    return std::u32string_view(m_layout->AnchorText)
        .substr(start, m_layout->AnchorTextEnds[i] - start);
}

void THelpEngine::ClearAnchors()
{
    m_page.Anchors.clear();
    m_anchorsCurrent = false;
}

void THelpEngine::ToggleFocusFrame(TDrawSurface &surface, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_page.Anchors.size())
        return;
    surface.SetPen(0x000000, 1);
    surface.SetBrush(PageColor, false);
    surface.DrawFocusRect(m_page.Anchors[static_cast<std::size_t>(index)].Area);
}

} // namespace shp
