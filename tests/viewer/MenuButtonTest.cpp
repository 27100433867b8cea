// The viewer's menu button "☰": the context menu of the window, at the end
// of the button bar where it has room, never over the bar's buttons.
#include "../format/MenuProbe.h"
#include "FindBar.h"
#include "ViewerFixture.h"
#include "WindowMenu.h"

#include <QContextMenuEvent>
#include <QToolButton>

using namespace shp;

namespace {

class MenuButtonTest : public ViewerFixture
{
protected:
    MenuButtonTest() { WindowMenu::OpenWithShiftF10(*qApp); }

    std::vector<QRect> BarButtons() const
    {
        return { form.ContentsButton()->geometry(), form.BackButton()->geometry(),
            form.PreviousButton()->geometry(), form.NextButton()->geometry() };
    }

    // The menu button in the window's coordinates.
    QRect ButtonPlace() const { return form.MenuButton()->geometry(); }
};

TEST_F(MenuButtonTest, OpensTheContextMenuWithEveryKey)
{
    Load("CONTENTS=Inhalt\r\nMOV=mov\r\n");
    Open();
    Show("CONTENTS");
    QToolButton *button = form.MenuButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), QString::fromUtf8("Menü"));
    EXPECT_FALSE(button->toolTip().isEmpty());

    const std::vector<MenuEntry> fromButton
        = MenuOpenedBy([&] { QTest::mouseClick(button, Qt::LeftButton); });
    const std::vector<MenuEntry> fromMouse = MenuOpenedBy([&] {
        const QPoint at(40, 80);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, form.mapToGlobal(at));
        QApplication::sendEvent(&form, &click);
    });
    const std::vector<MenuEntry> fromKeys = MenuOpenedBy(
        [&] { QTest::keyClick(form.ContentsButton(), Qt::Key_F10, Qt::ShiftModifier); });
    ASSERT_FALSE(fromButton.empty());
    EXPECT_EQ(fromButton, fromMouse);
    EXPECT_EQ(fromButton, fromKeys);
    // The keyed entries show their keys.
    const std::pair<QString, QString> keyed[] = {
        { QString::fromUtf8("&Vorwärts"), QStringLiteral("Alt+Right") },
        { QString::fromUtf8("Ver&größern"), QStringLiteral("Ctrl++, Ctrl+=") },
        { QStringLiteral("Ver&kleinern"), QStringLiteral("Ctrl+-") },
        { QString::fromUtf8("&Originalgröße"), QStringLiteral("Ctrl+0") },
        { QString::fromUtf8("Suchen…"), QStringLiteral("Ctrl+F") },
        { QString::fromUtf8("&Drucken…"), QStringLiteral("Ctrl+P") },
    };
    for (const auto &[text, keys] : keyed) {
        bool found = false;
        for (const MenuEntry &e : fromButton)
            found = found || (e.text == text && e.keys == keys);
        EXPECT_TRUE(found) << text.toStdString() << " " << keys.toStdString();
    }
}

TEST_F(MenuButtonTest, StandsAtTheEndOfTheBarOrOverThePageButNeverOverAButton)
{
    Load("CONTENTS=Inhalt\r\n");
    Open();
    Show("CONTENTS");
    const std::vector<QRect> buttons = BarButtons();
    for (const int width : { 289, 290, 313, 314, 600 }) {
        form.resize(width, 400);
        QCoreApplication::processEvents();
        EXPECT_EQ(BarButtons(), buttons) << width; // the bar's buttons stay
        for (const QRect &b : buttons)
            EXPECT_FALSE(b.intersects(ButtonPlace())) << width;
        EXPECT_TRUE(form.rect().contains(ButtonPlace())) << width;
        const bool inBar = width - ButtonPlace().width() >= buttons.back().right() + 1;
        if (inBar) { // the right end of the bar
            EXPECT_EQ(ButtonPlace().topRight(), QPoint(width - 1, 0)) << width;
        } else { // the top right of the page, beside its scroll bar
            EXPECT_GE(ButtonPlace().top(), form.PageArea()->geometry().top()) << width;
        }
    }
    // The find bar pushes the page down; the button goes with it.
    form.resize(290, 400);
    form.FindItem()->trigger();
    QCoreApplication::processEvents();
    EXPECT_GE(ButtonPlace().top(), form.PageArea()->geometry().top());
}

} // namespace
