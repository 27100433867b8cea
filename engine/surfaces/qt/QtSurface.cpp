/*
 * Paints page content through a QPainter that is attached between Begin and End. Page coordinates
 * are 64-bit; drawing calls cut them to the clip or test them against it, then subtract the
 * origin, and only then narrow them to int. Text backgrounds, underlines, frames, axis-parallel
 * lines and single pixels all go through Fill, while glyphs, slanted lines, scaled bitmaps and the
 * focus outline use the painter directly.
 */
#include "QtSurface.h"

#include "PenFills.h"

#include "QtFonts.h"

#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace shp {

namespace {

// Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0xFF8000 becomes (255, 128, 0).
QColor ToQColor(TColor color)
{
    return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

} // namespace

TQtSurface::TQtSurface() = default;

TQtSurface::~TQtSurface() = default;

void TQtSurface::Begin(QPainter *painter, TCoord originX, TCoord originY, const TRect &clip)
{
    // Balances the save of an earlier Begin before its painter is forgotten, so that painter must
    // still be alive here. With a null or inactive new painter the surface then stays detached.
    End();
    if (!painter || !painter->isActive())
        return;
    m_painter = painter;
    m_originX = originX;
    m_originY = originY;
    // Everything drawn is cut to the clip, and the clip to the device, so
    // that only small coordinates ever reach the painter.
    // The device in page pixels, through the painter's transformation (a
    // zoomed page), bounded generously.
    const QPaintDevice *device = painter->device();
    // The inverse transformation turns device size into page size: a device 800 wide at zoom 2
    // shows 400 page pixels.
    const QRectF onPage = painter->transform().inverted().mapRect(
        QRectF(0, 0, device ? device->width() : 0, device ? device->height() : 0));
    const TRect deviceRect { originX + static_cast<TCoord>(std::floor(onPage.left())) - 1,
        originY + static_cast<TCoord>(std::floor(onPage.top())) - 1,
        originX + static_cast<TCoord>(std::ceil(onPage.right())) + 1,
        originY + static_cast<TCoord>(std::ceil(onPage.bottom())) + 1 };
    m_clip = clip.Intersected(deviceRect);
    if (m_clip.Empty())
        m_clip = TRect {};
    // Saved before the hint and the clip are changed, so that End's restore undoes both.
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    // Intersecting keeps any clip the painter already had, instead of widening it.
    m_painter->setClipRect(
        QRect(static_cast<int>(m_clip.Left - originX), static_cast<int>(m_clip.Top - originY),
            static_cast<int>(m_clip.Right - m_clip.Left),
            static_cast<int>(m_clip.Bottom - m_clip.Top)),
        Qt::IntersectClip);
}

void TQtSurface::End()
{
    if (m_painter)
        m_painter->restore();
    m_painter = nullptr;
    m_clip = TRect {};
}

TRect TQtSurface::ClipRect() const
{
    return m_painter ? m_clip : TRect {};
}

// --- text ----------------------------------------------------------------------

void TQtSurface::TextOut(TCoord x, TCoord y, std::string_view s)
{
    if (!m_painter || s.empty() || m_clip.Empty())
        return;
    const TQtFont &font = Font();
    const TCoord height = font.Ascent + font.Descent;
    const TCoord width = TextWidth(s);
    // Glyphs may reach past their cells (italics, accents).
    const TCoord margin = height + 2;
    // Tested with the margin on all four sides, so a run whose cells lie just outside the clip is
    // still drawn if its glyphs may reach in.
    if (x - margin >= m_clip.Right || x + width + margin <= m_clip.Left
        || y - margin >= m_clip.Bottom || y + height + margin <= m_clip.Top)
        return;
    if (!State().BrushClear)
        Fill(TRect { x, y, x + width, y + height }, State().BrushColor);

    QList<quint32> glyphs;
    QList<QPointF> positions;
    const double baseline = static_cast<double>(y - m_originY + font.Ascent);
    TCoord advance = 0; // 1/64 pixels from x
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        // The shift rounds down to whole pixels, for the clip test only. With two advances of 480
        // (7.5 pixels), the second glyph is tested from x + 7 to x + 16 but placed at x + 7.5.
        const TCoord left = x + (advance >> 6);
        advance += font.Advance[b];
        // The advance was already added above, so a byte without a glyph still moves the following
        // ones and the run keeps its measured width.
        if (!font.Drawn[b])
            continue;
        const TCoord right = x + (advance >> 6) + 1;
        // Of a very long run only the glyphs near the clip are handed to the painter.
        if (right + margin <= m_clip.Left || left - margin >= m_clip.Right)
            continue;
        glyphs.append(font.Glyph[b]);
        positions.append(QPointF(static_cast<double>(x - m_originX)
                + static_cast<double>(advance - font.Advance[b]) / 64.0,
            baseline));
    }
    if (!glyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(font.Raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        m_painter->setPen(ToQColor(State().FontColor));
        // The positions already hold the origin offset and the baseline, so the run itself is
        // placed at (0, 0).
        m_painter->drawGlyphRun(QPointF(0, 0), run);
    }
    if (State().Style & fsUnderline) {
        // y + Ascent is the baseline. The line spans the full width, including bytes that draw no
        // glyph.
        const TCoord top = y + font.Ascent + font.UnderlineOffset;
        Fill(TRect { x, top, x + width, top + font.UnderlineThickness }, State().FontColor);
    }
}

// --- shapes ----------------------------------------------------------------------

void TQtSurface::Fill(const TRect &r, TColor color)
{
    if (!m_painter)
        return;
    // Cutting comes before the casts below: a page coordinate may exceed int, but its distance
    // from the origin within the clip does not.
    const TRect part = r.Intersected(m_clip);
    if (part.Empty())
        return;
    m_painter->fillRect(
        QRect(static_cast<int>(part.Left - m_originX), static_cast<int>(part.Top - m_originY),
            static_cast<int>(part.Right - part.Left), static_cast<int>(part.Bottom - part.Top)),
        ToQColor(color));
}

void TQtSurface::Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2)
{
    if (!m_painter)
        return;
    FillRectangle(State(), x1, y1, x2, y2, [this](const TRect &r, TColor c) { Fill(r, c); });
}

