#include "SameFile.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

// The absolute path with ".", ".." and the symbolic links of its existing
// part resolved; false when that fails.
bool Resolved(const std::string &path, std::filesystem::path *out)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        return false;
    *out = std::filesystem::weakly_canonical(absolute, ec).lexically_normal();
    return !ec;
}

} // namespace

bool IsSameFile(const std::string &a, const std::string &b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat sa;
    struct stat sb;
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Relative paths are taken from the current folder first, so that
    // "h.shp" and "./h.shp" compare equal even when neither exists.
    std::filesystem::path ra;
    std::filesystem::path rb;
    return Resolved(a, &ra) && Resolved(b, &rb) && ra == rb;
}
