#include "PageArea.h"

#include "PageAccessible.h"
#include "PageZoom.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace shp {

namespace {

// The largest range the scroll bar gets; larger page ranges are scaled.
constexpr TCoord kBarMax = 1 << 30;

// a * b / c without overflow for page ranges up to the whole 64-bit range.
// GCC's and Clang's 128-bit integer is an extension; __extension__ says we
// choose it knowingly, so -Wpedantic stays quiet about this one use.
__extension__ typedef __int128 TWideCoord;
TCoord MulDiv(TCoord a, TCoord b, TCoord c)
{
    return static_cast<TCoord>(static_cast<TWideCoord>(a) * b / c);
}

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
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this,
        [this] { AnnounceVisibleArea(true); });
    InstallPageAccessibleFactory();
}

void TPageArea::AnnounceNewText()
{
    if (m_accessible)
        m_accessible->NewText();
}

void TPageArea::AnnounceMark()
{
    if (m_accessible && !m_entering)
        m_accessible->MarkMoved();
}

void TPageArea::AnnounceVisibleArea(bool ended)
{
    if (m_accessible)
        m_accessible->VisibleAreaChanged(ended);
}

int TPageArea::VisibleHeight() const
{
    return viewport()->height();
}

int TPageArea::PageWidth() const
{
    return static_cast<int>(PageZoom::ToPage(viewport()->width(), m_zoom));
}

TCoord TPageArea::ScreenPageHeight() const
{
    return std::max<TCoord>(VisibleHeight(), PageZoom::ToScreen(m_engine.PageHeight(), m_zoom));
}

QRect TPageArea::ScreenRect(const TRect &page) const
{
    const TRect r = PageZoom::ToScreen(page, m_zoom);
    return QRect(static_cast<int>(r.Left), static_cast<int>(r.Top - m_scrollPos),
        static_cast<int>(r.Right - r.Left), static_cast<int>(r.Bottom - r.Top));
}

void TPageArea::ToPagePoint(const QPointF &p, TCoord &x, TCoord &y) const
{
    x = PageZoom::ToPage(static_cast<TCoord>(std::floor(p.x())), m_zoom);
    y = PageZoom::ToPage(m_scrollPos + static_cast<TCoord>(std::floor(p.y())), m_zoom);
}

void TPageArea::SetZoom(int percent)
{
    percent = PageZoom::Clamp(percent);
    m_wheelZoom = 0;
    if (percent == m_zoom)
        return;
    // The page line at the top of the view stays there.
    const TCoord topLine = PageZoom::ToPage(m_scrollPos, m_zoom);
    m_zoom = percent;
    PaintNow();
    SetScrollPos(PageZoom::ToScreen(topLine, m_zoom));
    viewport()->update();
    AnnounceVisibleArea(true);
}

void TPageArea::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        m_wheelZoom = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // One step per notch of 15 degrees; finer wheels add up to a notch.
    m_wheelZoom += event->angleDelta().y();
    const int steps = m_wheelZoom / 120;
    const int rest = m_wheelZoom % 120;
    event->accept();
    for (int i = 0; i < std::abs(steps); ++i)
        emit zoomStepped(steps > 0 ? +1 : -1);
    m_wheelZoom = rest; // each step set the zoom, which starts the count anew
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
    AnnounceVisibleArea(true);
}

int TPageArea::BarValue(TCoord pos, TCoord maxPos)
{
    if (maxPos <= kBarMax)
        return static_cast<int>(pos);
    return static_cast<int>(MulDiv(pos, kBarMax, maxPos));
}

TCoord TPageArea::PosFromBar(int value, TCoord maxPos)
{
    if (maxPos <= kBarMax)
        return value;
    if (value >= kBarMax)
        return maxPos;
    return MulDiv(value, maxPos, kBarMax);
}

void TPageArea::UpdateScrollBar()
{
    const TCoord maxPos = MaxScrollPos();
    const TCoord barMax = std::min(maxPos, kBarMax);
    const auto scaled = [&](TCoord pixels) {
        if (maxPos <= kBarMax)
            return static_cast<int>(std::min(pixels, kBarMax));
        return static_cast<int>(std::max<TCoord>(1, MulDiv(pixels, kBarMax, maxPos)));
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
        AnnounceVisibleArea(!verticalScrollBar()->isSliderDown());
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
        AnnounceVisibleArea(true);
    }
    UpdateScrollBar();
}

void TPageArea::PaintNow()
{
    const int before = m_paintCount;
    if (viewport()->isVisible())
        viewport()->repaint();
    if (m_paintCount == before) {
        m_engine.PaintPage(m_surface, PageWidth(), PageZoom::ToPage(VisibleHeight(), m_zoom));
        SetPageHeight(ScreenPageHeight());
    }
}

void TPageArea::PaintOn(QPainter &painter, const QRect &r)
{
    // The page rows that meet r, and the page row the painter starts at,
    // so that only small coordinates reach the painter.
    const TRect clip { PageZoom::ToPage(r.left(), m_zoom),
        PageZoom::ToPage(m_scrollPos + r.top(), m_zoom),
        PageZoom::ToPage(r.left() + r.width() - 1, m_zoom) + 1,
        PageZoom::ToPage(m_scrollPos + r.top() + r.height() - 1, m_zoom) + 1 };
    const TCoord originY = clip.Top;
    if (m_zoom != PageZoom::Normal) {
        const double scale = m_zoom / 100.0;
        painter.translate(0, static_cast<double>(originY * m_zoom - m_scrollPos * 100) / 100.0);
        painter.scale(scale, scale);
        m_surface.Begin(&painter, 0, originY, clip);
    } else {
        m_surface.Begin(&painter, 0, m_scrollPos, clip);
    }
    m_engine.PaintPage(m_surface, PageWidth(), PageZoom::ToPage(VisibleHeight(), m_zoom));
    m_surface.End();
}

void TPageArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    PaintOn(painter, event->rect());
    ++m_paintCount;
    SetPageHeight(ScreenPageHeight());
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
    AnnounceVisibleArea(true);
}

void TPageArea::mouseMoveEvent(QMouseEvent *event)
{
    TCoord x = 0;
    TCoord y = 0;
    ToPagePoint(event->position(), x, y);
    emit mouseMoved(x, y);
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
    if (event->button() == Qt::LeftButton && wasPressed
        && viewport()->rect().contains(event->position().toPoint())) {
        TCoord x = 0;
        TCoord y = 0;
        ToPagePoint(event->position(), x, y);
        emit clicked(x, y);
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TPageArea::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (!IsWindowSwitch(event->reason())) {
        m_entering = true;
        emit entered();
        m_entering = false;
    }
    // Qt announces the page area as focused after this event; the marked
    // link is announced after that, so that it is what a screen reader
    // says last.
    if (m_accessible && m_engine.FocusedAnchor() >= 0)
        QMetaObject::invokeMethod(this, &TPageArea::AnnounceMark, Qt::QueuedConnection);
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

} // namespace shp
