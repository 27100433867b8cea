#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The look-up index of a TopicTable: for every name, with letter case
// folded (Cp1252::FoldCase), the first line in file order that carries it,
// and how many lines carry it. Lines without "=" are not in it; a line that
// begins with "=" is, under the empty name.
//
// The index does not own the lines. The table tells it about every change
// right after making it, passing the lines as they are now; each call keeps
// the index exact. Until Build is called the index is empty and every
// notification is ignored, so a table that is never searched pays nothing.
//
// Costs: Find is one hash look-up of the name (no allocation). A change of
// one line costs O(1), plus a scan of the lines between the old and the new
// first line when a name is carried by several lines. Inserting or deleting
// a line shifts the later first lines: O(number of names).
class NameIndex
{
public:
    NameIndex() = default;

    bool Built() const { return m_built; }

    // Indexes every line; afterwards the notifications keep it exact.
    void Build(const std::vector<std::string> &lines);

    // Empties the index and stops following changes until the next Build.
    void Drop();

    // The first line whose name equals name with case folded; -1 for none.
    // Requires Built().
    int Find(std::string_view name) const;

    // Notifications, each called after the change with the current lines.
    void LineInserted(const std::vector<std::string> &lines, int index);
    void LineDeleted(const std::vector<std::string> &lines, int index, std::string_view oldLine);
    void LineReplaced(const std::vector<std::string> &lines, int index, std::string_view oldLine);
    void LinesExchanged(const std::vector<std::string> &lines, int a, int b);

private:
    struct Entry
    {
        int first; // the smallest line index carrying the name
        int count; // how many lines carry it (at least 1)
    };
    // Hash and equality over names with case folded, so that the map can be
    // searched with any spelling of a name, without building a key first.
    struct FoldedHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const;
    };
    struct FoldedEqual
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using Map = std::unordered_map<std::string, Entry, FoldedHash, FoldedEqual>;

    // One more line, at index, carries the name of line.
    void Add(std::string_view line, int index);
    // The line at index no longer carries the name of oldLine; when it was
    // the first, the next one is searched in lines from index on.
    void Remove(const std::vector<std::string> &lines, std::string_view oldLine, int index);
    // Every first line at or after from moves by delta.
    void Shift(int from, int delta);

    Map m_map;
    bool m_built = false;
};
