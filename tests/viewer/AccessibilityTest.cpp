// The page as assistive technology reads it: a document with the topic's
// visible text, its links as children (their text as drawn, their place on
// the screen, press and focus), the marked link as the focus child, and the
// events of a new topic, Back, the marked link and scrolling.
#include "FindBar.h"
#include "ViewerFixture.h"

#include <QAccessible>
#include <QListWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

namespace {

using shp::TRect;

// Kopf; a line with a plain link and one split by "\B" into two hot
// areas; a table of two columns with a link in a cell; a link in the face
// "Symbol" ("a" shows alpha).
constexpr std::string_view kHelp
    = "START=Kopf\\\\Siehe \\ALDA|\\ULDA\\u\\a und \\ASTA|Spei\\Bchern\\b\\a.\\\\"
      "\\T0202A\\,\\AZIEL|Bee\\a\\,C\\,D\\,\\t\\\\\\Y\\AALPHA|a\\a\\y\r\n"
      "LDA=Lade den \\IAkkumulator\\i\r\n"
      "STA=Speichern\r\n"
      "ZIEL=Ziel\r\n"
      "ALPHA=Alpha\r\n";

const QString kStartText
    = QString::fromUtf8("Kopf\nSiehe LDA und Speichern.\nA\nBee\nC\nD\n\u03B1");

struct TSeenEvent
{
    QAccessible::Event Type;
    QObject *Object;
    int Child;
    QString Removed; // TextUpdated only
    QString Inserted;
};

std::vector<TSeenEvent> *g_seen = nullptr;

void Record(QAccessibleEvent *event)
{
    if (!g_seen)
        return;
    TSeenEvent seen { event->type(), event->object(), event->child(), {}, {} };
    if (event->type() == QAccessible::TextUpdated) {
        const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        seen.Removed = update->textRemoved();
        seen.Inserted = update->textInserted();
    }
    g_seen->push_back(seen);
}

class AccessibilityTest : public ViewerFixture
{
protected:
    AccessibilityTest()
    {
        g_seen = &m_seen;
        m_previous = QAccessible::installUpdateHandler(Record);
        // Events reach the handler while assistive technology is active,
        // which only the platform can say (as a screen reader starts).
        m_platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        m_wasActive = QAccessible::isActive();
        if (m_platform)
            m_platform->setActive(true);
        Load(kHelp);
    }
    ~AccessibilityTest() override
    {
        if (m_platform)
            m_platform->setActive(m_wasActive);
        QAccessible::installUpdateHandler(m_previous);
        g_seen = nullptr;
    }

    // The page's interface, as a screen reader gets it.
    QAccessibleInterface *Doc() const { return QAccessible::queryAccessibleInterface(Area()); }
    QString Text() const
    {
        QAccessibleTextInterface *text = Doc()->textInterface();
        return text ? text->text(0, text->characterCount()) : QString();
    }
    QStringList LinkNames() const
    {
        QStringList names;
        for (int i = 0; i < Doc()->childCount(); ++i)
            names << Doc()->child(i)->text(QAccessible::Name);
        return names;
    }
    void Do(int link, const QString &action)
    {
        QAccessibleInterface *child = Doc()->child(link);
        ASSERT_TRUE(child && child->actionInterface());
        child->actionInterface()->doAction(action);
    }
    // Where anchor i lies on the screen now (page pixels at zoom 100).
    QRect ScreenRectOf(int anchor) const
    {
        const TRect &a = form.Engine().Page().Anchors.at(static_cast<size_t>(anchor)).Area;
        const QPoint topLeft(
            static_cast<int>(a.Left), static_cast<int>(a.Top - Area()->ScrollPos()));
        return QRect(Area()->viewport()->mapToGlobal(topLeft),
            QSize(static_cast<int>(a.Right - a.Left), static_cast<int>(a.Bottom - a.Top)));
    }

