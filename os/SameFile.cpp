#include "SameFile.h"

#include <vector>

namespace shp {

namespace {

// Removes "." and ".." components and doubled slashes from an absolute path.
std::string Normalized(const std::string &path)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string part = path.substr(at, slash - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    std::string out;
    for (const std::string &part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

// The path with its links resolved as far as the files exist: the deepest
// existing folder is resolved by the kernel, the rest kept as written.
std::string Resolved(const std::string &path, Env &env)
{
    std::string existing = path;
    std::string rest;
    for (int depth = 0; depth < 256; ++depth) {
        std::string final;
        if (env.FinalPath(existing, &final) == 0)
            return Normalized(final + rest);
        const std::string folder = FolderOf(existing);
        if (folder == existing)
            break;
        rest = "/" + BaseNameOf(existing) + rest;
        existing = folder;
    }
    return Normalized(path);
}

} // namespace

bool IsSameFile(const std::string &a, const std::string &b, Env &env)
{
    if (a.empty() || b.empty())
        return false;
    FileInfo ia;
    FileInfo ib;
    if (env.Stat(a, &ia) == 0 && env.Stat(b, &ib) == 0 && ia.kind != FileKind::Missing
        && ib.kind != FileKind::Missing)
        return ia.device == ib.device && ia.inode == ib.inode;
    return Resolved(a, env) == Resolved(b, env);
}

} // namespace shp
