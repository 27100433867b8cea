// Undo and redo in the topic manager: every kind of step, the names the
// context menu gives them, the keys, the unsaved state, and long random
// sequences checked against a plain copy of the table.
#include "EditorFixture.h"

#include <QMenu>
#include <QTest>
#include <QUndoStack>
#include <random>

using namespace shp;

using Names = std::vector<std::string>;

namespace {

// Table and selection as the author sees them.
struct View
{
    Names lines;
    Names list;
    int selected;
    // One comparison covers table, list and selection, so a list that no longer matches the table
    // is noticed too.
    bool operator==(const View &) const = default;
};

void PrintTo(const View &v, std::ostream *os)
{
    *os << "lines {";
    for (const std::string &l : v.lines)
        *os << " \"" << l << "\"";
    *os << " } list {";
    for (const std::string &l : v.list)
        *os << " \"" << l << "\"";
    *os << " } selected " << v.selected;
}

} // namespace

class UndoTest : public EditorFixture
{
protected:
    View Now() const { return { Lines(), ListNames(), Selected() }; }
    // Undo is the first entry of the menu and redo the second; value() gives an empty text, not a
    // crash, if the menu is shorter.
    QString UndoEntry() { return MenuTexts().value(0); }
    QString RedoEntry() { return MenuTexts().value(1); }
    // A fresh menu is filled on each call, so the texts fit the current state. A disabled entry
    // gets " (aus)" behind its text, which lets one string compare both.
    QStringList MenuTexts()
    {
        QMenu menu;
        manager.FillContextMenu(&menu);
        QStringList texts;
        for (QAction *action : menu.actions())
            texts << action->text() + (action->isEnabled() ? "" : " (aus)");
        return texts;
    }
};

// Declared ahead because StepCase needs it in the type of its step, while the class itself is
// built on StepCase.
class EveryStepTest;

// One step of each kind: it does its change, undo brings back table, list
// and selection as they were, redo as they were after the step.
struct StepCase
{
    const char *name;
    int selectBefore;
    std::function<void(EveryStepTest &)> step;
    const char *undoEntry;
    Names linesAfter;
    int selectedAfter;
};

void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

// The using lines make the inherited members public here, since the steps are lambdas outside the
// class.
class EveryStepTest : public UndoTest, public ::testing::WithParamInterface<StepCase>
{
public:
    using UndoTest::AddTopic;
    using UndoTest::EditAndClose;
    using UndoTest::editor;
    using UndoTest::manager;
    using UndoTest::WhileModal;
};

TEST_P(EveryStepTest, UndoRestoresTheStateBeforeAndRedoTheStateAfter)
{
    const StepCase &c = GetParam();
    // The third line has no equals sign, which gives the steps a line without a name to work on.
    Load("ADD=add\r\nLDA=load\r\nno name\r\nSTA=store\r\n");
    Select(c.selectBefore);
    const View before = Now();

    c.step(*this);
    const View after = Now();
    EXPECT_EQ(after.lines, c.linesAfter);
    EXPECT_EQ(after.selected, c.selectedAfter);
    EXPECT_EQ(UndoEntry(), QString::fromUtf8(c.undoEntry));
    EXPECT_EQ(RedoEntry(), "Wiederholen (aus)");

    manager.Undo();
    EXPECT_EQ(Now(), before);
    EXPECT_FALSE(manager.IsModified());
    EXPECT_EQ(UndoEntry(), "Rückgängig (aus)");
    EXPECT_EQ(RedoEntry(), QString::fromUtf8(c.undoEntry).replace("Rückgängig", "Wiederholen"));

    // Redo has to bring back its own row and selection, whatever is selected when it is called.
    Select(0); // wherever the author clicked in between
    manager.Redo();
    EXPECT_EQ(Now(), after);
    EXPECT_TRUE(manager.IsModified());
}

