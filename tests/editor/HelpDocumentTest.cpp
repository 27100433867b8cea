// The document under the topic manager, without a window: each change of
// the topics is one step with its name, the saved state follows the steps,
// and the recovery hook hears of every change before it happens.
#include "HelpDocument.h"

#include "TopicListModel.h"
#include "UserError.h"

#include <QTemporaryDir>
#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace shp;
using namespace marquill;

using Names = std::vector<std::string>;

namespace {

// Writes down what the document tells the recovery keeper, one word a call.
// A call right after the same call is written once: the keeper takes it so
// (the steps announce a change of index and of the saved state apart).
class TRecordingHook : public TRecoveryHook
{
public:
    void BeforeChange() override { Note("before"); }
    void Changed(bool store) override { Note(store ? "store" : "changed"); }
    void Settled() override { Note("settled"); }
    void SetHelpFile(const std::string &path) override { Note("file " + path); }
    void Adopt(const std::string &path) override { Note("adopt " + path); }
    void Note(const std::string &call)
    {
        if (calls.empty() || calls.back() != call)
            calls.push_back(call);
    }

    // The calls since the last Take.
    Names Take() { return std::exchange(calls, {}); }

    Names calls;
};

// The window's selection, as the steps see it.
class TFakeSelection : public TTopicSelection
{
public:
    int SelectedIndex() const override { return selected; }
    void SelectIndex(int index) override { selected = index; }
    int selected = -1;
};

class HelpDocumentTest : public ::testing::Test
{
protected:
    HelpDocumentTest()
    {
        document.SetRecovery(&hook);
        document.SetSelection(&selection);
        document.Restore("", { "LDA=Lädt A", "STA=Speichert A", "=ohne Namen" }, "r.rec");
        hook.Take();
    }

    Names Lines() const { return document.Topics().Lines(); }
    Names ListNames() const
    {
        Names names;
        for (int row = 0; row < document.List()->rowCount(); ++row)
            names.push_back(document.List()->index(row).data().toString().toStdString());
        return names;
    }
    Names TableNames() const
    {
        Names names;
        for (int i = 0; i < document.Topics().LineCount(); ++i)
            names.emplace_back(document.Topics().NameAt(i));
        return names;
    }
    std::string Path(const char *name) const { return dir.filePath(name).toStdString(); }

    QTemporaryDir dir;
    TRecordingHook hook;
    TFakeSelection selection;
    THelpDocument document;
};

struct ChangeCase
{
    const char *what;
    int selectedBefore;
    std::function<void(THelpDocument &)> change;
    const char *undoText; // the step's name (UTF-8)
    Names after;
    int selectedAfter;
    Names hookCalls; // what the change tells the recovery hook
};

} // namespace

// Each change is one step: its name, the table and the list after it, the
// selection, and what recovery hears. Undo brings the restored table back,
// redo the changed one.
TEST_F(HelpDocumentTest, EveryChangeIsOneNamedStepAndTellsRecoveryFirst)
{
    const Names restored = { "LDA=Lädt A", "STA=Speichert A", "=ohne Namen" };
    const ChangeCase cases[] = {
        { "store new", 0, [](THelpDocument &d) { d.InsertTopic(1, "LDX=Lädt X"); },
            "Hinzufügen von LDX", { "LDA=Lädt A", "LDX=Lädt X", "STA=Speichert A", "=ohne Namen" },
            0, { "before", "changed", "store" } },
        { "store same name", -1, [](THelpDocument &d) { d.ReplaceTopic(0, "LDA=neu"); },
            "Ändern von LDA", { "LDA=neu", "STA=Speichert A", "=ohne Namen" }, -1,
            { "before", "changed", "store" } },
        { "delete", 0, [](THelpDocument &d) { d.DeleteTopic(0); }, "Löschen von LDA",
            { "STA=Speichert A", "=ohne Namen" }, -1, { "before", "changed" } },
        { "delete nameless", 2, [](THelpDocument &d) { d.DeleteTopic(2); }, "Löschen von Zeile 3",
            { "LDA=Lädt A", "STA=Speichert A" }, -1, { "before", "changed" } },
        { "up", 1, [](THelpDocument &d) { d.MoveTopic(1, 0); }, "Verschieben von STA nach oben",
            { "STA=Speichert A", "LDA=Lädt A", "=ohne Namen" }, 0, { "before", "changed" } },
        { "down", 0, [](THelpDocument &d) { d.MoveTopic(0, 1); }, "Verschieben von LDA nach unten",
            { "STA=Speichert A", "LDA=Lädt A", "=ohne Namen" }, 1, { "before", "changed" } },
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.what);
        document.Save(Path("a.shp"), Env::Default()); // a clean start, nothing to save
        selection.selected = c.selectedBefore;
        hook.Take();

        c.change(document);
        EXPECT_EQ(Lines(), c.after);
        EXPECT_EQ(ListNames(), TableNames());
        EXPECT_EQ(document.Steps()->undoText(), QString::fromUtf8(c.undoText));
        EXPECT_EQ(selection.selected, c.selectedAfter);
        EXPECT_TRUE(document.IsModified());
        EXPECT_EQ(hook.Take(), c.hookCalls);

        document.Undo();
        EXPECT_EQ(Lines(), restored);
        EXPECT_EQ(selection.selected, c.selectedBefore);
        EXPECT_FALSE(document.IsModified());
        EXPECT_EQ(hook.Take(), (Names { "before", "settled" }));

        document.Redo();
        EXPECT_EQ(Lines(), c.after);
        EXPECT_EQ(hook.Take(), (Names { "before", "changed" }));
        document.Undo();
    }
}

