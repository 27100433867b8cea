#include "ButtonImages.h"

#include <QPainter>
#include <QPainterPath>

namespace shp {

namespace {

// The colours of one image: the enabled set, or the greys of the disabled one.
struct TInk
{
    QColor Fill; // main body
    QColor Dark; // outlines and shadows
    QColor Light; // pages, highlights
};

void DrawBook(QPainter &p, const TInk &ink, bool enabled)
{
    // The page block, seen at the bottom and right of the cover.
    p.setPen(QPen(ink.Dark, 1));
    p.setBrush(ink.Light);
    p.drawRect(QRectF(4.5, 3.5, 10, 11));
    // The cover with its spine.
    p.setBrush(ink.Fill);
    p.drawRect(QRectF(2.5, 1.5, 10, 12));
    p.setBrush(ink.Dark);
    p.drawRect(QRectF(2.5, 1.5, 2, 12));
    // A label on the cover.
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(0xF0, 0xD0, 0x60) : ink.Light);
    p.drawRect(QRectF(6.5, 4.5, 4, 2));
}

void DrawBackArrow(QPainter &p, const TInk &ink)
{
    // A bow from the lower right up and over to the left, ending in a head
    // that points left and down.
    QPainterPath bow;
    bow.moveTo(13.5, 13.0);
    bow.cubicTo(14.5, 6.0, 10.0, 3.0, 5.5, 5.5);
    QPen pen(ink.Fill, 2.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(bow);
    QPainterPath head;
    head.moveTo(1.0, 8.0);
    head.lineTo(7.5, 1.5);
    head.lineTo(8.5, 9.5);
    head.closeSubpath();
    p.setPen(QPen(ink.Fill, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink.Fill);
    p.drawPath(head);
}

void DrawStraightArrow(QPainter &p, const TInk &ink, bool right)
{
    // A fat arrow pointing left; mirrored for right.
    const QPointF shape[] = { { 1.5, 8.0 }, { 8.0, 1.5 }, { 8.0, 5.0 }, { 14.5, 5.0 },
        { 14.5, 11.0 }, { 8.0, 11.0 }, { 8.0, 14.5 } };
    QPolygonF poly;
    for (const QPointF &pt : shape)
        poly << (right ? QPointF(16.0 - pt.x(), pt.y()) : pt);
    p.setPen(QPen(ink.Dark, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink.Fill);
    p.drawPolygon(poly);
}

void Draw(QPainter &p, TButtonImage image, const TInk &ink, bool enabled)
{
    switch (image) {
    case TButtonImage::Book:
        DrawBook(p, ink, enabled);
        break;
    case TButtonImage::BackArrow:
        DrawBackArrow(p, ink);
        break;
    case TButtonImage::LeftArrow:
        DrawStraightArrow(p, ink, false);
        break;
    case TButtonImage::RightArrow:
        DrawStraightArrow(p, ink, true);
        break;
    }
}

TInk EnabledInk(TButtonImage image)
{
    switch (image) {
    case TButtonImage::Book:
        return { QColor(0x20, 0x60, 0xA8), QColor(0x10, 0x30, 0x60), QColor(0xFF, 0xFF, 0xF4) };
    case TButtonImage::BackArrow:
        return { QColor(0x00, 0x00, 0x80), QColor(0x00, 0x00, 0x50), QColor(0x80, 0x80, 0xFF) };
    case TButtonImage::LeftArrow:
    case TButtonImage::RightArrow:
        break;
    }
    return { QColor(0xE0, 0x10, 0x10), QColor(0x80, 0x00, 0x00), QColor(0xFF, 0x90, 0x90) };
}

} // namespace

QPixmap ButtonPixmap(TButtonImage image, bool enabled, qreal devicePixelRatio)
{
    const int side = qRound(ButtonImageSize * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (enabled) {
        Draw(p, image, EnabledInk(image), true);
    } else {
        // Embossed: a white copy one pixel down and right, the grey shape on top.
        const TInk white { Qt::white, Qt::white, Qt::white };
        p.save();
        p.translate(1, 1);
        Draw(p, image, white, false);
        p.restore();
        Draw(p, image,
            { QColor(0xA0, 0xA0, 0xA0), QColor(0x80, 0x80, 0x80), QColor(0xC8, 0xC8, 0xC8) },
            false);
    }
    return pixmap;
}

QIcon ButtonIcon(TButtonImage image)
{
    QIcon icon;
    for (qreal dpr : { 1.0, 2.0 }) {
        icon.addPixmap(ButtonPixmap(image, true, dpr), QIcon::Normal);
        icon.addPixmap(ButtonPixmap(image, false, dpr), QIcon::Disabled);
    }
    return icon;
}

} // namespace shp
