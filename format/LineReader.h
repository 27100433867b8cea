#pragma once

#include "Env.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shp {

// Reads a help file line by line in chunks, by the line-end rules of the
// help file: CR LF, a lone CR and a lone LF each end a line; a last line
// without a line end is a line as well; the line end at the end of the file
// adds no empty line; LF CR is two line ends (it encloses an empty line).
// Every other byte, NUL included, belongs to the line unchanged.
class LineReader
{
public:
    // Reads from an open file (or bytes in memory, MemoryReadableFile),
    // which must outlive the reader.
    explicit LineReader(ReadableFile &file, size_t chunkSize = 1 << 20);
    // Reads bytes held in memory, which must outlive the reader: every line
    // (Next with a view) is a view into them, never copied.
    explicit LineReader(std::string_view bytes);
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    // The next line into *line (without its line end). False at the end of
    // the data or on a read error, which Failed() then reports.
    bool Next(std::string *line);
    // The same as a view of the reader's own bytes, valid up to the next
    // call: a line within one chunk is not copied.
    bool Next(std::string_view *line);
    // The same for a reader that needs a line only up to its first byte c:
    // a line that runs across chunks ends after its first c (the rest of it
    // is passed over, never put together); any other line is whole.
    bool NextHead(char c, std::string_view *head);

    // True when reading failed; ErrorNumber() then holds the errno value.
    bool Failed() const { return m_error != 0; }
    int ErrorNumber() const { return m_error; }

private:
    bool Fill();
    bool Read(std::string_view *line, int cut);
    size_t Find(char c, size_t *cache);
    size_t LineEnd();

    static constexpr size_t kUnknown = static_cast<size_t>(-1);

    ReadableFile *m_file; // null: the bytes are all in m_data from the start
    std::unique_ptr<char[]> m_buffer; // m_size bytes, where read from a file
    const char *m_data; // the chunk: m_buffer, or the bytes held in memory
    size_t m_size;
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_eof = false;
    bool m_skipLf = false; // a CR ended the last line; an LF right after it belongs to it
    int m_error = 0;
    size_t m_nextCr = kUnknown; // position of the next CR in the buffer (m_end: none)
    size_t m_nextLf = kUnknown; // position of the next LF in the buffer (m_end: none)
    std::string m_carry; // a line that runs across chunks, put together
};

} // namespace shp