    // The events of the page since the last call, of one kind.
    std::vector<TSeenEvent> Seen(QAccessible::Event type)
    {
        std::vector<TSeenEvent> found;
        for (const TSeenEvent &e : m_seen)
            if (e.Type == type && e.Object == Area())
                found.push_back(e);
        return found;
    }
    void ForgetEvents() { m_seen.clear(); }

private:
    std::vector<TSeenEvent> m_seen;
    QAccessible::UpdateHandler m_previous = nullptr;
    QPlatformAccessibility *m_platform = nullptr;
    bool m_wasActive = false;
};

TEST_F(AccessibilityTest, PageIsADocumentOfTheVisibleTextWithItsLinksAsChildren)
{
    Open();
    Show("START");
    ASSERT_TRUE(QAccessible::isActive());
    QAccessibleInterface *doc = Doc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->role(), QAccessible::Document);
    EXPECT_EQ(doc->text(QAccessible::Name), "START");
    EXPECT_TRUE(doc->state().readOnly);
    // Targets are no text; the table's cells in order; "\Y" shows alpha.
    EXPECT_EQ(Text(), kStartText);
    EXPECT_EQ(doc->textInterface()->text(5, 10), "Siehe");

    // One child per hot area, named by the text drawn in it: the link
    // split by "\B" gives two.
    ASSERT_EQ(doc->childCount(), AnchorCount());
    EXPECT_EQ(
        LinkNames(), QStringList({ "LDA", "Spei", "chern", "Bee", QString::fromUtf8("\u03B1") }));
    for (int i = 0; i < doc->childCount(); ++i) {
        QAccessibleInterface *link = doc->child(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(link->role(), QAccessible::Link);
        EXPECT_EQ(link->parent(), doc);
        EXPECT_EQ(doc->indexOfChild(link), i);
        EXPECT_EQ(link->rect(), ScreenRectOf(i));
        EXPECT_EQ(doc->childAt(link->rect().center().x(), link->rect().center().y()), link);
        EXPECT_EQ(link->actionInterface()->actionNames(),
            QStringList({ QAccessibleActionInterface::pressAction(),
                QAccessibleActionInterface::setFocusAction() }));
    }
    EXPECT_EQ(doc->child(1)->text(QAccessible::Value), "STA");
    EXPECT_EQ(doc->child(AnchorCount()), nullptr);
    // The focus is on the button bar: no focus child.
    EXPECT_EQ(doc->focusChild(), nullptr);
}

TEST_F(AccessibilityTest, LinkRectanglesFollowScrollingAndZoom)
{
    std::string longTopic = "LANG=";
    for (int i = 0; i < 40; ++i)
        longTopic += "Zeile " + std::to_string(i) + "\\\\";
    longTopic += "\\AZIEL|Ende\\a\r\n";
    Load(longTopic);
    Open();
    Show("LANG");
    ASSERT_EQ(Doc()->childCount(), 1);
    const QRect before = Doc()->child(0)->rect();
    EXPECT_EQ(before, ScreenRectOf(0));
    EXPECT_TRUE(Doc()->child(0)->state().offscreen);

    // Down scrolls one step: the link moves up by it, and the visible part
    // of the page is announced as changed and at rest.
    ForgetEvents();
    form.PageArea()->setFocus();
    Press(Qt::Key_Down);
    ASSERT_EQ(Area()->ScrollPos(), shp::TPageArea::ScrollStep);
    EXPECT_EQ(Doc()->child(0)->rect(), before.translated(0, -shp::TPageArea::ScrollStep));
    EXPECT_FALSE(Seen(QAccessible::VisibleDataChanged).empty());
    EXPECT_EQ(Seen(QAccessible::ScrollingEnd).size(), 1u);

    // To the end: the link comes into view.
    Area()->SetScrollPos(Area()->ScrollRange());
    EXPECT_FALSE(Doc()->child(0)->state().offscreen);
    EXPECT_EQ(Doc()->child(0)->rect(), ScreenRectOf(0));

    // Zoom 200: twice as wide and high on the screen.
    const QSize normal = Doc()->child(0)->rect().size();
    ForgetEvents();
    form.SetZoom(200);
    const QSize zoomed = Doc()->child(0)->rect().size();
    EXPECT_NEAR(zoomed.width(), 2 * normal.width(), 1);
    EXPECT_NEAR(zoomed.height(), 2 * normal.height(), 1);
    EXPECT_FALSE(Seen(QAccessible::VisibleDataChanged).empty());
}

TEST_F(AccessibilityTest, NewTopicAndBackSendTheTextUpdateAndRenewTheLinks)
{
    Show("START");
    ASSERT_EQ(Text(), kStartText);
    ForgetEvents();

    // Press follows the link as a click does.
    Do(0, QAccessibleActionInterface::pressAction());
    ASSERT_EQ(History().back(), "LDA");
    auto updates = Seen(QAccessible::TextUpdated);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].Removed, kStartText);
    EXPECT_EQ(updates[0].Inserted, "Lade den Akkumulator");
    EXPECT_EQ(Text(), "Lade den Akkumulator");
    EXPECT_EQ(Doc()->text(QAccessible::Name), "LDA");
    EXPECT_EQ(Doc()->childCount(), 0);

    // Back: the text of START again, and its links.
    ForgetEvents();
    form.BackButton()->click();
    ASSERT_EQ(History().back(), "START");
    updates = Seen(QAccessible::TextUpdated);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].Removed, "Lade den Akkumulator");
    EXPECT_EQ(updates[0].Inserted, kStartText);
    EXPECT_EQ(LinkNames().value(3), "Bee");

    // The split link's second part leads where the first does.
    Do(2, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(History().back(), "STA");
    EXPECT_EQ(Text(), "Speichern");
}

