#include "FileLines.h"

#include "LineReader.h"
#include "NameIndex.h"
#include "TwoThreads.h"
#include "UserError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace shp {

namespace {

// Where the second half of bytes begins for two threads: the start of the
// first line after the line end at or after the middle (a CR LF taken
// whole); the size where no line end follows.
size_t SecondHalf(std::string_view bytes)
{
    for (size_t k = bytes.size() / 2; k < bytes.size(); ++k) {
        if (bytes[k] == '\n')
            return k + 1; // (an LF right after a CR before the middle ends that line)
        if (bytes[k] == '\r')
            return k + 1 < bytes.size() && bytes[k + 1] == '\n' ? k + 2 : k + 1;
    }
    return bytes.size();
}

// The lines of bytes, as views, and the hash of each one's name.
void SplitPart(
    std::string_view bytes, TLargeList<std::string_view> &lines, TLargeList<uint32_t> &hashes)
{
    LineReader reader(bytes);
    std::string_view line;
    while (reader.Next(&line)) {
        lines.push_back(line);
        hashes.push_back(NameIndex::LineHash(line));
    }
}

// Reads the bytes from..to of file into bytes (at the same offsets); how
// many it got (fewer at the end of the data); an errno value in *error.
size_t ReadRange(ReadableFile &file, char *bytes, size_t from, size_t to, int *error)
{
    size_t at = from;
    while (at < to) {
        size_t got = 0;
        if (const int e = file.ReadAt(at, bytes + at, to - at, &got)) {
            *error = e;
            break;
        }
        if (got == 0)
            break;
        at += got;
    }
    return at - from;
}

// Reads the first size bytes of file into bytes, the second half on a
// thread of its own; how many it got (fewer where the file shrank
// meanwhile). False (and nothing read) where the file is not read at
// offsets; throws cannotOpen where reading fails.
bool ReadInHalves(
    ReadableFile &file, char *bytes, size_t size, size_t *used, const std::string &cannotOpen)
{
    int error = 0;
    const size_t probe = std::min<size_t>(size, 1 << 16);
    size_t got = 0;
    if (const int e = file.ReadAt(0, bytes, probe, &got); e == ESPIPE)
        return false;
    else if (e != 0)
        throw UserError(cannotOpen);
    const size_t half = size / 2;
    size_t gotFirst = 0, gotSecond = 0;
    int errorSecond = 0;
    RunOnTwoThreads([&] { gotFirst = got + ReadRange(file, bytes, got, half, &error); },
        [&] { gotSecond = ReadRange(file, bytes, half, size, &errorSecond); });
    if (error || errorSecond)
        throw UserError(cannotOpen);
    *used = gotFirst < half ? gotFirst : half + gotSecond;
    return true;
}

} // namespace

void FileLines::Load(const std::string &path, Env &env)
{
    const std::string cannotOpen = MessageWith(Msg::CannotOpen, path);
    std::unique_ptr<ReadableFile> file;
    if (env.OpenRead(path, &file) != 0)
        throw UserError(cannotOpen);
    FileInfo info;
    const bool sized = file->Stat(&info) == 0 && info.kind == FileKind::Regular;
    // The whole file and one byte more, so that its end is seen in one
    // read; room doubles where the file is longer (or no regular file).
    size_t room = sized ? static_cast<size_t>(info.size) + 1 : size_t(1) << 20;
    LargeBlock bytes(room);
    size_t used = 0;
    // A large file is read in two halves at once, where it can be read at
    // offsets; then on from its end (a file that grew meanwhile).
    const bool atOffsets = sized && room - 1 >= kTwoThreadsFrom
        && ReadInHalves(*file, static_cast<char *>(bytes.Data()), room - 1, &used, cannotOpen);
    for (;;) {
        if (used == room) {
            LargeBlock larger(room * 2);
            std::memcpy(larger.Data(), bytes.Data(), used);
            bytes = std::move(larger);
            room *= 2;
        }
        char *const to = static_cast<char *>(bytes.Data()) + used;
        size_t got = 0;
        if ((atOffsets ? file->ReadAt(used, to, room - used, &got)
                       : file->Read(to, room - used, &got))
            != 0)
            throw UserError(cannotOpen);
        if (got == 0)
            break;
        used += got;
    }
    m_bytes = std::move(bytes);
    m_size = used;
    Split(kTwoThreadsFrom);
}

void FileLines::LoadBytes(std::string_view bytes, size_t twoThreadsFrom)
{
    LargeBlock copy(bytes.size() + 1);
    std::memcpy(copy.Data(), bytes.data(), bytes.size());
    m_bytes = std::move(copy);
    m_size = bytes.size();
    Split(twoThreadsFrom);
}

void FileLines::Split(size_t twoThreadsFrom)
{
    const std::string_view all(static_cast<const char *>(m_bytes.Data()), m_size);
    const size_t half = all.size() >= twoThreadsFrom ? SecondHalf(all) : all.size();
    TLargeList<std::string_view> lines[2];
    TLargeList<uint32_t> hashes[2];
    const auto firstHalf = [&] { SplitPart(all.substr(0, half), lines[0], hashes[0]); };
    if (half < all.size())
        RunOnTwoThreads(firstHalf, [&] { SplitPart(all.substr(half), lines[1], hashes[1]); });
    else
        firstHalf();

    const size_t count = lines[0].size() + lines[1].size();
    m_lines = TLargeArray<std::string_view>(count);
    m_hashes = TLargeArray<uint32_t>(count);
    size_t at = 0;
    for (int part = 0; part < 2; ++part)
        for (size_t i = 0; i < lines[part].size(); ++i, ++at) {
            m_lines[at] = lines[part][i];
            m_hashes[at] = hashes[part][i];
        }
}

} // namespace shp
