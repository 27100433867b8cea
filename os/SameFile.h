#pragma once

#include "Env.h"

#include <string>

namespace shp {

// True when the two paths name the same file: the same device and inode for
// files that exist (another spelling, a symbolic or a hard link), or the
// same path once ".", ".." and symbolic links are resolved. Empty paths
// name no file.
bool IsSameFile(const std::string &a, const std::string &b, Env &env);

} // namespace shp
