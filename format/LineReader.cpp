#include "LineReader.h"

#include <cstring>

namespace shp {

LineReader::LineReader(ReadableFile &file, size_t chunkSize)
    : m_file(file)
    , m_buffer(chunkSize < 16 ? 16 : chunkSize)
{
}

bool LineReader::Fill()
{
    m_pos = 0;
    m_end = 0;
    m_nextCr = kUnknown;
    m_nextLf = kUnknown;
    if (m_eof)
        return false;
    size_t got = 0;
    if (const int error = m_file.Read(m_buffer.data(), m_buffer.size(), &got)) {
        m_error = error;
        m_eof = true;
        return false;
    }
    if (got == 0) {
        m_eof = true;
        return false;
    }
    m_end = got;
    return true;
}

bool LineReader::Next(std::string *line)
{
    line->clear();
    if (m_pos == m_end && !Fill())
        return false;
    if (m_skipLf) {
        m_skipLf = false;
        if (m_buffer[m_pos] == '\n') {
            ++m_pos;
            if (m_pos == m_end && !Fill())
                return false;
        }
    }
    for (;;) {
        const size_t cr = Find('\r', &m_nextCr);
        const size_t lf = Find('\n', &m_nextLf);
        const size_t stop = cr < lf ? cr : lf;
        if (stop < m_end) {
            line->append(m_buffer.data() + m_pos, stop - m_pos);
            m_pos = stop + 1;
            if (m_buffer[stop] == '\r') {
                if (m_pos < m_end) {
                    if (m_buffer[m_pos] == '\n')
                        ++m_pos;
                } else {
                    m_skipLf = true;
                }
            }
            return true;
        }
        line->append(m_buffer.data() + m_pos, m_end - m_pos);
        m_pos = m_end;
        if (!Fill())
            return true; // a last line without a line end
    }
}

size_t LineReader::Find(char c, size_t *cache)
{
    if (*cache == kUnknown || *cache < m_pos) {
        const void *hit = std::memchr(m_buffer.data() + m_pos, c, m_end - m_pos);
        *cache
            = hit ? static_cast<size_t>(static_cast<const char *>(hit) - m_buffer.data()) : m_end;
    }
    return *cache;
}

} // namespace shp