TEST_F(AccessibilityTest, TabFocusedLinkIsTheFocusChildAndAnnounced)
{
    Open();
    Show("START");
    QAccessibleInterface *doc = Doc();
    form.NextButton()->setFocus(Qt::TabFocusReason);
    ForgetEvents();

    Press(Qt::Key_Tab); // into the page: the first link
    Flush();
    ASSERT_EQ(Mark(), 0);
    EXPECT_EQ(doc->focusChild(), doc->child(0));
    EXPECT_TRUE(doc->child(0)->state().focused);
    // Said last, after the page itself.
    auto focus = Seen(QAccessible::Focus);
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.back().Child, 0);

    Press(Qt::Key_Tab);
    ASSERT_EQ(Mark(), 1);
    EXPECT_EQ(doc->focusChild(), doc->child(1));
    EXPECT_FALSE(doc->child(0)->state().focused);
    focus = Seen(QAccessible::Focus);
    EXPECT_EQ(focus.back().Child, 1);

    // Hovering with the mouse marks a link but moves no keyboard focus
    // away from the page area: the marked link stays the focus child.
    MoveMouse(PointOf(3));
    EXPECT_EQ(doc->focusChild(), doc->child(3));
}

TEST_F(AccessibilityTest, FocusActionMarksTheLinkWithTheFocusOnThePage)
{
    Open();
    Show("START");
    form.ContentsButton()->setFocus(Qt::TabFocusReason);
    ForgetEvents();

    Do(3, QAccessibleActionInterface::setFocusAction());
    Flush();
    EXPECT_TRUE(Area()->hasFocus());
    EXPECT_EQ(Mark(), 3);
    EXPECT_EQ(Doc()->focusChild(), Doc()->child(3));
    ASSERT_FALSE(Seen(QAccessible::Focus).empty());
    EXPECT_EQ(Seen(QAccessible::Focus).back().Child, 3);

    // The next Tab goes on from there; Enter follows it.
    Press(Qt::Key_Tab);
    EXPECT_EQ(Mark(), 4);
    Do(1, QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(Mark(), 1);
    Press(Qt::Key_Return);
    EXPECT_EQ(History().back(), "STA");
}

TEST_F(AccessibilityTest, FindBarListsAreNamed)
{
    auto *list = form.FindBar()->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    ASSERT_NE(list, nullptr);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    EXPECT_EQ(iface->text(QAccessible::Name), "Suchergebnisse");
    EXPECT_FALSE(iface->text(QAccessible::Description).isEmpty());
}

} // namespace
