/*
 * Keeps the names in a vector together with a running total of their measure, so that enforcing
 * the limit needs no summing of the entries.
 */
#include "TopicHistory.h"

#include <algorithm>

namespace shp {

void TTopicHistory::Append(std::string name)
{
    // Must come before the move below, which leaves name with unspecified contents.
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

std::vector<std::string> TTopicHistory::Recent(std::size_t count) const
{
    std::vector<std::string> recent;
    for (auto it = m_entries.rbegin(); it != m_entries.rend() && recent.size() < count; ++it)
        if (std::find(recent.begin(), recent.end(), *it) == recent.end())
            recent.push_back(*it);
    return recent;
}

} // namespace shp
