/*
 * Finds the first line carrying a name by probing a hash table whose slots point back into the
 * caller's lines. Find, Add and Remove go through SlotOf, which settles equal hashes by reading
 * the line a slot names, so the slots must fit the vector passed in at that moment. The
 * notifications keep them fitting by shifting, counting and seeking successors in the order each
 * change needs. Build uses the hashes from Prepare when their number fits, and otherwise reads
 * every line.
 */
#include "NameIndex.h"

#include "Cp1252.h"

#include <array>

namespace shp {

namespace {

// The name of a line, and whether the line has one (holds "=").
bool NameOf(std::string_view line, std::string_view *name)
{
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    *name = line.substr(0, eq);
    return true;
}

bool SameFolded(std::string_view a, std::string_view b)
{
    // Folding works byte for byte, so names of different length cannot match.
    if (a.size() != b.size())
        return false;
    const auto &fold = Cp1252::FoldTable();
    for (size_t i = 0; i < a.size(); ++i)
        if (fold[static_cast<unsigned char>(a[i])] != fold[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

// The first line at or after from, before to, that carries name; to when none.
size_t FirstCarrying(
    const std::vector<std::string> &lines, std::string_view name, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        std::string_view other;
        if (NameOf(lines[i], &other) && SameFolded(other, name))
            return i;
    }
    return to;
}

} // namespace

uint32_t NameIndex::Hash(std::string_view name)
{
    // FNV-1a over the folded bytes.
    const auto &fold = Cp1252::FoldTable();
    uint64_t h = 1469598103934665603ull;
    for (char c : name) {
        // char may be signed; the cast keeps bytes from 0x80 up from becoming a negative table
        // index.
        h ^= fold[static_cast<unsigned char>(c)];
        h *= 1099511628211ull;
    }
    return static_cast<uint32_t>(h ^ (h >> 32));
}

uint32_t NameIndex::LineHash(std::string_view line)
{
    std::string_view name;
    return NameOf(line, &name) ? Hash(name) : 0;
}

void NameIndex::Prepare(std::vector<uint32_t> hashes)
{
    m_prepared = std::move(hashes);
}

void NameIndex::Build(const std::vector<std::string> &lines)
{
    std::vector<uint32_t> hashes;
    // Taken out first, because Drop empties m_prepared as well.
    hashes.swap(m_prepared);
    Drop();
    size_t size = 16;
    // Leaves room for four names beyond one per line under Insert's three-quarters limit, so Build
    // itself does not reach Grow: 8 lines fit 16 slots (48 against 48), 9 lines need 32.
    while (size * 3 < lines.size() * 4 + 16)
        size *= 2;
    m_slots.assign(size, Slot { 0, kEmpty, 0 });
    m_built = true;
    // The number is all that is compared here; that the hashes belong to these lines rests on
    // Forget and Drop clearing them at a change.
    if (hashes.size() == lines.size()) {
        for (size_t i = 0; i < lines.size(); ++i)
            AddHashed(lines, static_cast<int>(i), hashes[i]);
        return;
    }
    for (size_t i = 0; i < lines.size(); ++i)
        Add(lines, static_cast<int>(i));
}

void NameIndex::Drop()
{
    std::vector<Slot>().swap(m_slots);
    std::vector<uint32_t>().swap(m_prepared);
    m_used = 0;
    m_built = false;
}

long NameIndex::SlotOf(
    const std::vector<std::string> &lines, std::string_view name, uint32_t hash) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    // The loop ends because Insert keeps at least a quarter of the slots empty. A gone slot must
    // not end it, since a name placed while that slot was live may lie behind it.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &s = m_slots[i];
        if (s.first == kEmpty)
            return -1;
        if (s.first >= 0 && s.hash == hash) {
            std::string_view other;
            if (NameOf(lines[static_cast<size_t>(s.first)], &other) && SameFolded(other, name))
                return static_cast<long>(i);
        }
    }
}

int NameIndex::Find(const std::vector<std::string> &lines, std::string_view name) const
{
    const long s = SlotOf(lines, name, Hash(name));
    return s < 0 ? -1 : m_slots[static_cast<size_t>(s)].first;
}

void NameIndex::Grow()
{
    size_t live = 0;
    for (const Slot &s : m_slots)
        live += s.first >= 0;
    size_t size = 16;
    // With 12 live names in 16 slots this gives 64 (13 * 8 = 104 is more than 96); with 5 live and
    // 7 gone it stays at 16 and merely sheds the gone ones.
    while (size * 3 < (live + 1) * 8) // room for twice as many before the next growth
        size *= 2;
    std::vector<Slot> old(size, Slot { 0, kEmpty, 0 });
    old.swap(m_slots);
    const size_t mask = size - 1;
    for (const Slot &s : old) {
        if (s.first < 0)
            continue;
        // The names are distinct already, so the stored hash is enough and no line is read.
        size_t i = s.hash & mask;
        while (m_slots[i].first != kEmpty)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
    m_used = live;
}

void NameIndex::Add(const std::vector<std::string> &lines, int index)
{
    std::string_view name;
    if (!NameOf(lines[static_cast<size_t>(index)], &name))
        return;
    const uint32_t hash = Hash(name);
    const long found = SlotOf(lines, name, hash);
    if (found >= 0) {
        Slot &s = m_slots[static_cast<size_t>(found)];
        ++s.count;
        if (index < s.first)
            s.first = index;
        return;
    }
    Insert(hash, index);
}

void NameIndex::AddHashed(const std::vector<std::string> &lines, int index, uint32_t hash)
{
    // Only a slot of the same hash needs the names compared.
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask; hash != 0 && m_slots[i].first != kEmpty; i = (i + 1) & mask) {
        // Setting hash to 0 both ends the loop and sends the line to Add, which compares names.
        if (m_slots[i].first >= 0 && m_slots[i].hash == hash)
            hash = 0;
    }
    if (hash == 0) {
        Add(lines, index); // no name, or one that may be there already
        return;
    }
    Insert(hash, index);
}

void NameIndex::Insert(uint32_t hash, int index)
{
    if ((m_used + 1) * 4 > m_slots.size() * 3)
        Grow();
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    // Stops at a gone slot too; that one is already counted in m_used, so only an empty one raises
    // it.
    while (m_slots[i].first >= 0)
        i = (i + 1) & mask;
    if (m_slots[i].first == kEmpty)
        ++m_used;
    m_slots[i] = Slot { hash, index, 1 };
}

void NameIndex::Remove(const std::vector<std::string> &lines, int index)
{
    std::string_view name;
    if (!NameOf(lines[static_cast<size_t>(index)], &name))
        return;
    const long found = SlotOf(lines, name, Hash(name));
    if (found < 0)
        return; // cannot happen while the index follows every change
    Slot &s = m_slots[static_cast<size_t>(found)];
    if (--s.count == 0) {
        s.first = kGone;
        return;
    }
    if (s.first == index) // the next line of the name takes over
        s.first = static_cast<int32_t>(
            FirstCarrying(lines, name, static_cast<size_t>(index) + 1, lines.size()));
}

void NameIndex::Forget()
{
    if (!m_prepared.empty())
        std::vector<uint32_t>().swap(m_prepared);
}

void NameIndex::Shift(int from, int delta)
{
    // The markers kEmpty and kGone are negative, so they stay as they are for a from of 0 or more.
    for (Slot &s : m_slots)
        if (s.first >= from)
            s.first += delta;
}

void NameIndex::LineInserted(const std::vector<std::string> &lines, int index)
{
    if (!m_built) {
        Forget();
        return;
    }
    // Must come before Add, which reads lines through the slots. If a name first at 5 is inserted
    // again at 5, its slot moves to 6, then Add sets it back to 5 with one more in count.
    Shift(index, +1);
    Add(lines, index);
}

void NameIndex::LineDeleting(const std::vector<std::string> &lines, int index)
{
    Forget();
    if (m_built)
        Remove(lines, index); // a successor found after index moves up with the shift below
}

void NameIndex::LineDeleted(int index)
{
    if (m_built)
        Shift(index + 1, -1);
}

void NameIndex::LineReplacing(const std::vector<std::string> &lines, int index)
{
    Forget();
    if (m_built)
        Remove(lines, index);
}

void NameIndex::LineReplaced(const std::vector<std::string> &lines, int index)
{
    if (m_built)
        Add(lines, index);
}

void NameIndex::LinesExchanging(const std::vector<std::string> &lines, int a, int b)
{
    Forget();
    if (!m_built || a == b)
        return;
    if (a > b)
        std::swap(a, b);
    std::string_view upper, lower; // the names at a and at b
    const bool namedUpper = NameOf(lines[static_cast<size_t>(a)], &upper);
    const bool namedLower = NameOf(lines[static_cast<size_t>(b)], &lower);
    // An exchange changes no count, and with equal names or no names no first line either.
    if (namedUpper == namedLower && (!namedUpper || SameFolded(upper, lower)))
        return;
    // Both slots are found while the lines still are where the slots say.
    const long upperSlot = namedUpper ? SlotOf(lines, upper, Hash(upper)) : -1;
    const long lowerSlot = namedLower ? SlotOf(lines, lower, Hash(lower)) : -1;
    if (lowerSlot >= 0) { // moves up from b to a: it may come first now
        Slot &s = m_slots[static_cast<size_t>(lowerSlot)];
        if (a < s.first)
            s.first = a;
    }
    if (upperSlot >= 0) { // moves down from a to b: when it came first, a line between may now
        Slot &s = m_slots[static_cast<size_t>(upperSlot)];
        // With a = 2, b = 7 and the name also at 5, first becomes 5; with none between,
        // FirstCarrying returns its limit 7, where the line is going.
        if (s.first == a)
            s.first = static_cast<int32_t>(
                FirstCarrying(lines, upper, static_cast<size_t>(a) + 1, static_cast<size_t>(b)));
    }
}

} // namespace shp
