#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shp {
class Env;
}

namespace marquill {

// The recovery file of the topic manager: the topic table with unsaved
// changes, the path of the help file it belongs to and the time it was
// written. Every line is stored with its length, so the table comes back
// byte for byte whatever it holds; a check sum over everything lets a
// truncated or damaged file be told from a good one. Plain C++.

struct TRecoveryHeader
{
    std::string helpFile; // path of the help file (bytes); empty: not yet saved anywhere
    int64_t savedAt = 0; // when the file was written, milliseconds since 1970 (UTC)
};

// Writes header and lines to path, replacing it only once the last byte is
// on disk (AtomicFileWriter). stop is read between lines: once it is true,
// the write is given up (false is returned, the old file stays).
// linesWritten, when given, runs once every line is written, before the file
// is synced and put in place: from then on lines is no longer read. Throws
// UserError when the file cannot be created or written.
bool WriteRecoveryFile(const std::string &path, const TRecoveryHeader &header,
    const std::vector<std::string> &lines, const std::atomic<bool> &stop, shp::Env &env,
    const std::function<void()> &linesWritten = {});

// Reads a recovery file through env. False, with header and lines
// untouched, for a file that is missing, unreadable, truncated or not a
// recovery file at all.
bool ReadRecoveryFile(const std::string &path, TRecoveryHeader *header,
    std::vector<std::string> *lines, shp::Env &env);

} // namespace marquill
