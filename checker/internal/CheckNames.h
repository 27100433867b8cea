#pragma once

// The names of a help file as the check looks them up: every name with its
// letter case folded, in a table of its own that holds the folded bytes
// (their first kKeptBytes), so that looking up a link target reads only
// this table and not the lines (a longer name is compared with its line
// once its first bytes match). Internal to the checker.

#include "LargeArray.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shp {

class TCheckNames
{
public:
    // The names of lines: eqs[i] is the position of the first "=" of
    // lines[i], or npos for a line without a name. The lines must outlive
    // the table. hashes, where not null, holds Hash of every line's name
    // (NameIndex::LineHash, taken as the lines were read): the names are
    // then not hashed again.
    TCheckNames(std::span<const std::string_view> lines, const TLargeArray<size_t> &eqs,
        const uint32_t *hashes = nullptr);

    // The first line whose name equals the name of lines[line] with letter
    // case folded (TopicTable::FindName); -1 for a line without a name.
    int FirstOfLine(size_t line) const { return m_firstOf[line]; }

    // The line whose text the viewer shows for the name (ShownLineOf): the
    // first line of the name when its text is neither empty nor only two
    // double quotes; -1 otherwise.
    int Shown(std::string_view name) const;

    // The same, for many names at a time: Hash of each, Prefetch of each
    // hash, then PrefetchBytes of each, then Shown of each; the memory of
    // the look-ups is then fetched together instead of one after the other.
    static uint32_t Hash(std::string_view name);
    void Prefetch(uint32_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }
    void PrefetchBytes(uint32_t hash) const
    {
        const TEntry &e = m_slots[hash & m_mask];
        if (e.first >= 0 && e.kept != kNoneKept)
            __builtin_prefetch(m_bytes.data() + e.kept);
    }
    int Shown(std::string_view name, uint32_t hash) const;

private:
    static constexpr size_t kKeptBytes = 24;

    // One slot: 16 bytes, so that the table of a large file stays small.
    struct TEntry
    {
        uint32_t hash;
        int32_t first; // -1: an empty slot
        uint32_t length; // of the name, up to kLongest; the top bit: the text is shown
        uint32_t kept; // offset of the folded bytes in m_bytes; kNoneKept: none kept
    };
    static constexpr uint32_t kShownBit = 0x80000000u;
    static constexpr uint32_t kLongest = 0x7FFFFFFFu;
    static constexpr uint32_t kNoneKept = 0xFFFFFFFFu;

    const TEntry *Find(std::string_view name, uint32_t hash) const;

    std::span<const std::string_view> m_lines;
    TLargeArray<TEntry> m_slots; // a power of two in size
    size_t m_mask = 0; // the size less one
    TLargeArray<int32_t> m_firstOf; // by line
    TLargeArray<char> m_bytes; // the first kKeptBytes folded bytes of every name, one after the
                               // other
    size_t m_bytesUsed = 0;
};

} // namespace shp
