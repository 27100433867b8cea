/*
 * Presents the help page to assistive tools as a read-only document whose children are its links.
 * The page area's changes come in through NewText, MarkMoved and VisibleAreaChanged, which send
 * the matching accessibility events; queries are answered from the engine's current page. Two
 * things are kept between calls: the visible text, made again when the topic text differs, and the
 * ids of the link interfaces, made on first request and dropped with the text. A link refers to
 * its page by a bare pointer, so links must go before the page's interface does.
 */
#include "PageAccessible.h"

#include "PageArea.h"
#include "QtText.h"
#include "VisibleText.h"

namespace shp {

namespace {

// One link of the page: anchor `index` of the page as last painted. It
// holds no copy of the anchor: name, place and state are read from the
// page each time, so they follow scrolling, zoom and the marked link.
class TPageLinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TPageLinkAccessible(TPageAccessible *page, int index)
        : m_page(page)
        , m_index(index)
    {
    }

    // A tool may hold a link while the page changes. When the new page has fewer anchors the index
    // runs past the end, so the methods that read an anchor check this first.
    bool isValid() const override { return m_page->isValid() && m_index < m_page->LinkCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_page->window(); }
    QAccessibleInterface *parent() const override { return m_page; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Link; }
    void setText(QAccessible::Text, const QString &) override { }

    // Name: the link's text as drawn; Value: the topic it leads to.
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        const THelpEngine &engine = m_page->Area()->Engine();
        const auto i = static_cast<std::size_t>(m_index);
        switch (t) {
        case QAccessible::Name: {
            const std::u32string_view shown = engine.AnchorText(i);
            return QString::fromUcs4(shown.data(), static_cast<qsizetype>(shown.size()));
        }
        case QAccessible::Value:
            return FromCp1252(engine.Page().Anchors[i].Target);
        default:
            return QString();
        }
    }

    // The hot area on the screen, where the page shows it now.
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const TPageArea *area = m_page->Area();
        // ScreenRect gives viewport coordinates, so only the corner needs mapping to the screen;
        // the size is already right.
        const QRect r = area->ScreenRect(
            area->Engine().Page().Anchors[static_cast<std::size_t>(m_index)].Area);
        return QRect(area->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const TPageArea *area = m_page->Area();
        s.focusable = true;
        s.linked = true;
        s.focused = area->hasFocus() && area->Engine().FocusedAnchor() == m_index;
        s.invisible = !area->isVisible();
        const QRect local = area->ScreenRect(
            area->Engine().Page().Anchors[static_cast<std::size_t>(m_index)].Area);
        // Scrolled out of view is offscreen; invisible is kept for a page area that is itself not
        // shown.
        s.offscreen = !area->viewport()->rect().intersects(local);
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is a second base class, and a void pointer to the
        // whole object would point to the wrong part.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // Press follows the link as a click does; focus marks it with the
    // keyboard focus on the page, as Tab does.
    QStringList actionNames() const override { return { pressAction(), setFocusAction() }; }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        if (name == pressAction())
            m_page->Area()->PressLink(m_index);
        else if (name == setFocusAction())
            m_page->Area()->FocusLink(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    int Index() const { return m_index; }
    const TPageAccessible *Page() const { return m_page; }

private:
    TPageAccessible *m_page; // the page's interface deletes its links first
    int m_index;
};

// Qt asks the factories with the class names of an object, from its own class upwards. Null for
// other names lets Qt go on to the next factory or class.
QAccessibleInterface *PageFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String(TPageArea::staticMetaObject.className()))
        return nullptr;
    auto *area = qobject_cast<TPageArea *>(object);
    return area ? new TPageAccessible(area) : nullptr;
}

} // namespace

TPageAccessible::TPageAccessible(TPageArea *area)
    : QAccessibleWidget(area, QAccessible::Document)
{
    // Gives the page area its way back to this interface; the destructor clears it again.
    area->m_accessible = this;
    // What the page shows now is what a text update later removes.
    VisibleText();
}

TPageAccessible::~TPageAccessible()
{
    // Must come first, while the page that the links point to still exists.
    DropLinks();
    // Null when the page area is being destroyed (Qt's cache deletes this
    // then, from QWidget's destructor).
    if (TPageArea *area = Area())
        area->m_accessible = nullptr;
}

TPageArea *TPageAccessible::Area() const
{
    // Null once the area's own destructor has run, as the object is then only a QWidget. Callers
    // therefore test the result.
    return qobject_cast<TPageArea *>(widget());
}

int TPageAccessible::LinkCount() const
{
    const TPageArea *area = Area();
    return area ? static_cast<int>(area->Engine().Page().Anchors.size()) : 0;
}

const QString &TPageAccessible::VisibleText() const
{
    const TPageArea *area = Area();
    // A null m_text means not made yet, while an empty one is a valid result. Without that
    // difference an empty topic would be converted again at every call.
    if (area && (m_text.isNull() || area->Engine().TopicText() != m_source)) {
        m_source = area->Engine().TopicText();
        TVisibleText visible;
        VisibleTextOf(m_source, visible);
        m_text
            = QString::fromUcs4(visible.Shown.data(), static_cast<qsizetype>(visible.Shown.size()));
        if (m_text.isNull())
            m_text = QLatin1String(""); // made, and empty
    }
    return m_text;
}

