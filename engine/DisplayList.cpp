/*
 * Drawing commands are recorded once, unclipped, and then replayed for whatever part of the page a
 * paint needs. TDisplayRecorder poses as a surface: it measures on a real one, turns drawing calls
 * into ops with bounds, and names font, pen and brush by an index into a table of states.
 * TDisplayList groups the ops into chunks in drawing order, and its Finish() prepares two arrays
 * by which Replay finds the chunks near the clip. The list must outlive its recorder, and Finish()
 * must follow the last op.
 */
#include "DisplayList.h"

#include <algorithm>
#include <limits>

namespace shp {

namespace {

// A quarter of the range, so that the width of the clip, kFar - (-kFar), cannot overflow.
constexpr TCoord kFar = std::numeric_limits<TCoord>::max() / 4;

bool Meets(const TRect &a, const TRect &b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

TRect Union(const TRect &a, const TRect &b)
{
    return TRect { std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
        std::max(a.Bottom, b.Bottom) };
}

} // namespace

// --- TDisplayList ------------------------------------------------------------

void TDisplayList::Add(const TOp &op, const TRect &bounds)
{
    // A chunk covers the ops from First up to, not including, Last. The next one starts at the
    // current end of m_ops, so chunks follow each other without gaps.
    if (m_chunks.empty() || m_chunks.back().Last - m_chunks.back().First >= kChunkSize)
        m_chunks.push_back(TChunk { m_ops.size(), m_ops.size(), bounds });
    TChunk &chunk = m_chunks.back();
    chunk.Bounds = chunk.Last == chunk.First ? bounds : Union(chunk.Bounds, bounds);
    m_ops.push_back(op);
    chunk.Last = m_ops.size();
}

// Chunk bounds may jump up and down the page; the two arrays never decrease, as the binary
// searches in Replay require. Bottoms 50, 30, 90 give m_maxBottom 50, 50, 90; tops 0, 25, 20 give
// m_minTop 0, 20, 20.
void TDisplayList::Finish()
{
    const std::size_t n = m_chunks.size();
    m_maxBottom.resize(n);
    m_minTop.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m_maxBottom[i] = i == 0 ? m_chunks[i].Bounds.Bottom
                                : std::max(m_maxBottom[i - 1], m_chunks[i].Bounds.Bottom);
    for (std::size_t i = n; i-- > 0;)
        m_minTop[i] = i + 1 == n ? m_chunks[i].Bounds.Top
                                 : std::min(m_minTop[i + 1], m_chunks[i].Bounds.Top);
}

// Sends only the settings that differ from current, which must be what the target really has; null
// sets them all.
void TDisplayList::Apply(TDrawSurface &target, const TDrawState &state, const TDrawState *current)
{
    if (!current || current->Face != state.Face)
        target.SetFontFace(state.Face);
    if (!current || current->Size != state.Size)
        target.SetFontSize(state.Size);
    if (!current || current->Style != state.Style)
        target.SetFontStyle(state.Style);
    if (!current || current->FontColor != state.FontColor)
        target.SetFontColor(state.FontColor);
    if (!current || current->PenColor != state.PenColor || current->PenWidth != state.PenWidth)
        target.SetPen(state.PenColor, state.PenWidth);
    if (!current || current->BrushColor != state.BrushColor
        || current->BrushClear != state.BrushClear)
        target.SetBrush(state.BrushColor, state.BrushClear);
}

void TDisplayList::Replay(TDrawSurface &target, const TRect &clip,
    const std::vector<TTextMark> *marks, TColor markColor, std::size_t currentHit,
    TColor currentColor) const
{
    // Layout and mark finding may have left another font on the surface, so the first Apply must
    // set the full state.
    const TDrawState *current = nullptr;
    const bool marking = marks && !marks->empty();
    if (clip.Left < clip.Right && clip.Top < clip.Bottom && !m_chunks.empty()) {
        // Chunks before `first` end above the clip; from `last` on they start below it.
        const std::size_t first = std::upper_bound(m_maxBottom.begin(), m_maxBottom.end(), clip.Top)
            - m_maxBottom.begin();
        // With m_maxBottom 50, 50, 90 and m_minTop 0, 20, 20, a clip from y 10 to 20 gives first 0
        // and last 1.
        const std::size_t last
            = std::lower_bound(m_minTop.begin(), m_minTop.end(), clip.Bottom) - m_minTop.begin();
        for (std::size_t c = first; c < last; ++c) {
            const TChunk &chunk = m_chunks[c];
            if (!Meets(chunk.Bounds, clip))
                continue;
            // Marks must be sorted by op. Searching anew for each chunk keeps the position right
            // after skipped chunks. Without marks the iterator is singular, so the test of marking
            // has to come before any comparison with it.
            auto mark = marking ? std::lower_bound(marks->begin(), marks->end(), chunk.First,
                            [](const TTextMark &m, std::size_t op) { return m.Op < op; })
                                : std::vector<TTextMark>::const_iterator();
            for (std::size_t i = chunk.First; i < chunk.Last; ++i) {
                const TOp &op = m_ops[i];
                const TDrawState &state = m_states[op.State];
                if (current != &state) {
                    Apply(target, state, current);
                    current = &state;
                }
                switch (op.Kind) {
                case TOpKind::Text: {
                    const std::string_view text
                        = std::string_view(m_text).substr(op.TextStart, op.TextLength);
                    if (!marking || mark == marks->end() || mark->Op != i) {
                        target.TextOut(op.A, op.B, text);
                        break;
                    }
                    // Marked text is built in layers: background, highlights, glyphs. The text
                    // goes last with a clear brush, because an opaque TextOut would fill its cells
                    // and cover the highlights.
                    const TCoord height = target.TextHeight(text);
                    if (!state.BrushClear) {
                        target.SetPen(state.BrushColor, 1);
                        target.Rectangle(op.A, op.B, op.A + target.TextWidth(text), op.B + height);
                    }
                    // An op can carry several marks; using them all up leaves mark at a later op.
                    for (; mark != marks->end() && mark->Op == i; ++mark) {
                        const TColor color = mark->Hit == currentHit ? currentColor : markColor;
                        target.SetPen(color, 1);
                        target.SetBrush(color, false);
                        if (mark->Left < mark->Right)
                            target.Rectangle(mark->Left, op.B, mark->Right, op.B + height);
                    }
                    target.SetBrush(state.BrushColor, true);
                    target.TextOut(op.A, op.B, text);
                    // current still points to state, so the next Apply would take this pen and
                    // brush as already set.
                    target.SetPen(state.PenColor, state.PenWidth);
                    target.SetBrush(state.BrushColor, state.BrushClear);
                    break;
                }
                case TOpKind::Rectangle:
                    target.Rectangle(op.A, op.B, op.C, op.D);
                    break;
                case TOpKind::Line:
                    target.MoveTo(op.A, op.B);
                    target.LineTo(op.C, op.D);
                    break;
                case TOpKind::Pixel:
                    target.SetPixel(op.A, op.B, static_cast<TColor>(op.C));
                    break;
                case TOpKind::Bitmap:
                    target.DrawBitmap(op.A, op.B, op.Rows, static_cast<int>(op.D),
                        static_cast<int>(op.TextLength), static_cast<TColor>(op.C));
                    break;
                case TOpKind::FocusRect:
                    target.DrawFocusRect(TRect { op.A, op.B, op.C, op.D });
                    break;
                }
            }
        }
    }
    // However few ops the clip let through, the surface ends in the state the whole page would
    // have left.
    Apply(target, FinalState(), current);
}

// --- TDisplayRecorder --------------------------------------------------------

TDisplayRecorder::TDisplayRecorder(
    TDrawSurface &measure, TDisplayList &list, const TDrawState &initial)
    : TStatefulSurface(initial)
    , m_measure(measure)
    , m_list(list)
{
    // The measuring surface must already have the font of initial, since StateChanged passes on
    // only later differences.
    m_list.m_initial = initial;
    m_list.m_states.clear();
    m_list.m_ops.clear();
    m_list.m_text.clear();
    m_list.m_chunks.clear();
    m_list.m_maxBottom.clear();
    m_list.m_minTop.clear();
}

TDisplayRecorder::~TDisplayRecorder()
{
    Finish();
}

void TDisplayRecorder::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (!m_stateListed)
        m_list.m_states.push_back(State()); // so that FinalState() is the state at the end
    m_list.Finish();
}

// Lists a state only when an op needs it: three font changes between two ops add one entry, and
// ops with no change between them share an index.
std::uint32_t TDisplayRecorder::StateIndex()
{
    if (!m_stateListed) {
        m_list.m_states.push_back(State());
        m_stateListed = true;
    }
    return static_cast<std::uint32_t>(m_list.m_states.size() - 1);
}

// Keeps the measuring surface on the font the text will be drawn in. Pen and brush stay here, as
// they do not affect text sizes.
void TDisplayRecorder::StateChanged(const TDrawState &before)
{
    const TDrawState &now = State();
    if (now.Face != before.Face)
        m_measure.SetFontFace(now.Face);
    if (now.Size != before.Size)
        m_measure.SetFontSize(now.Size);
    if (now.Style != before.Style)
        m_measure.SetFontStyle(now.Style);
    if (now.FontColor != before.FontColor)
        m_measure.SetFontColor(now.FontColor);
    m_stateListed = false;
}

void TDisplayRecorder::TextOut(TCoord x, TCoord y, std::string_view s)
{
    if (s.empty())
        return;
    const TCoord width = m_measure.TextWidth(s);
    const TCoord height = m_measure.TextHeight(s);
    // Glyphs may reach past their cells (italics, accents): a generous margin.
    const TCoord margin = height / 2 + 4;
    const TDisplayList::TOp op { TDisplayList::TOpKind::Text, StateIndex(), x, y, x + width, 0,
        m_list.m_text.size(), s.size(), nullptr };
    m_list.m_text.append(s);
    m_list.Add(op, TRect { x - margin, y - margin, x + width + margin, y + height + margin });
    // The cell counts here, not the margin: y 100 and height 16 give 116, while the bounds reach
    // down to 128.
    m_drawnBottom = std::max(m_drawnBottom, y + height);
    // Called once op and text are in the list, so the listener can look them up. Later recording
    // may move the buffers behind the state pointer and the text view.
    if (m_listener)
        m_listener->TextRecorded(m_list, m_list.m_ops.size() - 1,
            TDisplayList::TTextOp { x, y, x + width, &m_list.m_states[op.State],
                std::string_view(m_list.m_text).substr(op.TextStart, s.size()), op.TextStart });
}

void TDisplayRecorder::Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2)
{
    const TCoord pen = State().PenWidth + 1;
    const TDisplayList::TOp op { TDisplayList::TOpKind::Rectangle, StateIndex(), x1, y1, x2, y2, 0,
        0, nullptr };
    m_list.Add(op,
        TRect { std::min(x1, x2) - pen, std::min(y1, y2) - pen, std::max(x1, x2) + pen,
            std::max(y1, y2) + pen });
}

