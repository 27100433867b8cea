// The last files on "Laden": newest first, eight at most, per user; a file
// that is gone is dropped when chosen, with the message of a file that
// cannot be opened.
#include "EditorFixture.h"

#include "RecentFiles.h"

#include <QMenu>
#include <QTest>
#include <filesystem>

using namespace shp;

using Names = std::vector<std::string>;

// Drives the list of recent files through the manager's buttons and reads it back from the menu
// that FillRecentMenu fills. Answers queued in dialogs stand in for the file and question boxes
// and must be there before the click that uses them. Loading, saving and choosing an entry all
// change the order of the list, so later checks in a test build on its earlier steps.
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
    // Returns null when no entry has that text. The caller supplies the menu so that it outlives
    // this call and the entry can still be triggered.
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
        // The only topic is named after the file, so ListNames tells which file is loaded.
        TempDir::Write(dir.File(name), name + "=1\r\n");
        return QString::fromStdString(dir.File(name));
    }
};

TEST_F(RecentFilesTest, LoadedAndSavedFilesComeFirstEightAtMostWithoutRepeats)
{
    // An empty list still gives one entry, a line saying that there are no files.
    EXPECT_EQ(MenuEntries(), QStringList { "(keine zuletzt geöffneten Dateien)" });
    QStringList expected;
    for (int i = 0; i < 10; ++i) {
        const QString path = MakeFile("F" + std::to_string(i) + ".SHP");
        dialogs.openAnswers << path;
        manager.LoadButton()->click();
        expected.prepend(path);
    }
    // After ten loads F9 is first and expected[3] is F6. Loading that again and then saving gives
    // saved, F6, F9, F8, F7, F5, F4, F3 as the eight entries; F2, F1 and F0 fall off the end.
    dialogs.openAnswers << expected[3]; // loaded again: moves to the front
    manager.LoadButton()->click();
    expected.move(3, 0);
    const QString saved = QString::fromStdString(dir.File("saved.shp"));
    dialogs.saveAnswers << saved;
    manager.SaveButton()->click();
    expected.prepend(saved);

    EXPECT_EQ(MenuEntries(), expected.mid(0, 8));
    // Per user: another window (another run) sees the same list.
    ScriptedProgram other;
    QMenu menu;
    other.manager.FillRecentMenu(&menu);
    EXPECT_EQ(menu.actions().size(), 8);
    EXPECT_EQ(menu.actions().value(0)->text(), saved);
}

TEST_F(RecentFilesTest, ChoosingAnEntryLoadsItAndAMissingOneIsDroppedWithTheMessage)
{
    const QString a = MakeFile("A.SHP");
    const QString b = MakeFile("B.SHP");
    // One answer is used per click, so B is loaded last and stands before A until A is chosen.
    dialogs.openAnswers << a << b;
    manager.LoadButton()->click();
    manager.LoadButton()->click();

    QMenu menu;
    MenuEntry(a, menu)->trigger();
    EXPECT_EQ(ListNames(), (Names { "A.SHP" }));
    EXPECT_EQ(MenuEntries(), (QStringList { a, b }));

    std::filesystem::remove(ToLocalPath(b));
    QMenu again;
    // The missing file is still offered in the menu; only choosing it brings the message and drops
    // it.
    MenuEntry(b, again)->trigger();
    EXPECT_EQ(dialogs.errors, QStringList { "Datei " + b + " kann nicht geöffnet werden" });
    EXPECT_EQ(MenuEntries(), QStringList { a });
    // The failed load leaves the topics of A in place.
    EXPECT_EQ(ListNames(), (Names { "A.SHP" }));
}

TEST_F(RecentFilesTest, ChoosingAnEntryAsksAboutUnsavedChangesFirst)
{
    const QString a = MakeFile("A.SHP");
    const QString b = MakeFile("B.SHP");
    dialogs.openAnswers << a << b;
    manager.LoadButton()->click();
    manager.LoadButton()->click();
    Select(0);
    // B has a single topic, so deleting it leaves an empty table with unsaved changes. Had Cancel
    // not stopped the load, A's topic would show in Lines.
    manager.DeleteButton()->click();

    QMenu menu;
    dialogs.changeAnswers << QMessageBox::Cancel;
    MenuEntry(a, menu)->trigger();
    EXPECT_EQ(dialogs.changeQuestions, 1);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(RecentFilesTest, TheMenuOpensOnTheContextMenuOfLadenAndWhenItIsHeldDown)
{
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    for (int way = 0; way < 2; ++way) {
        bool shown = false;
        QTimer poll;
        // An open menu can hold up the test in an event loop of its own. The timer runs there too,
        // notes what the menu shows and closes it.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                shown = !menu->actions().isEmpty()
                    && menu->actions()[0]->text() == "(keine zuletzt geöffneten Dateien)";
                menu->close();
            }
        });
        poll.start(20);
        if (way == 0) {
            // Nothing waits after this signal, so the menu must have been shown and closed by the
            // time emit returns.
            emit manager.LoadButton()->customContextMenuRequested(QPoint(5, 5));
        } else {
            QTest::mousePress(manager.LoadButton(), Qt::LeftButton);
            // The button stays pressed while waiting, as the menu opens only after a delay; the
            // release follows once it has been seen.
            EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 3000));
            QTest::mouseRelease(manager.LoadButton(), Qt::LeftButton);
        }
        EXPECT_TRUE(shown) << (way == 0 ? "context menu" : "held down");
        EXPECT_EQ(dialogs.openQuestions, 0); // held down is not a click
    }
}
