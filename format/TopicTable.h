#pragma once

#include "Env.h"
#include "NameIndex.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shp {

// The name of a topic line: the bytes before its first "=", empty when the
// line has no "=".
std::string_view LineName(std::string_view line);

// The text of a topic line: the bytes after its first "=", empty when the
// line has no "=".
std::string_view LineText(std::string_view line);

// A help file in memory: its lines in file order, each kept whole as bytes
// (Windows-1252). Names and texts are derived from a line when asked for.
//
// Indexes count from 0. An index outside the table throws UserError
// "Der Index der Liste überschreitet das Maximum (%d)" and leaves the table
// as it was. File errors throw UserError and leave the table as it was.
class TopicTable
{
public:
    TopicTable() = default;
    TopicTable(const TopicTable &) = delete;
    TopicTable &operator=(const TopicTable &) = delete;
    TopicTable(TopicTable &&) = default;
    TopicTable &operator=(TopicTable &&) = default;

    // Replaces all lines by the lines of the file. CR LF, a lone CR and a
    // lone LF each end a line; the line end at the end of the file adds no
    // line. Throws "Datei %s kann nicht geöffnet werden" for a missing or
    // unreadable file or a folder. Reads through env.
    void LoadFile(const std::string &path, Env &env);

    // Writes every line followed by CR LF. The old file is replaced only
    // once every byte is on disk: on failure it is untouched. Throws
    // "Datei %s kann nicht erstellt werden" or "Stream-Write-Fehler"
    // (see AtomicFileWriter). Writes through env. The safety copy of an
    // interrupted save of the file is left for the editor to offer.
    void SaveFile(const std::string &path, Env &env) const;

    // Replaces all lines by the lines of bytes held in memory (same rules
    // as LoadFile).
    void LoadBytes(std::string_view bytes);

    // The bytes that SaveFile writes.
    std::string SavedBytes() const;

    int LineCount() const { return static_cast<int>(m_lines.size()); }
    const std::string &LineAt(int index) const;
    std::string_view NameAt(int index) const;

    // The smallest index whose line holds "=" and whose name equals the
    // given one with letter case ignored (Cp1252::SameName); -1 for none.
    // The first call builds the name index (one pass over the lines, kept
    // exact by every change afterwards); later calls are one hash look-up.
    // Because of that first build, const calls on one table must not run
    // on several threads at once.
    int FindName(std::string_view name) const;

    // NameIndex::LineHash of every line, as taken while the lines were
    // read; null once a search or a change has used or forgotten them.
    const std::vector<std::uint32_t> *NameHashes() const
    {
        const std::vector<std::uint32_t> &hashes = m_index.Prepared();
        return hashes.size() == m_lines.size() && !m_lines.empty() ? &hashes : nullptr;
    }

    // The text of the line FindName gives; empty when there is none.
    std::string TextOf(std::string_view name) const;

    // Valid indexes: 0 to LineCount() (which appends).
    void InsertLine(int index, std::string line);
    void ReplaceLine(int index, std::string line);
    void DeleteLine(int index);
    void ExchangeLines(int a, int b);

    // Replaces all lines by copies of the other table's lines.
    void CopyFrom(const TopicTable &other);

    const std::vector<std::string> &Lines() const { return m_lines; }

    // A number that every change of the lines replaces by a new one, unique
    // among all tables of the process (0 for a table never filled): a copy
    // taken at some version is still the same while the version is.
    std::uint64_t Version() const { return m_version; }

private:
    void CheckIndex(int index, int limit) const;
    void Changed();

    std::vector<std::string> m_lines;
    mutable NameIndex m_index; // built by the first FindName
    std::uint64_t m_version = 0;
};

} // namespace shp
