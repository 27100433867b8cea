#include "PageArea.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

// The largest range the scroll bar gets; larger page ranges are scaled.
constexpr TCoord kBarMax = 1 << 30;

bool IsWindowSwitch(Qt::FocusReason reason)
{
    // Switching windows or opening the context menu does not move the focus
    // within the viewer.
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

TPageArea::TPageArea(THelpEngine &engine, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_engine(engine)
{
    setFrameShape(QFrame::NoFrame);
    // The viewport passes the focus to the area (its focus proxy), and the
    // area takes it by Tab only.
    setFocusPolicy(Qt::TabFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The scroll range always exceeds the visible height by the margin.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setTracking(true);
    UpdateScrollBar();
}

int TPageArea::VisibleHeight() const
{
    return viewport()->height();
}

int TPageArea::PageWidth() const
{
    return viewport()->width();
}

TCoord TPageArea::MaxScrollPos() const
{
    return std::max<TCoord>(0, ScrollRange() - VisibleHeight());
}

void TPageArea::SetScrollPos(TCoord pos)
{
    pos = std::clamp<TCoord>(pos, 0, MaxScrollPos());
    if (pos == m_scrollPos)
        return;
    m_scrollPos = pos;
    UpdateScrollBar();
    viewport()->update();
}

int TPageArea::BarValue(TCoord pos, TCoord maxPos)
{
    if (maxPos <= kBarMax)
        return static_cast<int>(pos);
    return static_cast<int>(static_cast<__int128>(pos) * kBarMax / maxPos);
}

TCoord TPageArea::PosFromBar(int value, TCoord maxPos)
{
    if (maxPos <= kBarMax)
        return value;
    if (value >= kBarMax)
        return maxPos;
    return static_cast<TCoord>(static_cast<__int128>(value) * maxPos / kBarMax);
}

void TPageArea::UpdateScrollBar()
{
    const TCoord maxPos = MaxScrollPos();
    const TCoord barMax = std::min(maxPos, kBarMax);
    const auto scaled = [&](TCoord pixels) {
        if (maxPos <= kBarMax)
            return static_cast<int>(std::min(pixels, kBarMax));
        return static_cast<int>(
            std::max<__int128>(1, static_cast<__int128>(pixels) * kBarMax / maxPos));
    };
    m_settingBar = true;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>(barMax));
    bar->setSingleStep(scaled(ScrollStep));
    bar->setPageStep(scaled(std::max(1, VisibleHeight())));
    bar->setValue(BarValue(m_scrollPos, maxPos));
    m_settingBar = false;
}

void TPageArea::scrollContentsBy(int, int)
{
    if (!m_settingBar) {
        m_scrollPos = std::clamp<TCoord>(
            PosFromBar(verticalScrollBar()->value(), MaxScrollPos()), 0, MaxScrollPos());
    }
    viewport()->update();
}

void TPageArea::SetPageHeight(TCoord height)
{
    if (height == m_pageHeight)
        return;
    m_pageHeight = height;
    // A shorter page may leave the position beyond the new end.
    const TCoord maxPos = MaxScrollPos();
    if (m_scrollPos > maxPos) {
        m_scrollPos = maxPos;
        viewport()->update();
    }
    UpdateScrollBar();
}

void TPageArea::PaintNow()
{
    const int before = m_paintCount;
    if (viewport()->isVisible())
        viewport()->repaint();
    if (m_paintCount == before) {
        m_engine.PaintPage(m_surface, PageWidth(), VisibleHeight());
        SetPageHeight(m_engine.PageHeight());
    }
}

void TPageArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect r = event->rect();
    const TRect clip { r.left(), m_scrollPos + r.top(), r.left() + r.width(),
        m_scrollPos + r.top() + r.height() };
    m_surface.Begin(&painter, 0, m_scrollPos, clip);
    m_engine.PaintPage(m_surface, PageWidth(), VisibleHeight());
    m_surface.End();
    ++m_paintCount;
    SetPageHeight(m_engine.PageHeight());
}

void TPageArea::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The page is never less tall than the visible area; a new width lays
    // the text out anew, so the whole page is painted again.
    if (m_pageHeight < VisibleHeight())
        m_pageHeight = VisibleHeight();
    UpdateScrollBar();
    viewport()->update();
}

void TPageArea::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit mouseMoved(p.x(), m_scrollPos + p.y());
}

void TPageArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QAbstractScrollArea::mousePressEvent(event);
}

void TPageArea::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && wasPressed && viewport()->rect().contains(p)) {
        emit clicked(p.x(), m_scrollPos + p.y());
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TPageArea::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (!IsWindowSwitch(event->reason()))
        emit entered();
}

void TPageArea::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (!IsWindowSwitch(event->reason()))
        emit exited();
}

bool TPageArea::focusNextPrevChild(bool next)
{
    if (hasFocus()) {
        emit tabPressed(next);
        return true;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TPageArea::keyPressEvent(QKeyEvent *event)
{
    // The window binds the scroll keys itself; the page takes no key.
    event->ignore();
}
