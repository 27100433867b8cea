/*
 * Finds the first line that carries a given name, comparing bytes through the Cp1252 fold table,
 * and tells whether that line has text to show. The constructor enters each distinct name once
 * into an open-addressing hash table and notes for each line the first line of its name. Lookups
 * hash the name and probe the finished table through Find, which the constructor also uses to
 * detect repeats. Longer names are compared against the lines themselves, so the text behind those
 * views must outlive the object.
 */
#include "CheckNames.h"

#include "Cp1252.h"

#include <algorithm>
#include <array>

namespace shp {

namespace {

// FNV-1a over the folded bytes.
uint32_t FoldedHash(std::string_view name, const std::array<unsigned char, 256> &fold)
{
    uint64_t h = 1469598103934665603ull;
    for (const char c : name) {
        h ^= fold[static_cast<unsigned char>(c)];
        h *= 1099511628211ull;
    }
    // Mixes the high half into the low one, since slots are picked from the low bits of the
    // result.
    return static_cast<uint32_t>(h ^ (h >> 32));
}

// Runs over the length of a only, so b must be at least as long; Find checks the line's size
// first.
bool SameFolded(std::string_view a, std::string_view b, const std::array<unsigned char, 256> &fold)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (fold[static_cast<unsigned char>(a[i])] != fold[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

// a folded equals folded, which is folded already.
bool FoldsTo(std::string_view a, const char *folded, const std::array<unsigned char, 256> &fold)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (fold[static_cast<unsigned char>(a[i])] != static_cast<unsigned char>(folded[i]))
            return false;
    return true;
}

// The text of a line is shown unless it is empty or only two double quotes.
bool TextShown(std::string_view text)
{
    // A lone quote is front and back at once, so it counts as not shown too.
    return !(text.empty() || (text.size() <= 2 && text.front() == '"' && text.back() == '"'));
}

} // namespace

// eqs[i] is the position of the "=" in line i, or npos for a line without a name. Values in
// prepared must equal what Hash gives for each line's name, or lookups by name would start probing
// at the wrong slot.
TCheckNames::TCheckNames(std::span<const std::string_view> lines, const TLargeArray<size_t> &eqs,
    const uint32_t *prepared)
    : m_lines(lines)
{
    const auto &fold = Cp1252::FoldTable();
    size_t named = 0;
    size_t keptBytes = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (eqs[i] != std::string::npos) {
            ++named;
            keptBytes += std::min(eqs[i], kKeptBytes);
        }
    // An upper bound: repeated names are counted here but store no bytes.
    m_bytes = TLargeArray<char>(keptBytes);
    size_t size = 16;
    // 100 names take the size from 16 to 256, as 128 * 2 is below 300 and 256 * 2 is not. The
    // power of two lets size - 1 serve as the mask, and the slots left free are what ends the
    // probing in Find.
    while (size * 2 < named * 3) // at most two thirds full
        size *= 2;
    m_slots = TLargeArray<TEntry>(size);
    for (size_t s = 0; s < size; ++s)
        m_slots[s] = TEntry { 0, -1, 0, kNoneKept };
    m_mask = size - 1;
    const size_t mask = m_mask;
    m_firstOf = TLargeArray<int32_t>(lines.size());
    // The hashes first, so that the slot of a name some lines ahead is
    // fetched while this one goes in.
    TLargeArray<uint32_t> computed;
    const uint32_t *hashes = nullptr;
    if (prepared) {
        hashes = prepared;
    } else {
        computed = TLargeArray<uint32_t>(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            if (eqs[i] != std::string::npos)
                computed[i] = FoldedHash(lines[i].substr(0, eqs[i]), fold);
        hashes = computed.data();
    }
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i + kAhead < lines.size()) {
            // The line some lines ahead: its slot, its name and the start of its text.
            Prefetch(hashes[i + kAhead]);
            const std::string_view ahead = lines[i + kAhead];
            __builtin_prefetch(ahead.data());
            if (eqs[i + kAhead] != std::string::npos)
                __builtin_prefetch(ahead.data() + eqs[i + kAhead]);
        }
        if (eqs[i] == std::string::npos) {
            m_firstOf[i] = -1;
            continue;
        }
        const std::string_view name = lines[i].substr(0, eqs[i]);
        const uint32_t hash = hashes[i];
        if (const TEntry *known = Find(name, hash)) {
            m_firstOf[i] = known->first; // a later line of a name: the first one stays
            continue;
        }
        size_t s = hash & mask;
        while (m_slots[s].first >= 0)
            s = (s + 1) & mask;
        TEntry &e = m_slots[s];
        e.hash = hash;
        e.first = static_cast<int32_t>(i);
        m_firstOf[i] = e.first;
        // Names longer than kLongest share one stored length, so Find can't rely on it alone for
        // them.
        e.length = static_cast<uint32_t>(std::min<size_t>(name.size(), kLongest));
        // Only the first line of a name decides this: after "A=", a later "A=x" still leaves A not
        // shown.
        if (TextShown(lines[i].substr(eqs[i] + 1)))
            e.length |= kShownBit;
        // Keeps every offset below kNoneKept. Once the room runs out, the entry stays at kNoneKept
        // and Find reads the whole name from its line.
        if (m_bytesUsed + kKeptBytes < kNoneKept) {
            e.kept = static_cast<uint32_t>(m_bytesUsed);
            for (const char c : name.substr(0, kKeptBytes))
                m_bytes[m_bytesUsed++] = static_cast<char>(fold[static_cast<unsigned char>(c)]);
        }
    }
}

const TCheckNames::TEntry *TCheckNames::Find(std::string_view name, uint32_t hash) const
{
    const auto &fold = Cp1252::FoldTable();
    const size_t mask = m_mask;
    const uint32_t length = static_cast<uint32_t>(std::min<size_t>(name.size(), kLongest));
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
        const TEntry &e = m_slots[s];
        // Entries are never removed, so a free slot proves that the name is absent.
        if (e.first < 0)
            return nullptr;
        if (e.hash != hash || (e.length & ~kShownBit) != length)
            continue;
        // The first bytes from the table, the rest (or all, where none are
        // kept) from the line itself.
        size_t kept = 0;
        if (e.kept != kNoneKept) {
            kept = std::min(name.size(), kKeptBytes);
            if (!FoldsTo(name.substr(0, kept), m_bytes.data() + e.kept, fold))
                continue;
        }
        if (kept < name.size()) {
            const std::string_view line = m_lines[static_cast<size_t>(e.first)];
            // The "=" right after the compared bytes proves that the line's name ends there, which
            // a capped length can't.
            if (line.size() <= name.size() || line[name.size()] != '='
                || !SameFolded(name.substr(kept), line.substr(kept), fold))
                continue;
        }
        return &e;
    }
}

int TCheckNames::Shown(std::string_view name) const
{
    return Shown(name, Hash(name));
}

uint32_t TCheckNames::Hash(std::string_view name)
{
    return FoldedHash(name, Cp1252::FoldTable());
}

int TCheckNames::Shown(std::string_view name, uint32_t hash) const
{
    const TEntry *e = Find(name, hash);
    // -1 stands for an unknown name as well as for one whose first line shows nothing.
    return e && (e->length & kShownBit) ? e->first : -1;
}

} // namespace shp
