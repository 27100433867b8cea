#include "NameIndex.h"

#include "Cp1252.h"

#include <array>
#include <cstdint>

namespace {

// FoldCase of every byte, looked up instead of computed in the hot loops.
const std::array<unsigned char, 256> &FoldTable()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t {};
        for (int b = 0; b < 256; ++b)
            t[static_cast<size_t>(b)] = Cp1252::FoldCase(static_cast<unsigned char>(b));
        return t;
    }();
    return table;
}

// The name of a line, and whether the line has one (holds "=").
bool NameOf(std::string_view line, std::string_view *name)
{
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    *name = line.substr(0, eq);
    return true;
}

} // namespace

size_t NameIndex::FoldedHash::operator()(std::string_view name) const
{
    // FNV-1a over the folded bytes.
    const auto &fold = FoldTable();
    uint64_t h = 1469598103934665603ull;
    for (char c : name) {
        h ^= fold[static_cast<unsigned char>(c)];
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h ^ (h >> 29));
}

bool NameIndex::FoldedEqual::operator()(std::string_view a, std::string_view b) const
{
    if (a.size() != b.size())
        return false;
    const auto &fold = FoldTable();
    for (size_t i = 0; i < a.size(); ++i)
        if (fold[static_cast<unsigned char>(a[i])] != fold[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

void NameIndex::Build(const std::vector<std::string> &lines)
{
    m_map.clear();
    m_map.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        Add(lines[i], static_cast<int>(i));
    m_built = true;
}

void NameIndex::Drop()
{
    Map().swap(m_map);
    m_built = false;
}

int NameIndex::Find(std::string_view name) const
{
    auto it = m_map.find(name);
    return it == m_map.end() ? -1 : it->second.first;
}

void NameIndex::Add(std::string_view line, int index)
{
    std::string_view name;
    if (!NameOf(line, &name))
        return;
    auto it = m_map.find(name);
    if (it == m_map.end()) {
        m_map.emplace(std::string(name), Entry { index, 1 });
        return;
    }
    ++it->second.count;
    if (index < it->second.first)
        it->second.first = index;
}

void NameIndex::Remove(const std::vector<std::string> &lines, std::string_view oldLine, int index)
{
    std::string_view name;
    if (!NameOf(oldLine, &name))
        return;
    auto it = m_map.find(name);
    if (it == m_map.end())
        return; // cannot happen while the index follows every change
    if (--it->second.count == 0) {
        m_map.erase(it);
        return;
    }
    if (it->second.first != index)
        return;
    // The first line went: the next one carrying the name comes after it.
    const FoldedEqual same;
    for (size_t i = static_cast<size_t>(index); i < lines.size(); ++i) {
        std::string_view other;
        if (NameOf(lines[i], &other) && same(other, name)) {
            it->second.first = static_cast<int>(i);
            return;
        }
    }
}

void NameIndex::Shift(int from, int delta)
{
    for (auto &[name, entry] : m_map)
        if (entry.first >= from)
            entry.first += delta;
}

void NameIndex::LineInserted(const std::vector<std::string> &lines, int index)
{
    if (!m_built)
        return;
    Shift(index, +1);
    Add(lines[static_cast<size_t>(index)], index);
}

void NameIndex::LineDeleted(const std::vector<std::string> &lines, int index, std::string_view oldLine)
{
    if (!m_built)
        return;
    // The deleted line's own entry is settled first, while no first line
    // after it has moved yet; its successor is then searched in the lines
    // as they are now, where it sits one place earlier.
    std::string_view name;
    const bool named = NameOf(oldLine, &name);
    if (named) {
        auto it = m_map.find(name);
        if (it != m_map.end() && --it->second.count == 0) {
            m_map.erase(it);
        } else if (it != m_map.end() && it->second.first == index) {
            it->second.first = -1; // searched below, after the shift
        }
    }
    Shift(index + 1, -1);
    if (!named)
        return;
    auto it = m_map.find(name);
    if (it == m_map.end() || it->second.first != -1)
        return;
    const FoldedEqual same;
    for (size_t i = static_cast<size_t>(index); i < lines.size(); ++i) {
        std::string_view other;
        if (NameOf(lines[i], &other) && same(other, name)) {
            it->second.first = static_cast<int>(i);
            return;
        }
    }
}

void NameIndex::LineReplaced(const std::vector<std::string> &lines, int index, std::string_view oldLine)
{
    if (!m_built)
        return;
    const std::string &line = lines[static_cast<size_t>(index)];
    std::string_view oldName, newName;
    const bool hadName = NameOf(oldLine, &oldName);
    const bool hasName = NameOf(line, &newName);
    if (hadName == hasName && (!hadName || FoldedEqual()(oldName, newName)))
        return; // same entry, same place
    // The new name first: Remove may search the lines, where this line
    // already carries it.
    Add(line, index);
    Remove(lines, oldLine, index);
}

void NameIndex::LinesExchanged(const std::vector<std::string> &lines, int a, int b)
{
    if (!m_built || a == b)
        return;
    if (a > b)
        std::swap(a, b);
    // Now lines[a] carries what was at b, lines[b] what was at a.
    std::string_view wasAtA, wasAtB;
    const bool namedA = NameOf(lines[static_cast<size_t>(b)], &wasAtA);
    const bool namedB = NameOf(lines[static_cast<size_t>(a)], &wasAtB);
    const FoldedEqual same;
    if (namedA == namedB && (!namedA || same(wasAtA, wasAtB)))
        return;
    if (namedB) { // moved up from b to a: it may now come first
        Entry &entry = m_map.find(wasAtB)->second;
        if (a < entry.first)
            entry.first = a;
    }
    if (namedA) { // moved down from a to b: when it came first, the next one may be earlier than b
        Entry &entry = m_map.find(wasAtA)->second;
        if (entry.first == a) {
            for (size_t i = static_cast<size_t>(a) + 1; i <= static_cast<size_t>(b); ++i) {
                std::string_view other;
                if (NameOf(lines[i], &other) && same(other, wasAtA)) {
                    entry.first = static_cast<int>(i);
                    break;
                }
            }
        }
    }
}