// The saved state is a place among the steps: undoing back to it leaves
// nothing to save and nothing to recover, going past it has changes again.
TEST_F(HelpDocumentTest, UndoingBackToTheSavedStateLeavesNothingToSave)
{
    EXPECT_TRUE(document.IsModified()); // restored topics are unsaved
    document.DeleteTopic(2);
    document.Save(Path("a.shp"), Env::Default());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.FileName(), Path("a.shp"));
    document.ReplaceTopic(0, "LDA=neu");
    hook.Take();

    document.Undo();
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(hook.Take(), (Names { "before", "settled" }));
    document.Undo(); // past the save
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(hook.Take(), (Names { "before", "changed" }));
    document.Redo();
    EXPECT_FALSE(document.IsModified());
}

// Loading, saving and restoring: what the hook is told, the file name, and
// that the steps start afresh.
TEST_F(HelpDocumentTest, LoadSaveAndRestoreSettleTheStepsAndTellRecovery)
{
    document.InsertTopic(0, "NEU=neu");
    hook.Take();
    document.Save(Path("a.shp"), Env::Default());
    EXPECT_EQ(hook.Take(), (Names { "settled", "file " + Path("a.shp") }));
    EXPECT_EQ(document.Steps()->count(), 1); // saving keeps the steps

    selection.selected = 1;
    document.Load(Path("a.shp"), Env::Default());
    EXPECT_EQ(Lines(), (Names { "NEU=neu", "LDA=Lädt A", "STA=Speichert A", "=ohne Namen" }));
    EXPECT_EQ(ListNames(), TableNames());
    EXPECT_EQ(selection.selected, -1);
    EXPECT_EQ(document.Steps()->count(), 0);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(hook.Take(), (Names { "before", "settled", "file " + Path("a.shp") }));

    document.Restore("b.shp", { "X=1" }, "left.rec");
    EXPECT_EQ(Lines(), (Names { "X=1" }));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.Steps()->count(), 0);
    EXPECT_EQ(document.FileName(), "b.shp");
    EXPECT_EQ(
        hook.Take(), (Names { "before", "changed", "file b.shp", "adopt left.rec", "store" }));
}

// A change that cannot be made changes nothing: no step, no state, and the
// recovery hook hears nothing that would stop or start a write.
TEST_F(HelpDocumentTest, ARefusedChangeLeavesTopicsStepsAndRecoveryAlone)
{
    const Names before = Lines();
    const std::vector<std::pair<const char *, std::function<void()>>> refused = {
        { "insert past the end", [&] { document.InsertTopic(4, "X=1"); } },
        { "replace past the end", [&] { document.ReplaceTopic(3, "X=1"); } },
        { "delete past the end", [&] { document.DeleteTopic(3); } },
        { "load a missing file", [&] { document.Load(Path("fehlt.shp"), Env::Default()); } },
        { "save into a missing folder",
            [&] { document.Save(Path("fehlt/a.shp"), Env::Default()); } },
    };
    for (const auto &[what, change] : refused) {
        SCOPED_TRACE(what);
        EXPECT_THROW(change(), UserError);
        EXPECT_EQ(Lines(), before);
        EXPECT_EQ(document.Steps()->count(), 0);
        EXPECT_TRUE(document.IsModified());
        EXPECT_EQ(document.FileName(), "");
        EXPECT_EQ(hook.Take(), Names {});
    }
    document.ReplaceTopic(0, "LDA=Lädt A"); // the line as it is
    EXPECT_EQ(document.Steps()->count(), 0);
    EXPECT_EQ(hook.Take(), Names {});
}