// Both ends are stored, so a replayed line does not depend on a current point set by a skipped op.
void TDisplayRecorder::DrawLine(TCoord x0, TCoord y0, TCoord x, TCoord y)
{
    const TCoord pen = State().PenWidth + 1;
    const TDisplayList::TOp op { TDisplayList::TOpKind::Line, StateIndex(), x0, y0, x, y, 0, 0,
        nullptr };
    // The pen margin also gives a horizontal line some height: at y 50 with pen width 1 the bounds
    // run from 48 to 52.
    m_list.Add(op,
        TRect { std::min(x0, x) - pen, std::min(y0, y) - pen, std::max(x0, x) + pen,
            std::max(y0, y) + pen });
}

void TDisplayRecorder::SetPixel(TCoord x, TCoord y, TColor color)
{
    const TDisplayList::TOp op { TDisplayList::TOpKind::Pixel, StateIndex(), x, y, color, 0, 0, 0,
        nullptr };
    m_list.Add(op, TRect { x, y, x + 1, y + 1 });
    m_drawnBottom = std::max(m_drawnBottom, y + 1);
}

void TDisplayRecorder::DrawBitmap(
    TCoord x, TCoord y, const std::uint16_t *rows, int width, int height, TColor color)
{
    if (width <= 0 || height <= 0)
        return;
    const TDisplayList::TOp op { TDisplayList::TOpKind::Bitmap, StateIndex(), x, y, color, width, 0,
        static_cast<std::size_t>(height), rows };
    m_list.Add(op, TRect { x, y, x + width, y + height });
    m_drawnBottom = std::max(m_drawnBottom, y + height);
}

void TDisplayRecorder::DrawFocusRect(const TRect &r)
{
    const TDisplayList::TOp op { TDisplayList::TOpKind::FocusRect, StateIndex(), r.Left, r.Top,
        r.Right, r.Bottom, 0, 0, nullptr };
    m_list.Add(op, TRect { r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1 });
}

TRect TDisplayRecorder::ClipRect() const
{
    return TRect { -kFar, -kFar, kFar, kFar };
}

} // namespace shp
