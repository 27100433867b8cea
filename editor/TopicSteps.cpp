/*
 * Implements undo steps that move topic lines between the table and the step itself. The base
 * class runs Apply or Revert first and then sets the selection, while the derived steps only say
 * how lines move. Insert and delete mirror each other.
 */
#include "TopicSteps.h"

#include <utility>

namespace marquill {

TTopicStep::TTopicStep(TTopicStepTarget &target, const QString &text)
    : m_target(target)
{
    setText(text);
}

void TTopicStep::redo()
{
    if (!m_done) {
        // Must be read before Apply, which may move the selection. Later redos reuse both noted
        // values.
        m_selectedBefore = m_target.SelectedIndex();
        Apply();
        m_selectedAfter = SelectionAfter();
        m_done = true;
    } else {
        Apply();
    }
    m_target.SelectIndex(m_selectedAfter);
}

void TTopicStep::undo()
{
    Revert();
    m_target.SelectIndex(m_selectedBefore);
}

TInsertTopicStep::TInsertTopicStep(
    TTopicStepTarget &target, int index, std::string line, const QString &text)
    : TTopicStep(target, text)
    , m_index(index)
    , m_line(std::move(line))
{
}

void TInsertTopicStep::Apply()
{
    // Unlike a plain move, std::exchange leaves m_line certainly empty.
    m_target.PutLine(m_index, std::exchange(m_line, std::string()));
}

void TInsertTopicStep::Revert()
{
    m_line = m_target.TakeLine(m_index);
}

TDeleteTopicStep::TDeleteTopicStep(TTopicStepTarget &target, int index, const QString &text)
    : TTopicStep(target, text)
    , m_index(index)
{
}

void TDeleteTopicStep::Apply()
{
    m_line = m_target.TakeLine(m_index);
}

void TDeleteTopicStep::Revert()
{
    m_target.PutLine(m_index, std::exchange(m_line, std::string()));
}

TReplaceTopicStep::TReplaceTopicStep(
    TTopicStepTarget &target, int index, std::string line, const QString &text)
    : TTopicStep(target, text)
    , m_index(index)
    , m_other(std::move(line))
{
}

void TReplaceTopicStep::Swap()
{
    // The same exchange serves both directions: with A in the table and B held, redo leaves A held
    // and undo leaves B.
    m_other = m_target.SwapLine(m_index, std::move(m_other));
}

TMoveTopicStep::TMoveTopicStep(TTopicStepTarget &target, int from, int to, const QString &text)
    : TTopicStep(target, text)
    , m_from(from)
    , m_to(to)
{
}

} // namespace marquill
