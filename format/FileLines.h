#pragma once

#include "Env.h"
#include "LargeArray.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace shp {

// A help file read whole into one block of memory, with its lines as views
// into that block and the name hash of each line: for reading a large file
// once and quickly, without a string per line (the check). The lines are
// those a TopicTable loads from the same bytes (LineReader's rules). A
// large file is split into lines by two threads, each taking one half.
class FileLines
{
public:
    // From this many bytes on the lines are split by two threads.
    static constexpr size_t kTwoThreadsFrom = size_t(4) << 20;

    // Replaces the contents by the file's. Throws "Datei %s kann nicht
    // geöffnet werden" for a missing, unreadable or failing file or a
    // folder, as TopicTable::LoadFile. Reads through env.
    void Load(const std::string &path, Env &env);

    // The same for bytes held in memory (copied); twoThreadsFrom as above.
    void LoadBytes(std::string_view bytes, size_t twoThreadsFrom = kTwoThreadsFrom);

    std::span<const std::string_view> Lines() const { return { m_lines.data(), m_lines.size() }; }
    // NameIndex::LineHash of every line.
    std::span<const std::uint32_t> NameHashes() const
    {
        return { m_hashes.data(), m_hashes.size() };
    }

private:
    void Split(size_t twoThreadsFrom);

    LargeBlock m_bytes;
    size_t m_size = 0; // bytes of the file in m_bytes
    TLargeArray<std::string_view> m_lines;
    TLargeArray<std::uint32_t> m_hashes;
};

} // namespace shp
