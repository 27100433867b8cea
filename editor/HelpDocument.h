#pragma once

#include "TopicSteps.h"
#include "TopicTable.h"

#include <QObject>
#include <memory>
#include <string>
#include <vector>

class QUndoStack;

namespace marquill {

class TTopicListModel;

// What the keeper of the recovery file is told about the topics of a
// document (TRecoveryKeeper is the one in the program; tests record the
// calls).
class TRecoveryHook
{
public:
    virtual ~TRecoveryHook() = default;

    // The topics are about to change: a write in progress stops reading them.
    virtual void BeforeChange() = 0;
    // The topics changed and differ from their help file; store: a topic
    // stored from the editor, written at once.
    virtual void Changed(bool store) = 0;
    // The topics equal their help file again (saved, loaded, undone, given up).
    virtual void Settled() = 0;
    // The help file the topics belong to (bytes; "" for none).
    virtual void SetHelpFile(const std::string &path) = 0;
    // The recovery file left behind whose topics were restored becomes the
    // document's own.
    virtual void Adopt(const std::string &recoveryFile) = 0;
};

// The selected entry of the window that shows the document, which the
// steps note and put back.
class TTopicSelection
{
public:
    virtual ~TTopicSelection() = default;
    virtual int SelectedIndex() const = 0; // -1: nothing
    virtual void SelectIndex(int index) = 0; // -1: nothing
};

// The help file Marquill edits: its topics, the steps that changed them, the
// saved state and the recovery of unsaved changes. The topic manager shows
// it and calls it; it holds no window.
//
// Every change of the topics is one of the calls below. Each tells the
// recovery hook before it changes anything, changes the table and the topic
// list (List()) together at one index, and, except loading and restoring, is
// one step that can be undone and redone ("Rückgängig: Löschen von LDA").
// Loading and restoring clear the steps. The topics count as modified while
// the steps stand elsewhere than at the last load or save; undoing back
// there leaves nothing to save, and the recovery hook is told Settled.
class THelpDocument : public QObject, private TTopicStepTarget
{
    Q_OBJECT

public:
    explicit THelpDocument(QObject *parent = nullptr);
    ~THelpDocument() override;
    THelpDocument(const THelpDocument &) = delete;
    THelpDocument &operator=(const THelpDocument &) = delete;

    // The hook and the selection may be unset (nullptr); both must outlive
    // the document's changes.
    void SetRecovery(TRecoveryHook *hook) { m_recovery = hook; }
    void SetSelection(TTopicSelection *selection) { m_selection = selection; }

    // The topics; they change only through the calls below. A recovery write
    // may read them on its own thread.
    const shp::TopicTable &Topics() const { return m_topics; }
    // The list of the topic names, a view of Topics().
    TTopicListModel *List() const { return m_list; }
    // The steps, for undo and redo; their text names the step.
    QUndoStack *Steps() const { return m_steps; }

    // A topic stored from the editor: a new line at index (0 to
    // LineCount()), or line index replaced (an existing index). Other
    // indexes throw UserError and change nothing; the line as it is makes no
    // step. Written to the recovery file at once.
    void InsertTopic(int index, std::string line);
    void ReplaceTopic(int index, std::string line);
    // "Löschen" of line index; nothing is selected afterwards.
    void DeleteTopic(int index);
    // "Aufwärts", "Abwärts": line from exchanged with its neighbour to; the
    // selection moves with it.
    void MoveTopic(int from, int to);

    // Replaces the topics by the lines of the help file at path; nothing is
    // selected, no steps, nothing to save. Throws UserError and changes
    // nothing when the file cannot be read.
    void Load(const std::string &path, shp::Env &env);
    // The topics of a recovery file of helpFile ("" for none): unsaved, no
    // steps; recoveryFile becomes the document's own and is written at once.
    void Restore(const std::string &helpFile, std::vector<std::string> lines,
        const std::string &recoveryFile);
    // Writes the topics (crash-safe); nothing to save afterwards. Throws
    // UserError, changing nothing in memory.
    void Save(const std::string &path, shp::Env &env);
    // The changes are given up (the window closes): nothing to recover.
    void GiveUp();

    // A step that fails leaves the steps where they were; the exception
    // goes on.
    void Undo();
    void Redo();

    // Whether the topics differ from the last load or save.
    bool IsModified() const;
    // The help file the topics were loaded from or saved to last (bytes, as
    // given; "" for none).
    const std::string &FileName() const { return m_fileName; }

signals:
    // After every step, undo, redo and the steps cleared.
    void StepsChanged();

private:
    // TTopicStepTarget: the table and the list change together, the
    // recovery hook told first.
    void PutLine(int index, std::string line) override;
    std::string TakeLine(int index) override;
    std::string SwapLine(int index, std::string line) override;
    void ExchangeLines(int a, int b) override;
    int SelectedIndex() const override;
    void SelectIndex(int index) override;

    // Does the step and puts it on the stack; when the change throws, the
    // exception goes on and neither table nor stack changed.
    void PushStep(std::unique_ptr<TTopicStep> step);
    TTopicStepTarget &StepTarget() { return *this; }
    // The topics replaced as a whole (loaded, restored), no steps.
    void Replace(shp::TopicTable topics);
    void BeforeChange();
    void OnSteps();

    shp::TopicTable m_topics;
    std::string m_fileName;
    TTopicListModel *m_list;
    QUndoStack *m_steps;
    TRecoveryHook *m_recovery = nullptr;
    TTopicSelection *m_selection = nullptr;
};

} // namespace marquill
