#include "SourceReader.h"

using namespace shp;

namespace folioweb {
namespace {

constexpr char kEndMark = 26;

bool OnlyEndMarks(const std::string &line)
{
    return line.find_first_not_of(kEndMark) == std::string::npos;
}

} // namespace

TSourceReader::TSourceReader(ReadableFile &file)
    : m_lines(file)
{
}

bool TSourceReader::Next(std::string *line)
{
    if (m_replaying && ReplayTail(line))
        return true;
    if (m_haveResume) {
        m_haveResume = false;
        line->swap(m_resume);
        return Classify(line);
    }
    if (m_ended || !m_lines.Next(line))
        return false;
    return Classify(line);
}

bool TSourceReader::ReplayTail(std::string *line)
{
    while (m_replay < m_tail.size()) {
        auto &[marks, repeats] = m_tail[m_replay];
        if (repeats == 0) {
            ++m_replay;
            continue;
        }
        --repeats;
        line->assign(marks, kEndMark);
        return true;
    }
    m_replaying = false;
    m_tail.clear();
    m_replay = 0;
    return false;
}

// Gives out *line unless it ends in bytes 26; such a line is held back and
// the following lines decide whether it was the end of the data.
bool TSourceReader::Classify(std::string *line)
{
    if (line->empty() || line->back() != kEndMark)
        return true;
    m_held.swap(*line);
    m_tail.clear();
    m_replay = 0;
    for (;;) {
        if (!m_lines.Next(line)) {
            m_ended = true;
            if (m_lines.Failed())
                return false;
            // The end mark: what stands before it on its line is the last line.
            const size_t keep = m_held.find_last_not_of(kEndMark);
            if (keep == std::string::npos)
                return false;
            m_held.resize(keep + 1);
            line->swap(m_held);
            return true;
        }
        if (OnlyEndMarks(*line)) {
            if (!m_tail.empty() && m_tail.back().first == line->size())
                ++m_tail.back().second;
            else
                m_tail.emplace_back(line->size(), 1);
            continue;
        }
        // The data goes on: the held line, the lines after it and this one
        // are ordinary lines.
        m_resume.swap(*line);
        m_haveResume = true;
        m_replaying = !m_tail.empty();
        line->swap(m_held);
        return true;
    }
}

} // namespace folioweb