void TQtSurface::DrawLine(TCoord x0, TCoord y0, TCoord x, TCoord y)
{
    if (!m_painter || (x0 == x && y0 == y))
        return;
    // A line from (10, 0) to (10, 15) with pen width 1 becomes the rectangle 10,0-11,15.
    if (FillAxisLine(State(), x0, y0, x, y, [this](const TRect &r, TColor c) { Fill(r, c); }))
        return;
    // Slanted lines: the engine draws none; drawn plainly when both ends are
    // near the clip, left out otherwise.
    const TRect reach { m_clip.Left - 4096, m_clip.Top - 4096, m_clip.Right + 4096,
        m_clip.Bottom + 4096 };
    // Both ends must be within 4096 pixels of the clip, which bounds what is cast to int; the
    // painter's own clip cuts off the rest.
    if (!reach.Contains(x0, y0) || !reach.Contains(x, y))
        return;
    QPen pen(ToQColor(State().PenColor));
    pen.setWidth(static_cast<int>(State().PenWidth));
    m_painter->setPen(pen);
    m_painter->drawLine(QPoint(static_cast<int>(x0 - m_originX), static_cast<int>(y0 - m_originY)),
        QPoint(static_cast<int>(x - m_originX), static_cast<int>(y - m_originY)));
}

void TQtSurface::SetPixel(TCoord x, TCoord y, TColor color)
{
    Fill(TRect { x, y, x + 1, y + 1 }, color);
}

