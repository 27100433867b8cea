// LayoutParagraph: the interpreter of the markup for one paragraph.
//
// The pending text is the text collected since the last command; it is
// measured after every character to find the line breaks. Widths are
// additive (TDrawSurface::TextAdvance), so the width of the pending text is
// kept as a running sum instead of being measured anew each time; while a
// link is collected the break test is skipped, since link text never breaks.
// Measuring in full (TPageLayouter) measures the whole pending text every time
// instead; both give the same result.
#include "MarkupReader.h"
#include "MarkupStyle.h"
#include "PageGeometry.h"
#include "PageLayouter.h"
#include "VisibleText.h"

#include <algorithm>
#include <optional>

namespace shp {

namespace {

// The working values of one LayoutParagraph call.
class TParagraphRun
{
public:
    TParagraphRun(
        TDrawSurface &surface, TCoord left, TCoord top, TCoord lineWidth, bool measureInFull)
        : m_surface(surface)
        , m_left(left)
        , m_right(left + lineWidth)
        , m_measureInFull(measureInFull)
        , X(left)
        , Y(top)
    {
    }

    // Collects one text character; returns true when the line must break.
    bool Collect(char c, bool link)
    {
        m_pending.push_back(c);
        if (!m_measureInFull)
            m_advance += m_surface.TextAdvance(std::string_view(&c, 1));
        if (c == ' ') {
            m_lastSpace = m_pending.size();
            m_advanceAtSpace = m_advance;
        }
        if (link && !m_measureInFull)
            return false; // link text never breaks: the width is not needed
        if (X + PendingWidth() <= m_right)
            return false;
        return !link;
    }

    // Breaks the line after Collect asked for it (the text crossed the right
    // edge): cuts at the last space, cuts a word that alone is wider than the
    // line, or moves the pending text whole to the next line.
    void Break(TCoord lineStart, bool draw)
    {
        LineHeight = std::max(LineHeight, m_surface.TextHeight(m_pending));
        if (m_lastSpace > 0) {
            if (draw && m_lastSpace > 1)
                m_surface.TextOut(X, Y, std::string_view(m_pending).substr(0, m_lastSpace - 1));
            m_pending.erase(0, m_lastSpace);
            m_advance -= m_advanceAtSpace;
            m_lastSpace = 0;
            m_advanceAtSpace = 0;
        } else if (X <= lineStart) {
            if (draw)
                m_surface.TextOut(X, Y, m_pending);
            ClearPending();
        }
        NewLine(lineStart);
    }

    void NewLine(TCoord lineStart)
    {
        X = lineStart;
        Y += LineHeight;
        LineHeight = 0;
    }

    TCoord PendingWidth()
    {
        return m_measureInFull ? m_surface.TextWidth(m_pending) : AdvanceToPixels(m_advance);
    }
    TCoord PendingHeight() { return m_surface.TextHeight(m_pending); }
    const std::string &Pending() const { return m_pending; }

    // "\/": the pending text becomes one backslash.
    void SetPendingBackslash()
    {
        m_pending.assign(1, '\\');
        m_advance = m_measureInFull ? 0 : m_surface.TextAdvance(m_pending);
        m_lastSpace = 0;
        m_advanceAtSpace = 0;
    }

    void ClearPending()
    {
        m_pending.clear();
        m_advance = 0;
        m_lastSpace = 0;
        m_advanceAtSpace = 0;
    }

