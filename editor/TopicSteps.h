#pragma once

#include <QUndoCommand>
#include <string>

namespace marquill {

// What a step of the topic manager changes: the topic table and its list
// together, at one index, and the selected entry. The document
// (THelpDocument) is the one implementation; the steps below hold only their own indexes and the
// line they take out of or put into the table.
class TTopicStepTarget
{
public:
    virtual ~TTopicStepTarget() = default;

    // Table and list change together. Indexes are valid (the steps only
    // undo what they did).
    virtual void PutLine(int index, std::string line) = 0; // inserts
    virtual std::string TakeLine(int index) = 0; // removes and returns it
    virtual std::string SwapLine(int index, std::string line) = 0; // replaces, returns the old one
    virtual void ExchangeLines(int a, int b) = 0;

    virtual int SelectedIndex() const = 0;
    virtual void SelectIndex(int index) = 0; // -1: nothing
};

// One undoable change of the topic table. The first redo (QUndoStack::push)
// does the change and notes the selection before and after it; undo brings
// table, list and selection back to the state before, every later redo to
// the state after.
class TTopicStep : public QUndoCommand
{
public:
    void undo() final;
    void redo() final;

protected:
    TTopicStep(TTopicStepTarget &target, const QString &text);

    virtual void Apply() = 0; // forwards
    virtual void Revert() = 0; // backwards
    // The selection right after the first Apply; default: as the list left it.
    virtual int SelectionAfter() const { return m_target.SelectedIndex(); }

    TTopicStepTarget &m_target;

private:
    int m_selectedBefore = -1;
    int m_selectedAfter = -1;
    bool m_done = false; // the first redo has run
};

// A new line at index (a topic stored under a new name). Holds the line
// only while it is undone.
class TInsertTopicStep final : public TTopicStep
{
public:
    TInsertTopicStep(TTopicStepTarget &target, int index, std::string line, const QString &text);

private:
    void Apply() override;
    void Revert() override;

    int m_index;
    std::string m_line; // empty while the line is in the table
};

// The line at index removed ("Löschen"); nothing is selected afterwards.
// Holds the line while it is out of the table.
class TDeleteTopicStep final : public TTopicStep
{
public:
    TDeleteTopicStep(TTopicStepTarget &target, int index, const QString &text);

private:
    void Apply() override;
    void Revert() override;
    int SelectionAfter() const override { return -1; }

    int m_index;
    std::string m_line; // empty while the line is in the table
};

// The line at index replaced (a topic stored under its own name). Holds the
// one line that is not in the table: the old one after redo, the new one
// after undo.
class TReplaceTopicStep final : public TTopicStep
{
public:
    TReplaceTopicStep(TTopicStepTarget &target, int index, std::string line, const QString &text);

private:
    void Apply() override { Swap(); }
    void Revert() override { Swap(); }
    void Swap();

    int m_index;
    std::string m_other;
};

// The selected topic moved from one index to its neighbour ("Aufwärts",
// "Abwärts"); the selection moves with it. Holds two indexes.
class TMoveTopicStep final : public TTopicStep
{
public:
    TMoveTopicStep(TTopicStepTarget &target, int from, int to, const QString &text);

private:
    void Apply() override { m_target.ExchangeLines(m_from, m_to); }
    void Revert() override { m_target.ExchangeLines(m_from, m_to); }
    int SelectionAfter() const override { return m_to; }

    int m_from;
    int m_to;
};

} // namespace marquill
