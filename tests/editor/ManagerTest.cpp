// The topic manager: loading, moving, deleting and saving topics, the
// preview, and the question before unsaved changes are lost.
#include "EditorFixture.h"

#include <QSignalSpy>

using namespace shp;

using Names = std::vector<std::string>;

// Drives the topic manager through its buttons and compares the list, the topic lines behind it,
// the selection and the modified state. Load writes the given text to a file and opens it, so each
// test starts from known, unchanged topics. The second fixture adds a shown window and a
// ready-made change for the question asked before topics are lost. Its tests queue the answers
// first, then close or load, and finally check which dialogs were asked and what became of the
// topics.
class ManagerTest : public EditorFixture
{
};

TEST_F(ManagerTest, LoadListsEveryLineInFileOrderWithNothingSelected)
{
    // Mixes CR LF, a lone CR and a last line without an end; each counts as one line, six in all.
    // The name is what stands before the first "=", so "ADD=add=plus" gives ADD, while lines
    // without "=" or with nothing before it are listed with an empty name.
    Load("MOV=move\r\nno equals sign\r\n\r\n=X\nADD=add=plus\rLAST");

    EXPECT_EQ(ListNames(), (Names { "MOV", "", "", "", "ADD", "" }));
    EXPECT_EQ(Lines(), (Names { "MOV=move", "no equals sign", "", "=X", "ADD=add=plus", "LAST" }));
    EXPECT_EQ(Selected(), -1);
    EXPECT_FALSE(manager.IsModified());
}

TEST_F(ManagerTest, ButtonsThatNeedASelectionDoNothingWithoutOne)
{
    Load("A=1\r\nB=2\r\n");

    manager.DeleteButton()->click(); // Löschen
    manager.UpButton()->click(); // Aufwärts
    manager.DownButton()->click(); // Abwärts
    manager.PreviewButton()->click(); // Vorschau
    // False means that no modal window appeared, so the editor was not opened.
    EXPECT_FALSE(WhileModal([&] { manager.EditButton()->click(); }, [] {})); // Bearbeiten

    EXPECT_EQ(Lines(), (Names { "A=1", "B=2" }));
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_FALSE(manager.IsModified());
}

TEST_F(ManagerTest, UpThreeTimesMovesTheFourthTopicToTheTop)
{
    Load("A=1\r\nB=2\r\nC=3\r\nD=4\r\nE=5\r\n");
    Select(3);

    // D goes from entry 3 to 2, 1 and 0. This works only because the selection moves along with
    // the topic.
    for (int i = 0; i < 3; ++i)
        manager.UpButton()->click();

    EXPECT_EQ(ListNames(), (Names { "D", "A", "B", "C", "E" }));
    EXPECT_EQ(Lines(), (Names { "D=4", "A=1", "B=2", "C=3", "E=5" }));
    EXPECT_EQ(Selected(), 0);
    EXPECT_TRUE(manager.IsModified());

    manager.UpButton()->click(); // on the first entry: nothing
    EXPECT_EQ(ListNames(), (Names { "D", "A", "B", "C", "E" }));
    EXPECT_EQ(Selected(), 0);
}

TEST_F(ManagerTest, DownMovesTheTopicAndTheSelectionOneDown)
{
    Load("A=1\r\nB=2\r\nC=3\r\n");
    Select(1);

    manager.DownButton()->click();

    EXPECT_EQ(ListNames(), (Names { "A", "C", "B" }));
    EXPECT_EQ(Lines(), (Names { "A=1", "C=3", "B=2" }));
    EXPECT_EQ(Selected(), 2);
}

TEST_F(ManagerTest, DownOnTheLastEntryOrWithNoSelectionDoesNothing)
{
    Load("A=1\r\nB=2\r\nC=3\r\n");

    Select(2);
    manager.DownButton()->click();
    EXPECT_EQ(Selected(), 2);

    Select(-1);
    manager.DownButton()->click();
    EXPECT_EQ(Selected(), -1);

    EXPECT_EQ(ListNames(), (Names { "A", "B", "C" }));
    EXPECT_EQ(Lines(), (Names { "A=1", "B=2", "C=3" }));
    // Moves that have no effect must not mark the topics as changed, or closing would ask a
    // needless question.
    EXPECT_FALSE(manager.IsModified());
}

TEST_F(ManagerTest, DeleteThenSaveWritesTheFileWithoutThatLine)
{
    // The line ends differ and the last one is missing, yet the saved file has CR LF after every
    // line. Entry 1 has no "=" and so no name, but it can be selected and deleted like any other.
    Load("A=1\r\nplain line\r\nB=2\nC=3");
    Select(1);

    manager.DeleteButton()->click();

    EXPECT_EQ(ListNames(), (Names { "A", "B", "C" }));
    EXPECT_EQ(Selected(), -1);
    EXPECT_TRUE(manager.IsModified());
    EXPECT_EQ(Save(), "A=1\r\nB=2\r\nC=3\r\n");
    EXPECT_FALSE(manager.IsModified());
}

TEST_F(ManagerTest, AFileThatCannotBeLoadedLeavesTopicsAndListAsTheyWere)
{
    Load("A=1\r\n");
    Select(0);

    const std::string missing = dir.File("missing.SHP");
    dialogs.openAnswers << QString::fromStdString(missing);
    manager.LoadButton()->click();

    EXPECT_EQ(dialogs.errors,
        QStringList { "Datei " + QString::fromStdString(missing) + " kann nicht geöffnet werden" });
    EXPECT_EQ(ListNames(), (Names { "A" }));
    // The load failed before anything was replaced, so even the selection is still there.
    EXPECT_EQ(Selected(), 0);
}