// Bit 0 of each row is the leftmost pixel, and a row holds at most 16. When scaled up, the bitmap
// is resampled into an image at device resolution; otherwise the base class draws it.
void TQtSurface::DrawBitmap(
    TCoord x, TCoord y, const std::uint16_t *rows, int width, int height, TColor color)
{
    if (!m_painter || width <= 0 || height <= 0)
        return;
    // The painter's scale down to device pixels: its own transformation
    // (a zoomed page) times that of the device (a high-density screen). A
    // widget's painter also moves everything to the widget's place in its
    // window; that part stays with the painter.
    const QTransform world = m_painter->worldTransform();
    // Each way out below must restore the painter, or the page would go on without its
    // transformation.
    m_painter->save();
    m_painter->setWorldTransform(QTransform());
    // With the world transformation reset, this is the part of the mapping that does not come from
    // the page's zoom.
    const QTransform base = m_painter->deviceTransform();
    const QTransform device = world * base;
    // The square root of the area factor: doubling both axes gives a determinant of 4 and a scale
    // of 2.
    const double scale = std::sqrt(std::abs(device.determinant()));
    // Rotated or sheared pages and scales under 1.25 go to the base class, after the restore so
    // that it draws through the original transformation.
    if (device.type() > QTransform::TxScale || scale < 1.25) {
        m_painter->restore();
        TDrawSurface::DrawBitmap(x, y, rows, width, height, color);
        return;
    }
    const TRect cell = TRect { x, y, x + width, y + height }.Intersected(m_clip);
    if (cell.Empty()) {
        m_painter->restore();
        return;
    }
    // The bitmap's area in device pixels, snapped to whole pixels.
    const QRectF area(
        static_cast<double>(x - m_originX), static_cast<double>(y - m_originY), width, height);
    const QRectF onDevice = device.mapRect(area);
    const int left = static_cast<int>(std::lround(onDevice.left()));
    const int top = static_cast<int>(std::lround(onDevice.top()));
    // Both edges are rounded on their own, so neighbours sharing an edge meet: 10.4 to 26.9
    // becomes 10 to 27, width 17. The minimum of 1 keeps the image and the divisions below valid.
    const int w = std::max(1, static_cast<int>(std::lround(onDevice.right())) - left);
    const int h = std::max(1, static_cast<int>(std::lround(onDevice.bottom())) - top);
    const double sx = static_cast<double>(w) / width;
    const double sy = static_cast<double>(h) / height;
    // Each device pixel takes the ink of the bitmap interpolated at its
    // centre; the edge where the interpolation crosses one half is drawn one
    // device pixel soft. Round shapes stay round instead of becoming steps.
    auto ink = [&](int px, int py) -> double {
        if (px < 0 || py < 0 || px >= width || py >= height || px >= 16)
            return 0.0;
        return (rows[py] >> px) & 1u ? 1.0 : 0.0;
    };
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    const QColor fill = ToQColor(color);
    for (int j = 0; j < h; ++j) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(j));
        // Maps the centre of a device pixel to bitmap pixel centres. At scale 2, j = 0 gives v =
        // -0.25, so v0 = -1 and fv = 0.75; floor is needed because a plain cast would give 0.
        const double v = (j + 0.5) / sy - 0.5;
        const int v0 = static_cast<int>(std::floor(v));
        const double fv = v - v0;
        for (int i = 0; i < w; ++i) {
            const double u = (i + 0.5) / sx - 0.5;
            const int u0 = static_cast<int>(std::floor(u));
            const double fu = u - u0;
            const double value = (ink(u0, v0) * (1 - fu) + ink(u0 + 1, v0) * fu) * (1 - fv)
                + (ink(u0, v0 + 1) * (1 - fu) + ink(u0 + 1, v0 + 1) * fu) * fv;
            // At scale 2 the corner pixel of a solid bitmap has value 0.75 * 0.75 = 0.5625, so
            // alpha is 0.0625 * 2 + 0.5 = 0.625 and a is 159.
            const double alpha = std::clamp((value - 0.5) * std::min(sx, sy) + 0.5, 0.0, 1.0);
            const int a = static_cast<int>(std::lround(alpha * 255));
            // The image format is premultiplied, so each colour channel must be scaled by the
            // alpha.
            line[i] = qRgba(fill.red() * a / 255, fill.green() * a / 255, fill.blue() * a / 255, a);
        }
    }
    // Drawn 1:1 onto the device pixels found above.
    image.setDevicePixelRatio(std::sqrt(std::abs(base.determinant())));
    // The world transformation is still the identity, so only base has to be undone to land on
    // (left, top).
    m_painter->drawImage(base.inverted().map(QPointF(left, top)), image);
    m_painter->restore();
}

void TQtSurface::DrawFocusRect(const TRect &r)
{
    if (!m_painter || r.Empty())
        return;
    // Every other pixel of the outline from its top-left corner on, each
    // inverted exactly once.
    m_painter->save();
    // This mode inverts what is there and ignores the source colour; drawing the same outline
    // twice restores the picture.
    m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    auto dot = [&](TCoord x, TCoord y) {
        // Counted from r's own corner, not the clip's, so that pieces painted under different
        // clips join into one pattern.
        if (((x - r.Left + y - r.Top) & 1) == 0 && m_clip.Contains(x, y))
            m_painter->fillRect(
                QRect(static_cast<int>(x - m_originX), static_cast<int>(y - m_originY), 1, 1),
                Qt::white);
    };
    // Limits the loops to about the size of the clip, however large r is.
    const TRect part = r.Intersected(
        TRect { m_clip.Left - 1, m_clip.Top - 1, m_clip.Right + 1, m_clip.Bottom + 1 });
    if (!part.Empty()) {
        for (TCoord x = part.Left; x < part.Right; ++x) {
            if (r.Top >= part.Top)
                dot(x, r.Top);
            // In a rectangle one pixel high the bottom row is the top row; inverting it twice
            // would erase it.
            if (r.Bottom - 1 > r.Top && r.Bottom <= part.Bottom)
                dot(x, r.Bottom - 1);
        }
        // The corners belong to the rows above, so the columns leave them out.
        for (TCoord y = std::max(part.Top, r.Top + 1); y < std::min(part.Bottom, r.Bottom - 1);
             ++y) {
            if (r.Left >= part.Left)
                dot(r.Left, y);
            if (r.Right - 1 > r.Left && r.Right <= part.Right)
                dot(r.Right - 1, y);
        }
    }
    m_painter->restore();
}

} // namespace shp
