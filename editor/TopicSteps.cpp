#include "TopicSteps.h"

#include <utility>

TopicStep::TopicStep(TopicStepTarget &target, const QString &text)
    : m_target(target)
{
    setText(text);
}

void TopicStep::redo()
{
    if (!m_done) {
        m_selectedBefore = m_target.SelectedIndex();
        Apply();
        m_selectedAfter = SelectionAfter();
        m_done = true;
    } else {
        Apply();
    }
    m_target.SelectIndex(m_selectedAfter);
}

void TopicStep::undo()
{
    Revert();
    m_target.SelectIndex(m_selectedBefore);
}

InsertTopicStep::InsertTopicStep(
    TopicStepTarget &target, int index, std::string line, const QString &text)
    : TopicStep(target, text)
    , m_index(index)
    , m_line(std::move(line))
{
}

void InsertTopicStep::Apply()
{
    m_target.PutLine(m_index, std::exchange(m_line, std::string()));
}

void InsertTopicStep::Revert()
{
    m_line = m_target.TakeLine(m_index);
}

DeleteTopicStep::DeleteTopicStep(TopicStepTarget &target, int index, const QString &text)
    : TopicStep(target, text)
    , m_index(index)
{
}

void DeleteTopicStep::Apply()
{
    m_line = m_target.TakeLine(m_index);
}

void DeleteTopicStep::Revert()
{
    m_target.PutLine(m_index, std::exchange(m_line, std::string()));
}

ReplaceTopicStep::ReplaceTopicStep(
    TopicStepTarget &target, int index, std::string line, const QString &text)
    : TopicStep(target, text)
    , m_index(index)
    , m_other(std::move(line))
{
}

void ReplaceTopicStep::Swap()
{
    m_other = m_target.SwapLine(m_index, std::move(m_other));
}

MoveTopicStep::MoveTopicStep(TopicStepTarget &target, int from, int to, const QString &text)
    : TopicStep(target, text)
    , m_from(from)
    , m_to(to)
{
}
