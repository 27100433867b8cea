#include "SameFile.h"

#include <filesystem>
#include <sys/stat.h>

bool IsSameFile(const std::string &a, const std::string &b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat sa;
    struct stat sb;
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ea;
    std::error_code eb;
    const std::filesystem::path ra = std::filesystem::weakly_canonical(a, ea);
    const std::filesystem::path rb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ra == rb;
}
