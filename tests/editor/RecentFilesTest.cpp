// The last files on "Laden": newest first, eight at most, per user; a file
// that is gone is dropped when chosen, with the message of a file that
// cannot be opened.
#include "EditorFixture.h"

#include "RecentFiles.h"

#include <QMenu>
#include <QTest>
#include <filesystem>

using Names = std::vector<std::string>;

class RecentFilesTest : public EditorFixture
{
protected:
    // The entries of the menu of "Laden".
    QStringList MenuEntries()
    {
        QMenu menu;
        manager.FillRecentMenu(&menu);
        QStringList texts;
        for (QAction *action : menu.actions())
            texts << action->text();
        return texts;
    }
    QAction *MenuEntry(const QString &text, QMenu &menu)
    {
        manager.FillRecentMenu(&menu);
        for (QAction *action : menu.actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    QString MakeFile(const std::string &name)
    {
        TempDir::Write(dir.File(name), name + "=1\r\n");
        return QString::fromStdString(dir.File(name));
    }
};

TEST_F(RecentFilesTest, LoadedAndSavedFilesComeFirstEightAtMostWithoutRepeats)
{
    EXPECT_EQ(MenuEntries(), QStringList { "(keine zuletzt geöffneten Dateien)" });
    QStringList expected;
    for (int i = 0; i < 10; ++i) {
        const QString path = MakeFile("F" + std::to_string(i) + ".SHP");
        manager.openAnswers << path;
        manager.Button5Click();
        expected.prepend(path);
    }
    manager.openAnswers << expected[3]; // loaded again: moves to the front
    manager.Button5Click();
    expected.move(3, 0);
    const QString saved = QString::fromStdString(dir.File("saved.shp"));
    manager.saveAnswers << saved;
    manager.Button6Click();
    expected.prepend(saved);

    EXPECT_EQ(MenuEntries(), expected.mid(0, 8));
    // Per user: another window (another run) sees the same list.
    ScriptedManager other;
    QMenu menu;
    other.FillRecentMenu(&menu);
    EXPECT_EQ(menu.actions().size(), 8);
    EXPECT_EQ(menu.actions().value(0)->text(), saved);
}

TEST_F(RecentFilesTest, ChoosingAnEntryLoadsItAndAMissingOneIsDroppedWithTheMessage)
{
    const QString a = MakeFile("A.SHP");
    const QString b = MakeFile("B.SHP");
    manager.openAnswers << a << b;
    manager.Button5Click();
    manager.Button5Click();

    QMenu menu;
    MenuEntry(a, menu)->trigger();
    EXPECT_EQ(ListNames(), (Names { "A.SHP" }));
    EXPECT_EQ(MenuEntries(), (QStringList { a, b }));

    std::filesystem::remove(ToLocalPath(b));
    QMenu again;
    MenuEntry(b, again)->trigger();
    EXPECT_EQ(manager.errors, QStringList { "Datei " + b + " kann nicht geöffnet werden" });
    EXPECT_EQ(MenuEntries(), QStringList { a });
    EXPECT_EQ(ListNames(), (Names { "A.SHP" }));
}

TEST_F(RecentFilesTest, ChoosingAnEntryAsksAboutUnsavedChangesFirst)
{
    const QString a = MakeFile("A.SHP");
    const QString b = MakeFile("B.SHP");
    manager.openAnswers << a << b;
    manager.Button5Click();
    manager.Button5Click();
    Select(0);
    manager.Button3Click();

    QMenu menu;
    manager.changeAnswers << QMessageBox::Cancel;
    MenuEntry(a, menu)->trigger();
    EXPECT_EQ(manager.changeQuestions, 1);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(RecentFilesTest, TheMenuOpensOnTheContextMenuOfLadenAndWhenItIsHeldDown)
{
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    for (int way = 0; way < 2; ++way) {
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                shown = !menu->actions().isEmpty()
                    && menu->actions()[0]->text() == "(keine zuletzt geöffneten Dateien)";
                menu->close();
            }
        });
        poll.start(20);
        if (way == 0) {
            emit manager.Button5->customContextMenuRequested(QPoint(5, 5));
        } else {
            QTest::mousePress(manager.Button5, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 3000));
            QTest::mouseRelease(manager.Button5, Qt::LeftButton);
        }
        EXPECT_TRUE(shown) << (way == 0 ? "context menu" : "held down");
        EXPECT_EQ(manager.openQuestions, 0); // held down is not a click
    }
}
