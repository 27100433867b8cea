#include "LineReader.h"

#include <cstring>

namespace shp {

LineReader::LineReader(ReadableFile &file, size_t chunkSize)
    : m_file(&file)
    , m_buffer(std::make_unique_for_overwrite<char[]>(chunkSize < 16 ? 16 : chunkSize))
    , m_data(m_buffer.get())
    , m_size(chunkSize < 16 ? 16 : chunkSize)
{
}

LineReader::LineReader(std::string_view bytes)
    : m_file(nullptr)
    , m_data(bytes.data())
    , m_size(bytes.size())
    , m_end(bytes.size())
    , m_eof(true)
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
    if (const int error = m_file->Read(m_buffer.get(), m_size, &got)) {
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
    std::string_view view;
    const bool got = Next(&view);
    if (!view.empty() && view.data() == m_carry.data())
        line->swap(m_carry); // no second copy of a long line
    else
        line->assign(view);
    return got;
}

bool LineReader::Next(std::string_view *line)
{
    return Read(line, -1);
}

bool LineReader::NextHead(char c, std::string_view *head)
{
    return Read(head, static_cast<unsigned char>(c));
}

// The next line; where it runs across chunks, only up to the byte cut
// (-1: whole).
bool LineReader::Read(std::string_view *line, int cut)
{
    *line = {};
    m_carry.clear();
    if (m_pos == m_end && !Fill())
        return false;
    if (m_skipLf) {
        m_skipLf = false;
        if (m_data[m_pos] == '\n') {
            ++m_pos;
            if (m_pos == m_end && !Fill())
                return false;
        }
    }
    bool carried = false; // the line began in an earlier chunk
    bool cutOff = false; // m_carry holds all that is wanted of it
    for (;;) {
        const size_t stop = LineEnd();
        if (stop < m_end) {
            const char *begin = m_data + m_pos;
            if (carried) {
                if (!cutOff)
                    m_carry.append(begin, stop - m_pos);
                *line = m_carry;
            } else {
                *line = std::string_view(begin, stop - m_pos);
            }
            m_pos = stop + 1;
            if (m_data[stop] == '\r') {
                if (m_pos < m_end) {
                    if (m_data[m_pos] == '\n')
                        ++m_pos;
                } else {
                    m_skipLf = true;
                }
            }
            return true;
        }
        if (!m_file) { // bytes in memory: the last line, without a line end
            *line = std::string_view(m_data + m_pos, m_end - m_pos);
            m_pos = m_end;
            return true;
        }
        if (cut >= 0 && !cutOff) {
            const char *begin = m_data + m_pos;
            if (const void *hit = std::memchr(begin, cut, m_end - m_pos)) {
                m_carry.append(begin, static_cast<const char *>(hit) + 1);
                cutOff = true;
            }
        }
        if (!cutOff)
            m_carry.append(m_data + m_pos, m_end - m_pos);
        carried = true;
        m_pos = m_end;
        if (!Fill()) {
            *line = m_carry;
            return true; // a last line without a line end
        }
    }
}

// The first CR or LF from m_pos on (m_end: none). Lines are often short:
// the first bytes are looked at here, the rest by memchr.
size_t LineReader::LineEnd()
{
    const char *d = m_data;
    const size_t near = m_end - m_pos < 16 ? m_end : m_pos + 16;
    for (size_t i = m_pos; i < near; ++i)
        if (d[i] == '\r' || d[i] == '\n')
            return i;
    const size_t cr = Find('\r', &m_nextCr);
    const size_t lf = Find('\n', &m_nextLf);
    return cr < lf ? cr : lf;
}

size_t LineReader::Find(char c, size_t *cache)
{
    if (*cache == kUnknown || *cache < m_pos) {
        const void *hit = std::memchr(m_data + m_pos, c, m_end - m_pos);
        *cache = hit ? static_cast<size_t>(static_cast<const char *>(hit) - m_data) : m_end;
    }
    return *cache;
}

} // namespace shp
