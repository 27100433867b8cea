#pragma once

#include "LineReader.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace folioweb {

// Reads the lines of a help file for the converter, streaming: the line
// ends of the help file (see LineReader), and the old end-of-file mark: a
// byte 26 ends the data where nothing but line ends and further bytes 26
// follow it; anywhere else it is an ordinary byte of its line.
//
// A line that ends in bytes 26 is held back until the next line that is
// neither empty nor made only of bytes 26 shows that the data goes on; the
// lines in between are kept as run lengths, so memory does not grow with
// the file.
class TSourceReader
{
public:
    // Reads from an open file, which must outlive the reader.
    explicit TSourceReader(shp::ReadableFile &file);
    TSourceReader(const TSourceReader &) = delete;
    TSourceReader &operator=(const TSourceReader &) = delete;

    // The next line into *line (without its line end). False at the end of
    // the data or on a read error, which Failed() then reports.
    bool Next(std::string *line);

    bool Failed() const { return m_lines.Failed(); }
    int ErrorNumber() const { return m_lines.ErrorNumber(); }

private:
    bool Classify(std::string *line);
    bool ReplayTail(std::string *line);

    shp::LineReader m_lines;
    std::string m_held; // a line ending in bytes 26, held back
    std::vector<std::pair<size_t, uint64_t>> m_tail; // lines after it: (bytes 26, repeats)
    size_t m_replay = 0; // next entry of m_tail to give out
    bool m_replaying = false; // m_tail is being given out
    std::string m_resume; // the line that showed the data goes on
    bool m_haveResume = false;
    bool m_ended = false;
};

} // namespace folioweb
