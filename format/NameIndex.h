#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shp {

// The look-up index of a TopicTable: for every name, with letter case
// folded (Cp1252::FoldCase), the first line in file order that carries it,
// and how many lines carry it. Lines without "=" are not in it; a line that
// begins with "=" is, under the empty name.
//
// An open-addressing table of small slots: a slot holds the name's hash,
// its first line and its count, and no copy of the name; names are compared
// with the name of the slot's first line. So the index must see the lines
// as they are whenever it compares: the table calls the "...ing"
// notifications before a change and the "...ed" ones after it, each with
// the lines as they are at that moment, and the index compares only then. Until Build is called the
// index is empty and every notification is ignored, so a table that is never searched pays nothing.
//
// Costs: Build is one probe per line when the table prepared the lines'
// hashes as it read them. Find is one hash of the name and, as a rule, one comparison. A
// change of one line costs O(1), plus a scan of the lines between the old
// and the new first line when a name is carried by several lines. Inserting
// or deleting a line shifts the later first lines: one pass over the slots.
class NameIndex
{
public:
    NameIndex() = default;

    bool Built() const { return m_built; }

    // Indexes every line; afterwards the notifications keep it exact.
    // Where Prepare was given the hashes of exactly these lines, the lines
    // are read only where two of them share a hash.
    void Build(const std::vector<std::string> &lines);

    // The hash Build takes for a line: of its folded name; 0 for a line
    // without "=" (and for a name whose hash is 0, which Build reads again).
    static uint32_t LineHash(std::string_view line);

    // Keeps LineHash of every line, computed while the lines were read (when
    // their bytes were at hand), for the next Build. Any change of the lines
    // before that Build forgets them.
    void Prepare(std::vector<uint32_t> hashes);

    // The hashes Prepare kept, while no Build or change has used or
    // forgotten them; empty otherwise.
    const std::vector<uint32_t> &Prepared() const { return m_prepared; }

    // Empties the index and stops following changes until the next Build.
    void Drop();

    // The first line whose name equals name with case folded; -1 for none.
    // Requires Built() and the lines the index follows.
    int Find(const std::vector<std::string> &lines, std::string_view name) const;

    // Around InsertLine: after the line went in at index.
    void LineInserted(const std::vector<std::string> &lines, int index);
    // Around DeleteLine: before the line at index goes, and after.
    void LineDeleting(const std::vector<std::string> &lines, int index);
    void LineDeleted(int index);
    // Around ReplaceLine: before the line at index changes, and after.
    void LineReplacing(const std::vector<std::string> &lines, int index);
    void LineReplaced(const std::vector<std::string> &lines, int index);
    // Before ExchangeLines makes the lines at a and b trade places.
    void LinesExchanging(const std::vector<std::string> &lines, int a, int b);

private:
    static constexpr int32_t kEmpty = -1;
    static constexpr int32_t kGone = -2; // a removed entry: probing goes on past it

    struct Slot
    {
        uint32_t hash; // of the folded name
        int32_t first; // the smallest line index carrying the name; kEmpty, kGone
        int32_t count; // how many lines carry it
    };

    static uint32_t Hash(std::string_view name);
    // The slot of the name, or -1 (the lines must be those the slots describe).
    long SlotOf(const std::vector<std::string> &lines, std::string_view name, uint32_t hash) const;
    // One more line, at index, carries the name of lines[index].
    void Add(const std::vector<std::string> &lines, int index);
    // The same during Build, with the line's LineHash.
    void AddHashed(const std::vector<std::string> &lines, int index, uint32_t hash);
    // A new slot for a name no line carried so far.
    void Insert(uint32_t hash, int index);
    // The line at index (still in lines) stops carrying its name; when it
    // was the first, the next one from index + 1 on takes over.
    void Remove(const std::vector<std::string> &lines, int index);
    void Grow();
    // A change of the lines: the prepared hashes no longer fit.
    void Forget();
    // Every first line at or after from moves by delta.
    void Shift(int from, int delta);

    std::vector<Slot> m_slots; // a power of two in size, or empty
    size_t m_used = 0; // slots not empty (live or gone)
    bool m_built = false;
    std::vector<uint32_t> m_prepared; // LineHash of every line, until Build or a change
};

} // namespace shp
