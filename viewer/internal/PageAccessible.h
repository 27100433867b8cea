#pragma once

#include <QAccessibleWidget>
#include <string>
#include <vector>

namespace shp {

class TPageArea;

// What assistive technology (a screen reader over AT-SPI) finds of the
// painted page: a read-only document whose text is the topic's visible text
// (VisibleText.h: what the page shows, in reading order, table cells row by
// row, a line break between paragraphs, cells and columns) and whose
// children are its links, one per hot area in drawing order (role Link,
// named by the link's text as drawn, placed on the screen where its hot area
// is, with the actions press and focus). The link marked while the page
// area has the keyboard focus is the focus child.
//
// Made by the factory that InstallPageAccessibleFactory installs, the first
// time something asks for the page area's interface; Qt's cache owns it and
// deletes it with the page area. The page area tells it what changed (see
// TPageArea::AnnounceNewText and the others), and it sends the events.
class TPageAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TPageAccessible(TPageArea *area);
    ~TPageAccessible() override;
    TPageAccessible(const TPageAccessible &) = delete;
    TPageAccessible &operator=(const TPageAccessible &) = delete;

    TPageArea *Area() const;
    // The number of links on the page.
    int LinkCount() const;

    // The page shows another text: the links made so far are dropped, and
    // the text update (all the old text out, all the new in) is sent.
    void NewText();
    // The marked link changed: when the page area has the keyboard focus,
    // the link (or, when none is marked, the page) gains the focus.
    void MarkMoved();
    // The visible part of the page moved or grew; ended: the move came to
    // rest (not a scroll bar still being dragged).
    void VisibleAreaChanged(bool ended);

    // QAccessibleInterface.
    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // QAccessibleTextInterface: the visible text; no caret and no selection
    // (the caret stands at 0), no character geometry.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    using QAccessibleWidget::text;

private:
    // The visible text of the topic text on display, made again when that
    // text changed since.
    const QString &VisibleText() const;
    void DropLinks();

    mutable std::string m_source; // the topic text m_text was made from
    mutable QString m_text;
    mutable std::vector<QAccessible::Id> m_links; // per link: its interface's id, 0 until asked
};

// Installs the factory of TPageAccessible with Qt, once per process.
void InstallPageAccessibleFactory();

} // namespace shp
