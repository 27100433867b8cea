/*
 * Replaces drawing with a list of operations and measures text by plain arithmetic, so results do
 * not depend on installed fonts. Each drawing call copies the current state with MakeOp, fills in
 * its own coordinates and passes the result to Record, which keeps it only if its area meets the
 * clip. Log turns the kept operations into text lines in the order of the calls.
 */
#include "RecordingSurface.h"

#include <algorithm>
#include <cstdio>

namespace shp {

namespace {

// Only the low 24 bits are shown, padded to six digits: 0xFF gives "#0000FF".
std::string Hex(TColor color)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%06X", static_cast<unsigned>(color & 0xFFFFFF));
    return buffer;
}

std::string Point(TCoord x, TCoord y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

const char *FaceName(TFontFace face)
{
    switch (face) {
    case TFontFace::SansSerif:
        return "sans";
    case TFontFace::Courier:
        return "courier";
    case TFontFace::Symbol:
        return "symbol";
    }
    return "?";
}

// Letters come in the fixed order B, I, U, so bold underlined is "BU"; a dash keeps the field
// present when no style is set.
std::string StyleName(unsigned style)
{
    std::string s;
    if (style & fsBold)
        s += 'B';
    if (style & fsItalic)
        s += 'I';
    if (style & fsUnderline)
        s += 'U';
    return s.empty() ? "-" : s;
}

} // namespace

std::string TRecordingSurface::TOp::ToString() const
{
    switch (Kind) {
    case TOpKind::Text:
        // The bars make leading and trailing spaces visible; the bytes between them are not
        // escaped.
        return "text " + Point(X1, Y1) + " " + FaceName(Face) + " " + std::to_string(Size) + " "
            + StyleName(Style) + " " + Hex(Color)
            + (BrushClear ? " on clear" : " on " + Hex(BrushColor)) + " |" + this->Text + "|";
    case TOpKind::Rectangle:
        return "rect " + Point(X1, Y1) + "-" + Point(X2, Y2) + " " + Hex(Color) + " w"
            + std::to_string(PenWidth) + (BrushClear ? " clear" : " fill " + Hex(BrushColor));
    case TOpKind::Line:
        return "line " + Point(X1, Y1) + "-" + Point(X2, Y2) + " " + Hex(Color) + " w"
            + std::to_string(PenWidth);
    case TOpKind::Pixel:
        return "pixel " + Point(X1, Y1) + " " + Hex(Color);
    case TOpKind::FocusRect:
        return "focus " + Point(X1, Y1) + "-" + Point(X2, Y2);
    }
    return "?";
}

std::vector<std::string> TRecordingSurface::Log() const
{
    std::vector<std::string> lines;
    lines.reserve(m_ops.size());
    for (const TOp &op : m_ops)
        lines.push_back(op.ToString());
    return lines;
}

TRecordingSurface::TRecordingSurface()
    : TStatefulSurface(TDrawState { .BrushColor = 0xFFFFFF })
{
}

int TRecordingSurface::UsedSize() const
{
    return std::clamp(State().Size, 1, 1000);
}

TCoord TRecordingSurface::TextAdvance(std::string_view s)
{
    // At 10 points bold this is 5 + 1 = 6, so "abc" advances 3 * 6 * 64 = 1152, or 18 pixels. At 1
    // point the halving gives 0, hence the minimum.
    const TCoord perChar = std::max(1, UsedSize() / 2) + ((State().Style & fsBold) ? 1 : 0);
    TCoord advance = static_cast<TCoord>(s.size()) * perChar * 64;
    if (m_fractional)
        for (const char c : s)
            advance += static_cast<TCoord>((static_cast<unsigned char>(c) * 37u) % 65u) - 32;
    return advance;
}

TCoord TRecordingSurface::TextWidth(std::string_view s)
{
    return AdvanceToPixels(TextAdvance(s));
}

TCoord TRecordingSurface::TextHeight(std::string_view s)
{
    return s.empty() ? 0 : UsedSize() + 3;
}

// Takes the pen colour by default; text and pixels replace it afterwards with their own.
TRecordingSurface::TOp TRecordingSurface::MakeOp(TOpKind kind) const
{
    TOp op;
    op.Kind = kind;
    op.Face = State().Face;
    op.Size = State().Size;
    op.Style = State().Style;
    op.Color = State().PenColor;
    op.PenWidth = State().PenWidth;
    op.BrushColor = State().BrushColor;
    op.BrushClear = State().BrushClear;
    return op;
}

// Edges are half-open: an area ending at 10 does not meet a clip starting at 10. An operation that
// meets the clip is kept with its full coordinates, not cut to it.
void TRecordingSurface::Record(TOp op, const TRect &area)
{
    const bool meets = area.Left < m_clip.Right && m_clip.Left < area.Right
        && area.Top < m_clip.Bottom && m_clip.Top < area.Bottom;
    if (meets)
        m_ops.push_back(std::move(op));
}

void TRecordingSurface::TextOut(TCoord x, TCoord y, std::string_view s)
{
    if (s.empty())
        return;
    TOp op = MakeOp(TOpKind::Text);
    op.X1 = x;
    op.Y1 = y;
    op.Text = std::string(s);
    op.Color = State().FontColor;
    // The area comes from the measured size, so fractional advances can decide whether a run near
    // the clip's edge is recorded.
    Record(std::move(op), TRect { x, y, x + TextWidth(s), y + TextHeight(s) });
}

void TRecordingSurface::Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2)
{
    TOp op = MakeOp(TOpKind::Rectangle);
    op.X1 = x1;
    op.Y1 = y1;
    op.X2 = x2;
    op.Y2 = y2;
    Record(std::move(op), TRect { x1, y1, x2, y2 });
}

void TRecordingSurface::DrawLine(TCoord x0, TCoord y0, TCoord x, TCoord y)
{
    TOp op = MakeOp(TOpKind::Line);
    op.X1 = x0;
    op.Y1 = y0;
    op.X2 = x;
    op.Y2 = y;
    // The ends may come in either order. The pen thickens to the right and below, so its width is
    // added there, which also gives a vertical line an area: 10,0-10,15 at width 1 is tested as
    // 10,0-11,16.
    const TRect area { std::min(x0, x), std::min(y0, y), std::max(x0, x) + State().PenWidth,
        std::max(y0, y) + State().PenWidth };
    Record(std::move(op), area);
}

void TRecordingSurface::SetPixel(TCoord x, TCoord y, TColor color)
{
    TOp op = MakeOp(TOpKind::Pixel);
    op.X1 = x;
    op.Y1 = y;
    op.Color = color;
    Record(std::move(op), TRect { x, y, x + 1, y + 1 });
}

// The corners are recorded as passed, with Right and Bottom just past the last pixel.
void TRecordingSurface::DrawFocusRect(const TRect &r)
{
    TOp op = MakeOp(TOpKind::FocusRect);
    op.X1 = r.Left;
    op.Y1 = r.Top;
    op.X2 = r.Right;
    op.Y2 = r.Bottom;
    Record(std::move(op), r);
}

} // namespace shp
