#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace shp {

// The names of the topics the viewer has shown, oldest first; the last entry
// is the topic on display. Each entry is one name, whatever bytes it holds
// (a name may contain "|"). Plain C++.
class TTopicHistory
{
public:
    // Longest length, in characters, that the entries may measure, each
    // counted as "|" + name.
    static constexpr std::size_t MaxLength = 1024;

    TTopicHistory() = default;
    TTopicHistory(const TTopicHistory &) = delete;
    TTopicHistory &operator=(const TTopicHistory &) = delete;

    // Appends a name. When the entries then measure more than MaxLength,
    // exactly one entry goes, the oldest, and only while at least two
    // remain: the name just appended is never dropped.
    void Append(std::string name);

    // Removes the newest entry; does nothing when there is none.
    void DropLast();

    bool Empty() const { return m_entries.empty(); }
    std::size_t Count() const { return m_entries.size(); }
    // The newest entry (the topic on display). Precondition: !Empty().
    const std::string &Last() const { return m_entries.back(); }
    const std::vector<std::string> &Entries() const { return m_entries; }
    // The measure of the entries: the sum of 1 + name length.
    std::size_t Length() const { return m_length; }

    // Up to count names, newest first, each once: a name shown more than
    // once stands where it was shown last.
    std::vector<std::string> Recent(std::size_t count) const;

private:
    std::vector<std::string> m_entries;
    std::size_t m_length = 0;
};

} // namespace shp