    TCoord Left() const { return m_left; }
    TCoord Right() const { return m_right; }

private:
    TDrawSurface &m_surface;
    const TCoord m_left;
    const TCoord m_right;
    const bool m_measureInFull;
    std::string m_pending; // text collected since the last command, one style
    TCoord m_advance = 0; // TextAdvance of m_pending (running width)
    std::size_t m_lastSpace = 0; // 1-based position of the last space in m_pending; 0 = none
    TCoord m_advanceAtSpace = 0; // TextAdvance of m_pending up to and including that space

public:
    TCoord X; // current position: the top-left corner of the next text
    TCoord Y;
    TCoord LineHeight = 0; // height of the current line so far
};

} // namespace

TParagraphSize TPageLayouter::LayoutParagraph(TDrawSurface &surface, TCoord left, TCoord top,
    std::string_view text, TCoord lineWidth, bool draw)
{
    TMarkupReader reader(text);
    return LayoutParagraph(surface, left, top, reader, lineWidth, draw);
}

TParagraphSize TPageLayouter::LayoutParagraph(TDrawSurface &surface, TCoord left, TCoord top,
    TMarkupReader &reader, TCoord lineWidth, bool draw)
{
    if (lineWidth < 1)
        lineWidth = kUnboundedLineWidth;
    TParagraphRun run(surface, left, top, lineWidth, m_measureInFull);
    auto lineStart = [&] { return left + Indent; };
    bool link = false;
    std::optional<std::string> anchorTarget; // the pending TAnchor

    // A command boundary: draws the pending text and moves past it.
    auto flush = [&] {
        const TCoord width = run.PendingWidth();
        if (link) {
            if (run.X + width > run.Right() && run.X > lineStart())
                run.NewLine(lineStart());
            run.LineHeight = std::max(run.LineHeight, run.PendingHeight());
            if (anchorTarget) {
                const TRect area { run.X - 2, run.Y - 2, run.X + width + 2,
                    run.Y + run.LineHeight + 2 };
                if (area.Right - area.Left > 4 && draw) {
                    Anchors.push_back(TAnchor { *anchorTarget, area });
                    AppendShown(run.Pending(), surface.FontFace() == TFontFace::Symbol, AnchorText);
                    AnchorTextEnds.push_back(AnchorText.size());
                }
            }
        } else {
            run.LineHeight = std::max(run.LineHeight, run.PendingHeight());
        }
        if (draw && !run.Pending().empty())
            surface.TextOut(run.X, run.Y, run.Pending());
        run.X += width;
        run.ClearPending();
    };

    const std::string_view text = reader.Text();
    bool ended = false; // the paragraph ended without a final flush
    bool inTarget = false; // a link target without its "|" so far
    TMarkupEvent e;
    while (reader.Next(e)) {
        if (e.Kind == TMarkupEventKind::CellEnd || e.Kind == TMarkupEventKind::ParagraphEnd)
            break;
        switch (e.Kind) {
        case TMarkupEventKind::Text:
            for (std::size_t k = 0; k < e.Length; ++k)
                if (run.Collect(text[static_cast<std::size_t>(e.Pos) + k], link))
                    run.Break(lineStart(), draw);
            break;
        case TMarkupEventKind::LoneBackslash:
            flush();
            ended = true; // that was the last boundary
            break;
        case TMarkupEventKind::LinkStart:
            flush();
            anchorTarget.emplace();
            surface.SetFontColor(m_colors.Link);
            link = true;
            inTarget = true;
            break;
        case TMarkupEventKind::LinkTarget:
            anchorTarget->append(text.substr(static_cast<std::size_t>(e.Pos), e.Length));
            break;
        case TMarkupEventKind::LinkBar:
            inTarget = false;
            break;
        case TMarkupEventKind::TableStart: {
            flush();
            const TTableSpan table
                = LayoutTable(surface, run.X, run.Y, reader, run.LineHeight, draw);
            run.X = table.X;
            run.LineHeight = table.LineHeight;
            break;
        }
        case TMarkupEventKind::Command:
            flush();
            if (ApplyStyleCommand(surface, e.Letter, m_colors.Text, m_colors.Markup))
                break;
            switch (e.Letter) {
            case '/':
                run.SetPendingBackslash();
                break;
            case 'S':
                if (m_narrowPage) {
                    Indent = 0;
                    run.NewLine(lineStart());
                } else {
                    Indent = run.X - left;
                }
                break;
            case 'd':
                if (m_narrowPage) {
                    run.Y += run.LineHeight;
                    run.LineHeight = 0;
                }
                run.X = left + Indent;
                break;
            case 's':
                Indent = 0;
                break;
            case 'c':
                if (draw) // the black pixels in the font colour
                    surface.DrawBitmap(run.X, run.Y, m_hook.Rows(), THookBitmap::Width,
                        THookBitmap::Height, surface.FontColor());
                run.X += THookBitmap::Width;
                run.LineHeight = std::max<TCoord>(run.LineHeight, THookBitmap::Height);
                break;
            case 'a':
                surface.SetFontColor(m_colors.Text);
                link = false;
                anchorTarget.reset();
                break;
            default:
                break; // not a command: both characters are dropped
            }
            break;
        default:
            break; // the table commands of a cell are no boundary
        }
    }
    if (!ended && !inTarget)
        flush(); // the end of the paragraph is the last command boundary

    return TParagraphSize { lineWidth == kUnboundedLineWidth ? run.X - left : lineWidth,
        run.Y - top + run.LineHeight };
}

} // namespace shp
