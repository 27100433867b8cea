#include "TopicHistory.h"

void TTopicHistory::Append(std::string name)
{
    m_length += 1 + name.size();
    m_entries.push_back(std::move(name));
    if (m_length > MaxLength && m_entries.size() >= 2) {
        m_length -= 1 + m_entries.front().size();
        m_entries.erase(m_entries.begin());
    }
}

void TTopicHistory::DropLast()
{
    if (m_entries.empty())
        return;
    m_length -= 1 + m_entries.back().size();
    m_entries.pop_back();
}
