#pragma once

#include "HelpEngine.h"
#include "QtSurface.h"

#include <QAbstractScrollArea>

namespace shp {

class TPageAccessible;

// The scrolling page of the help viewer (ScrollBox1 with its page PaintBox1):
// a scroll area whose viewport paints the engine's page, always as wide as
// the viewport. It owns the vertical scroll range in 64-bit page
// coordinates, so pages taller than a widget may be are scrolled to their
// end; the scroll bar maps that range (scaled when it exceeds an int).
//
// It knows pixels and Qt events only: mouse moves and clicks on the page,
// gaining and losing the keyboard focus, and Tab while it has the focus are
// reported by signals in page coordinates; the window decides what they do.
// It takes the keyboard focus by Tab only, never by a click.
//
// Zoom (PageZoom.h): the page is laid out for the viewport's width in page
// pixels and drawn scaled. Scroll position, scroll range, page height and
// visible height are screen pixels of the viewport; the page width and the
// coordinates of the signals are page pixels.
//
// Assistive technology reads the page through its accessible interface
// (PageAccessible.h): a document with the visible text and the links. The
// window announces a new text and a moved mark; scrolling, zoom and size
// are announced by the page area itself. Announcing costs nothing until
// something asked for the interface.
class TPageArea : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int ScrollStep = 20; // pixels per arrow step
    static constexpr int BottomMargin = 5; // pixels of scroll range below the page

    // The engine must outlive the page area.
    explicit TPageArea(THelpEngine &engine, QWidget *parent = nullptr);

    // Pixels of the page above the visible part; 0 at the top.
    TCoord ScrollPos() const { return m_scrollPos; }
    // Clamps pos into 0 .. ScrollRange() - VisibleHeight() (0 when the page
    // fits) and shows the page from there.
    void SetScrollPos(TCoord pos);
    // The page height plus BottomMargin.
    TCoord ScrollRange() const { return m_pageHeight + BottomMargin; }
    // The height of the page as last painted, never less than the visible height.
    TCoord PageHeight() const { return m_pageHeight; }
    int VisibleHeight() const;
    // The width the page is laid out for: the viewport's width in page pixels.
    int PageWidth() const;

    // Percent, PageZoom::Min..Max; 100 at the start.
    int Zoom() const { return m_zoom; }
    // Sets the zoom (clamped), lays the page out for it and keeps the page
    // line at the top of the view where it was.
    void SetZoom(int percent);
    // The screen rectangle of the viewport that a page rectangle covers.
    QRect ScreenRect(const TRect &page) const;

    // Lays the page out and paints its visible part now, not later. When the
    // page cannot be painted (hidden window) it is laid out without drawing,
    // so that the hot areas and the page height are current all the same.
    void PaintNow();

    // The engine the page paints.
    const THelpEngine &Engine() const { return m_engine; }
    // The page pixel under a point of the viewport.
    void ToPagePoint(const QPointF &viewportPoint, TCoord &x, TCoord &y) const;

    // The page shows another text (a topic, Back, new markup), painted
    // already: its text and links are read anew.
    void AnnounceNewText();
    // The marked link changed: while the page area has the keyboard focus,
    // it is the focused link (the page itself when none is marked).
    void AnnounceMark();
    // What assistive technology asks of link i (an index into the engine's
    // anchors): press follows it as a click does, focus makes it the
    // marked link with the keyboard focus on the page. Signalled as
    // linkPressed and linkFocusRequested.
    void PressLink(int index) { emit linkPressed(index); }
    void FocusLink(int index) { emit linkFocusRequested(index); }

    // Number of paints of the page so far (for tests and measurements).
    int PaintCount() const { return m_paintCount; }

    // The scroll bar's value for a position, and back, given the largest
    // position; exact while that fits the bar, scaled beyond.
    static int BarValue(TCoord pos, TCoord maxPos);
    static TCoord PosFromBar(int value, TCoord maxPos);

signals:
    void entered(); // the page area gained the keyboard focus
    void exited(); // the page area lost the keyboard focus
    void tabPressed(bool forward); // Tab (true) or Shift+Tab while it has the focus
    void mouseMoved(TCoord x, TCoord y); // page coordinates
    void clicked(TCoord x, TCoord y); // left button pressed and released on the page
    void zoomStepped(int direction); // Ctrl+wheel: +1 a step up, -1 a step down
    void linkPressed(int index); // assistive technology pressed anchor index
    void linkFocusRequested(int index); // assistive technology focused anchor index

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void SetPageHeight(TCoord height);
    TCoord MaxScrollPos() const;
    void UpdateScrollBar();
    // Paints on the surface for a painter on the viewport; r is the part to
    // renew, in viewport pixels.
    void PaintOn(QPainter &painter, const QRect &r);
    // The page height in screen pixels for the engine's page height.
    TCoord ScreenPageHeight() const;
    // The visible part of the page moved or changed; ended: not while the
    // scroll bar is dragged.
    void AnnounceVisibleArea(bool ended);

    THelpEngine &m_engine;
    TQtSurface m_surface; // kept for life: font, pen and brush persist between paints
    TCoord m_scrollPos = 0;
    TCoord m_pageHeight = 0;
    int m_paintCount = 0;
    bool m_settingBar = false; // the bar is being set from m_scrollPos
    bool m_pressed = false; // the left button went down on the page
    int m_zoom = 100; // percent
    int m_wheelZoom = 0; // Ctrl+wheel angle not yet turned into a step, 1/8 degrees
    friend class TPageAccessible;
    TPageAccessible *m_accessible = nullptr; // the accessible interface, once made
    bool m_entering = false; // in focusInEvent: the mark is announced after Qt's focus
};

} // namespace shp