void TPageAccessible::DropLinks()
{
    // An id of 0 marks a link that was not asked for, so there is nothing to delete. Deleting by
    // id also takes the interface out of Qt's cache.
    for (const QAccessible::Id id : m_links)
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    m_links.clear();
}

void TPageAccessible::NewText()
{
    // Copied before VisibleText is called below, which overwrites m_text with the new topic.
    const QString old = m_text;
    DropLinks();
    TPageArea *area = Area();
    if (!area)
        return;
    // Reported as one replacement at position 0: the whole old text goes and the whole new text
    // comes.
    QAccessibleTextUpdateEvent event(area, 0, old, VisibleText());
    QAccessible::updateAccessibility(&event);
}

void TPageAccessible::MarkMoved()
{
    TPageArea *area = Area();
    // Without the keyboard focus on the page a moved mark is no change of focus and is not
    // announced.
    if (!area || !area->hasFocus())
        return;
    QAccessibleEvent event(area, QAccessible::Focus);
    const int mark = area->Engine().FocusedAnchor();
    // With a marked link the event names that child; otherwise the focus is on the page itself.
    if (mark >= 0 && mark < LinkCount())
        event.setChild(mark);
    QAccessible::updateAccessibility(&event);
}

void TPageAccessible::VisibleAreaChanged(bool ended)
{
    TPageArea *area = Area();
    if (!area)
        return;
    QAccessibleEvent changed(area, QAccessible::VisibleDataChanged);
    QAccessible::updateAccessibility(&changed);
    // The end event follows the change, so a tool that waits for the end of scrolling finds the
    // new positions.
    if (ended) {
        QAccessibleEvent end(area, QAccessible::ScrollingEnd);
        QAccessible::updateAccessibility(&end);
    }
}

void *TPageAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    // The base class answers for the other interfaces, so what a plain widget offers is kept.
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TPageAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    return s;
}

int TPageAccessible::childCount() const
{
    return LinkCount();
}

QAccessibleInterface *TPageAccessible::child(int index) const
{
    if (index < 0 || index >= LinkCount())
        return nullptr;
    const auto i = static_cast<std::size_t>(index);
    // Grown only as far as needed: child(3) on an empty list makes four entries, three of them 0
    // until they are asked for.
    if (m_links.size() <= i)
        m_links.resize(i + 1, 0);
    // Registering hands the interface to Qt's cache, and the stored id makes later calls return
    // the same object. Tools can thus compare links and hold on to them until DropLinks.
    if (m_links[i] == 0)
        m_links[i] = QAccessible::registerAccessibleInterface(
            new TPageLinkAccessible(const_cast<TPageAccessible *>(this), index));
    return QAccessible::accessibleInterface(m_links[i]);
}

int TPageAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *link = dynamic_cast<const TPageLinkAccessible *>(child);
    // A link of another page's interface, or one whose index the present page no longer has, is
    // not a child of this one.
    if (!link || link->Page() != this || link->Index() >= LinkCount())
        return -1;
    return link->Index();
}

QAccessibleInterface *TPageAccessible::childAt(int x, int y) const
{
    const TPageArea *area = Area();
    if (!area)
        return nullptr;
    const QPoint local = area->viewport()->mapFromGlobal(QPoint(x, y));
    // The page goes on beyond what is visible, so a point outside the viewport could otherwise hit
    // a link that is scrolled away.
    if (!area->viewport()->rect().contains(local))
        return nullptr;
    // AnchorAt works in page coordinates; ToPagePoint converts the viewport point to them.
    TCoord px = 0;
    TCoord py = 0;
    area->ToPagePoint(local, px, py);
    const int i = area->Engine().AnchorAt(px, py);
    return i >= 0 ? child(i) : nullptr;
}

QAccessibleInterface *TPageAccessible::focusChild() const
{
    const TPageArea *area = Area();
    if (!area || !area->hasFocus())
        return nullptr;
    const int mark = area->Engine().FocusedAnchor();
    if (mark >= 0 && mark < LinkCount())
        return child(mark);
    // The page has the focus but no link is marked, so the document itself is the answer.
    return const_cast<TPageAccessible *>(this);
}

// The page reports no selection: both offsets are 0, whichever index is asked for.
void TPageAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString TPageAccessible::text(int startOffset, int endOffset) const
{
    const QString &all = VisibleText();
    const int count = static_cast<int>(all.size());
    // A negative or too large end means the end of the text. With 10 characters, text(4, -1) gives
    // the last six, and text(7, 3) gives nothing.
    if (endOffset < 0 || endOffset > count)
        endOffset = count;
    if (startOffset < 0)
        startOffset = 0;
    if (startOffset >= endOffset)
        return QString();
    return all.mid(startOffset, endOffset - startOffset);
}

int TPageAccessible::characterCount() const
{
    return static_cast<int>(VisibleText().size());
}

// The whole text counts as one run without attributes, so a tool that steps from run to run
// finishes after one step.
QString TPageAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void InstallPageAccessibleFactory()
{
    // The initialiser of a static local runs once, so repeated calls install one factory.
    static const bool installed = [] {
        QAccessible::installFactory(PageFactory);
        return true;
    }();
    (void)installed;
}

} // namespace shp
