/*
 * Keeps a text as a list of lines, finds lines by the name before their first "=", and loads,
 * saves and edits the list. An edit checks its index, tells m_index around the change to m_lines
 * and then calls Changed. Loading fills local vectors and replaces the members only after reading,
 * so a read error in LoadFile leaves the table as it was.
 */
#include "TopicTable.h"

#include "AtomicFile.h"
#include "Cp1252.h"
#include "HeapReserve.h"
#include "LineReader.h"
#include "UserError.h"

#include <atomic>
#include <memory>
#include <utility>

namespace shp {

std::string_view LineName(std::string_view line)
{
    std::string_view::size_type eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
}

// Later "=" signs belong to the text: "a=b=c" gives "b=c". A line without "=" gives an empty view,
// as does one that ends at its "=".
std::string_view LineText(std::string_view line)
{
    std::string_view::size_type eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

namespace {

// Every line of the file, with the hash of its name for the name index
// (taken while its bytes are at hand), or the errno value of a failed read.
int ReadAllLines(ReadableFile &file, std::vector<std::string> *lines, std::vector<uint32_t> *hashes)
{
    LineReader reader(file);
    std::string line;
    while (reader.Next(&line)) {
        // Hashed before the move below takes the bytes out of line.
        hashes->push_back(NameIndex::LineHash(line));
        lines->push_back(std::move(line));
        line = std::string();
    }
    return reader.ErrorNumber();
}

} // namespace

void TopicTable::LoadFile(const std::string &path, Env &env)
{
    const std::string cannotOpen = MessageWith(Msg::CannotOpen, path);
    std::unique_ptr<ReadableFile> file;
    if (env.OpenRead(path, &file) != 0)
        throw UserError(cannotOpen);
    // The lines take about as much memory as the file (plus their headers);
    // the heap grows in one step where the program chose so.
    FileInfo info;
    const bool sized
        = HeapReserve::Enabled() && file->Stat(&info) == 0 && info.kind == FileKind::Regular;
    // Asks for an eighth more than the file: 8000 bytes give 9000.
    HeapReserve reserve(sized ? static_cast<size_t>(info.size) / 8 * 9 : 0);
    std::vector<std::string> lines;
    std::vector<uint32_t> hashes;
    if (ReadAllLines(*file, &lines, &hashes) != 0)
        throw UserError(cannotOpen);
    m_lines = std::move(lines);
    // Drop comes before Prepare, as it would throw the new hashes away too.
    m_index.Drop();
    m_index.Prepare(std::move(hashes));
    Changed();
}

void TopicTable::LoadBytes(std::string_view bytes)
{
    MemoryReadableFile file(bytes);
    std::vector<std::string> lines;
    std::vector<uint32_t> hashes;
    ReadAllLines(file, &lines, &hashes);
    m_lines = std::move(lines);
    m_index.Drop();
    m_index.Prepare(std::move(hashes));
    Changed();
}

std::string TopicTable::SavedBytes() const
{
    // Summed first so that out can reserve its full size once.
    size_t total = 0;
    for (const std::string &l : m_lines)
        total += l.size() + kLineEnd.size();
    std::string out;
    out.reserve(total);
    for (const std::string &l : m_lines) {
        out += l;
        out += kLineEnd;
    }
    return out;
}

void TopicTable::SaveFile(const std::string &path, Env &env) const
{
    AtomicFileWriter file(path, env, AtomicFileWriter::Interrupted::Keep);
    for (const std::string &l : m_lines)
        file.WriteLine(l);
    file.Commit();
}

void TopicTable::CheckIndex(int index, int limit) const
{
    if (index < 0 || index >= limit)
        throw UserError(MessageWith(Msg::IndexOutOfRange, std::to_string(index)));
}

const std::string &TopicTable::LineAt(int index) const
{
    CheckIndex(index, LineCount());
    return m_lines[static_cast<size_t>(index)];
}

std::string_view TopicTable::NameAt(int index) const
{
    return LineName(LineAt(index));
}

int TopicTable::FindName(std::string_view name) const
{
    // The first search builds the index, so this const method may write m_index.
    if (!m_index.Built())
        m_index.Build(m_lines);
    return m_index.Find(m_lines, name);
}

std::string TopicTable::TextOf(std::string_view name) const
{
    // An empty result means either no such name or nothing after its "="; FindName tells the two
    // apart.
    int index = FindName(name);
    if (index < 0)
        return std::string();
    return std::string(LineText(m_lines[static_cast<size_t>(index)]));
}

void TopicTable::InsertLine(int index, std::string line)
{
    // One past the last line is allowed here: with 3 lines, index 3 appends.
    CheckIndex(index, LineCount() + 1);
    m_lines.insert(m_lines.begin() + index, std::move(line));
    m_index.LineInserted(m_lines, index);
    Changed();
}

void TopicTable::ReplaceLine(int index, std::string line)
{
    CheckIndex(index, LineCount());
    // The index must read the old name before the assignment and the new one after it, hence two
    // calls.
    m_index.LineReplacing(m_lines, index);
    m_lines[static_cast<size_t>(index)] = std::move(line);
    m_index.LineReplaced(m_lines, index);
    Changed();
}

void TopicTable::DeleteLine(int index)
{
    CheckIndex(index, LineCount());
    m_index.LineDeleting(m_lines, index);
    m_lines.erase(m_lines.begin() + index);
    m_index.LineDeleted(index);
    Changed();
}

void TopicTable::ExchangeLines(int a, int b)
{
    CheckIndex(a, LineCount());
    CheckIndex(b, LineCount());
    m_index.LinesExchanging(m_lines, a, b);
    std::swap(m_lines[static_cast<size_t>(a)], m_lines[static_cast<size_t>(b)]);
    Changed();
}

void TopicTable::CopyFrom(const TopicTable &other)
{
    // Copying a table onto itself keeps its index and version. Otherwise the next search builds
    // the index from the lines alone.
    if (&other != this) {
        m_lines = other.m_lines;
        m_index.Drop();
        Changed();
    }
}

void TopicTable::Changed()
{
    static std::atomic<std::uint64_t> versions { 0 };
    // One counter serves all tables, so two changes do not share a number: loading one table gives
    // 1, loading a second 2, editing the first 3.
    m_version = ++versions;
}

} // namespace shp