TEST_F(ManagerTest, PreviewShowsACopyOfTheTableAndKeepsItUntilTheNextPreview)
{
    Load("A=first\r\nB=second\r\n");
    Select(1);

    manager.PreviewButton()->click();
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.Topics.Lines(), (Names { "A=first", "B=second" }));

    manager.DeleteButton()->click(); // delete B: the viewer keeps its copy
    EXPECT_EQ(viewer.Topics.Lines(), (Names { "A=first", "B=second" }));

    // Deleting cleared the selection, and without one the preview button does nothing.
    Select(0);
    manager.PreviewButton()->click();
    EXPECT_EQ(viewer.Topics.Lines(), (Names { "A=first" }));
}

// The question before unsaved topics are lost: on closing the main window
// and on loading another file.
class UnsavedChangesTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        Load("A=1\r\nB=2\r\n");
        // CloseMainWindow judges by visibility, so the window has to be shown first.
        manager.show();
    }
    void MakeAChange()
    {
        // Moves B above A. The tests below recognize the change by the order B, A.
        Select(1);
        manager.UpButton()->click();
    }
    // Closes the main window; true when it closed.
    bool CloseMainWindow()
    {
        // The spy must exist before close() to catch the signal. Counting it as well tells a real
        // close, reported once, from a window that is merely hidden.
        QSignalSpy closed(&manager, &TForm1::Closed);
        manager.close();
        return !manager.isVisible() && closed.count() == 1;
    }
};

TEST_F(UnsavedChangesTest, NoChangesCloseAndLoadWithoutAQuestion)
{
    const std::string other = dir.File("other.shp");
    TempDir::Write(other, "X=9\r\n");
    // Only the file dialog gets an answer; the question about changes must not come up at all.
    dialogs.openAnswers << QString::fromStdString(other);

    manager.LoadButton()->click();
    EXPECT_EQ(ListNames(), (Names { "X" }));
    EXPECT_TRUE(CloseMainWindow());
    EXPECT_EQ(dialogs.changeQuestions, 0);
}

TEST_F(UnsavedChangesTest, CancelOnCloseKeepsTheWindowOpen)
{
    MakeAChange();
    dialogs.changeAnswers << QMessageBox::Cancel;

    EXPECT_FALSE(CloseMainWindow());
    EXPECT_EQ(dialogs.changeQuestions, 1);
    EXPECT_TRUE(manager.IsModified());
}

TEST_F(UnsavedChangesTest, DiscardOnCloseClosesWithoutSaving)
{
    MakeAChange();
    dialogs.changeAnswers << QMessageBox::Discard;

    EXPECT_TRUE(CloseMainWindow());
    // Discarding must not lead to the save dialog.
    EXPECT_EQ(dialogs.saveQuestions, 0);
}

TEST_F(UnsavedChangesTest, SaveOnCloseWritesTheFileThenCloses)
{
    MakeAChange();
    const std::string path = dir.File("kept.SHP");
    dialogs.changeAnswers << QMessageBox::Save;
    // Saving from this question asks for a path although a file is loaded, unlike Ctrl+S, so both
    // dialogs need an answer.
    dialogs.saveAnswers << QString::fromStdString(path);

    EXPECT_TRUE(CloseMainWindow());
    EXPECT_EQ(TempDir::Read(path), "B=2\r\nA=1\r\n");
}

TEST_F(UnsavedChangesTest, SaveCancelledInItsDialogKeepsTheWindowOpen)
{
    MakeAChange();
    dialogs.changeAnswers << QMessageBox::Save; // and no path: the save dialog is cancelled

    EXPECT_FALSE(CloseMainWindow());
    // Shows that the save dialog was reached and that its cancellation, not the first question,
    // kept the window open.
    EXPECT_EQ(dialogs.saveQuestions, 1);
}

TEST_F(UnsavedChangesTest, CancelOnLoadKeepsTheTopicsAndAsksForNoFile)
{
    MakeAChange();
    dialogs.changeAnswers << QMessageBox::Cancel;
    // Compared with the count before the click and not with zero, so that a question asked during
    // SetUp does not matter.
    const int openQuestions = dialogs.openQuestions;

    manager.LoadButton()->click();

    EXPECT_EQ(dialogs.changeQuestions, 1);
    EXPECT_EQ(dialogs.openQuestions, openQuestions);
    EXPECT_EQ(ListNames(), (Names { "B", "A" }));
}

TEST_F(UnsavedChangesTest, DiscardOnLoadLoadsTheOtherFile)
{
    MakeAChange();
    const std::string other = dir.File("other.shp");
    TempDir::Write(other, "X=9\r\n");
    // The question about changes comes before the file dialog, and only an answer other than
    // Cancel leads on to it.
    dialogs.changeAnswers << QMessageBox::Discard;
    dialogs.openAnswers << QString::fromStdString(other);

    manager.LoadButton()->click();

    EXPECT_EQ(ListNames(), (Names { "X" }));
    // The discarded change must not cling to the newly loaded topics.
    EXPECT_FALSE(manager.IsModified());
}
