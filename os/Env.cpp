/*
 * Splits paths at their last slash, by text alone, and serves bytes already in memory in chunks.
 */
#include "Env.h"

#include <algorithm>
#include <cstring>

namespace shp {

std::string FolderOf(const std::string &path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string &path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int MemoryReadableFile::Read(char *buffer, size_t size, size_t *got)
{
    // Once m_pos reaches the end this is 0, which tells the caller the data is over. m_pos never
    // passes the size, so the subtraction cannot wrap.
    const size_t n = std::min(size, m_bytes.size() - m_pos);
    std::memcpy(buffer, m_bytes.data() + m_pos, n);
    m_pos += n;
    *got = n;
    return 0;
}

int MemoryReadableFile::Stat(FileInfo *info)
{
    *info = FileInfo();
    info->kind = FileKind::Regular;
    info->size = m_bytes.size();
    return 0;
}

} // namespace shp