// Storing leaves the selection where it was, deleting clears it to -1, and moving takes it along,
// from 3 to 2 or from 0 to 1. A line without a name is called by its number counted from 1, so row
// 2 is Zeile 3.
INSTANTIATE_TEST_SUITE_P(Steps, EveryStepTest,
    ::testing::Values(
        StepCase { "store_new_topic_below_selection", 1,
            [](EveryStepTest &f) { f.AddTopic("JMP", "jump"); }, "Rückgängig: Hinzufügen von JMP",
            { "ADD=add", "LDA=load", "JMP=jump", "no name", "STA=store" }, 1 },
        StepCase { "store_existing_topic_in_place", 3,
            [](EveryStepTest &f) {
                EXPECT_TRUE(f.WhileModal([&] { f.manager.EditButton()->click(); },
                    [&] {
                        f.editor.TextArea()->setPlainText("new text");
                        f.editor.CloseButton()->click();
                    }));
            },
            "Rückgängig: Ändern von STA", { "ADD=add", "LDA=load", "no name", "STA=new text" }, 3 },
        StepCase { "delete", 1, [](EveryStepTest &f) { f.manager.DeleteButton()->click(); },
            "Rückgängig: Löschen von LDA", { "ADD=add", "no name", "STA=store" }, -1 },
        StepCase { "delete_line_without_name", 2,
            [](EveryStepTest &f) { f.manager.DeleteButton()->click(); },
            "Rückgängig: Löschen von Zeile 3", { "ADD=add", "LDA=load", "STA=store" }, -1 },
        StepCase { "up", 3, [](EveryStepTest &f) { f.manager.UpButton()->click(); },
            "Rückgängig: Verschieben von STA nach oben",
            { "ADD=add", "LDA=load", "STA=store", "no name" }, 2 },
        StepCase { "down", 0, [](EveryStepTest &f) { f.manager.DownButton()->click(); },
            "Rückgängig: Verschieben von ADD nach unten",
            { "LDA=load", "ADD=add", "no name", "STA=store" }, 1 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UndoTest, StoringATopicUnchangedIsNoStep)
{
    Load("A=1\r\nB=2\r\n");
    EditAndClose(1);
    EXPECT_FALSE(manager.IsModified());
    EXPECT_EQ(UndoEntry(), "Rückgängig (aus)");
}

TEST_F(UndoTest, LoadingAFileClearsTheSteps)
{
    Load("A=1\r\nB=2\r\n");
    Select(1);
    manager.DeleteButton()->click();
    // Deleting B left unsaved changes, so the next Load asks; this queues the answer.
    dialogs.changeAnswers << QMessageBox::Discard;
    Load("X=9\r\n");

    // No steps are left, so this must do nothing; a step kept from the old file would put B=2 into
    // the new one.
    manager.Undo();
    EXPECT_EQ(Lines(), (Names { "X=9" }));
    EXPECT_EQ(UndoEntry(), "Rückgängig (aus)");
    EXPECT_FALSE(manager.IsModified());
}

TEST_F(UndoTest, UnsavedStateFollowsUndoToTheLastSave)
{
    Load("A=1\r\nB=2\r\nC=3\r\n");
    Select(2);
    manager.UpButton()->click(); // A C B
    Save();
    EXPECT_FALSE(manager.IsModified());

    manager.Undo(); // back before the save: A B C
    EXPECT_TRUE(manager.IsModified());
    manager.Redo();
    EXPECT_FALSE(manager.IsModified());

    manager.Undo();
    Select(0);
    manager.DeleteButton()
        ->click(); // a new step where the redo was: the saved state cannot come back
    // The table is back at A B C with no step left to undo, yet the last save was of A C B, so it
    // counts as modified.
    manager.Undo();
    EXPECT_EQ(Lines(), (Names { "A=1", "B=2", "C=3" }));
    EXPECT_TRUE(manager.IsModified());

    // Undo back to the loaded state means nothing to save: closing asks nothing.
    dialogs.changeAnswers << QMessageBox::Discard;
    Load("A=1\r\n");
    Select(0);
    manager.DeleteButton()->click();
    manager.Undo();
    manager.show();
    manager.close();
    EXPECT_EQ(dialogs.changeQuestions, 1); // only the one before the last Load
}

TEST_F(UndoTest, KeysUndoAndRedo)
{
    Load("A=1\r\nB=2\r\n");
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    manager.activateWindow();
    manager.TopicList()->setFocus();
    Select(1);
    manager.DeleteButton()->click();

    struct Key
    {
        QKeyCombination key;
        Names lines;
    };
    // Each key starts from the state the one before left, so undo and redo take turns and both
    // keys for redo are tried.
    const Key keys[] = {
        { Qt::CTRL | Qt::Key_Z, { "A=1", "B=2" } },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_Z, { "A=1" } },
        { Qt::CTRL | Qt::Key_Z, { "A=1", "B=2" } },
        { Qt::CTRL | Qt::Key_Y, { "A=1" } },
    };
    for (const Key &k : keys) {
        QTest::keyClick(manager.TopicList(), k.key.key(), k.key.keyboardModifiers());
        EXPECT_EQ(Lines(), k.lines) << QKeySequence(k.key).toString().toStdString();
    }
}

// Long random mixes of steps, undo, redo, selection changes and saves,
// checked after every action against a plain copy of the table with its
// own history of whole states.
TEST_F(UndoTest, RandomSequencesAgreeWithAPlainCopyOfTheTable)
{
    struct State
    {
        Names lines;
        int selected;
    };
    // With whole states on both sides, undo and redo in the model are plain assignments.
    struct Step
    {
        State before, after;
    };

    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A fixed seed and plain remainders, not a distribution, give the same sequence with each
        // standard library, so a failure can be repeated.
        std::mt19937 rng(seed);
        // Assigned, not appended, so an answer the last round did not use is dropped.
        dialogs.changeAnswers = { QMessageBox::Discard };
        Load("A=1\r\nB=2\r\nC=3\r\nplain\r\nD=4\r\n");
        State model { Lines(), -1 };
        std::vector<Step> steps;
        size_t at = 0; // steps done
        long clean = 0; // steps done at the last load or save; -1: out of reach

        // Called after the model has changed, with the state from before. Steps that were undone
        // are cut off, as they cannot be redone any more.
        const auto pushStep = [&](const State &before) {
            steps.resize(at);
            steps.push_back({ before, model });
            // The saved state lay in the part cut off. Saved after 5 steps and undone to 3, 5 > 3
            // makes it unreachable. The test has to come before ++at: saved at 4 and undone to 3,
            // at would be 4 again and the new state would pass for the saved one.
            if (clean > static_cast<long>(at))
                clean = -1;
            ++at;
        };
        int made = 0;
        for (int action = 0; action < 400; ++action) {
            const int count = static_cast<int>(model.lines.size());
            const int sel = model.selected;
            const State before = model;
            switch (rng() % 9) {
            case 0: { // select
                // Gives -1 to count - 1, where -1 clears the selection.
                const int index = static_cast<int>(rng() % (count + 1)) - 1;
                Select(index);
                model.selected = index;
                break;
            }
            case 1: { // a topic stored under a new name
                // count itself is allowed and appends the line.
                const int index = static_cast<int>(rng() % (count + 1));
                const std::string line = "N" + std::to_string(++made) + "=t";
                manager.InsertTopic(index, line);
                model.lines.insert(model.lines.begin() + index, line);
                if (sel >= index)
                    ++model.selected; // the list keeps the selection on its topic
                pushStep(before);
                break;
            }
            case 2: { // a topic stored in place
                // An empty table has no line to replace, and the remainder by 0 would be
                // undefined.
                if (count == 0)
                    break;
                const int index = static_cast<int>(rng() % count);
                // One time in four the line is stored unchanged, which must not become a step.
                const std::string line
                    = rng() % 4 == 0 ? model.lines[index] : "R" + std::to_string(++made) + "=x";
                manager.ReplaceTopic(index, line);
                if (line != model.lines[index]) {
                    model.lines[index] = line;
                    pushStep(before);
                }
                break;
            }
            case 3: // Löschen
                manager.DeleteButton()->click();
                if (sel >= 0) {
                    model.lines.erase(model.lines.begin() + sel);
                    model.selected = -1;
                    pushStep(before);
                }
                break;
            case 4: // Aufwärts
                manager.UpButton()->click();
                if (sel >= 1) {
                    std::swap(model.lines[sel], model.lines[sel - 1]);
                    model.selected = sel - 1;
                    pushStep(before);
                }
                break;
            case 5: // Abwärts
                manager.DownButton()->click();
                // The last row stays: with five lines, row 3 is the last that can go down.
                if (sel >= 0 && sel <= count - 2) {
                    std::swap(model.lines[sel], model.lines[sel + 1]);
                    model.selected = sel + 1;
                    pushStep(before);
                }
                break;
            case 6:
            case 7: // undo, twice as often as the rest
                manager.Undo();
                // --at comes first, since step at - 1 is the one last done. Afterwards at points
                // to the step that redo takes next.
                if (at > 0)
                    model = steps[--at].before;
                break;
            case 8:
                if (rng() % 3 == 0) {
                    Save();
                    clean = static_cast<long>(at);
                } else {
                    manager.Redo();
                    if (at < steps.size())
                        model = steps[at++].after;
                }
                break;
            }
            ASSERT_EQ(Lines(), model.lines) << "action " << action;
            ASSERT_EQ(ListNames().size(), model.lines.size()) << "action " << action;
            for (size_t i = 0; i < model.lines.size(); ++i)
                ASSERT_EQ(ListNames()[i], std::string(LineName(model.lines[i])))
                    << "action " << action;
            ASSERT_EQ(Selected(), model.selected) << "action " << action;
            // clean at -1 never equals at, so the table counts as modified until the next save or
            // load.
            ASSERT_EQ(manager.IsModified(), clean != static_cast<long>(at)) << "action " << action;
        }
    }
}
