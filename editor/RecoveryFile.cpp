#include "RecoveryFile.h"

#include "AtomicFile.h"

#include <charconv>
#include <cstring>
#include <string_view>

using namespace shp;

namespace marquill {

namespace {

constexpr std::string_view Magic = "MARQUILL-RECOVERY 1\n";

// A check sum over the values of the file, fed value by value in the same
// order on writing and reading, so it does not depend on how the bytes are
// cut into writes. Eight bytes a step: fast enough for large tables.
class TCheckSum
{
public:
    void AddNumber(uint64_t n) { Mix(n + 0x51); }
    void AddBytes(std::string_view bytes)
    {
        AddNumber(bytes.size());
        size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            Mix(word);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
        Mix(tail);
    }
    uint64_t Value() const { return m_h; }

private:
    void Mix(uint64_t w)
    {
        m_h ^= w;
        m_h *= 0x9E3779B97F4A7C15ull;
        m_h ^= m_h >> 31;
    }
    uint64_t m_h = 0x243F6A8885A308D3ull;
};

std::string Number(uint64_t n)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    return std::string(digits, r.ptr) + '\n';
}

std::string Hex(uint64_t n)
{
    char digits[17];
    for (int i = 15; i >= 0; --i) {
        digits[i] = "0123456789abcdef"[n & 15];
        n >>= 4;
    }
    return std::string(digits, 16);
}

// Reads the parts of a recovery file held in memory; every call fails
// (false) past the end or on anything unexpected.
class TParser
{
public:
    explicit TParser(std::string_view data)
        : m_data(data)
    {
    }

    bool Literal(std::string_view text)
    {
        if (m_data.substr(m_pos, text.size()) != text)
            return false;
        m_pos += text.size();
        return true;
    }
    // Decimal digits and a line feed.
    bool Number(uint64_t *n)
    {
        const char *begin = m_data.data() + m_pos;
        const char *end = m_data.data() + m_data.size();
        const auto r = std::from_chars(begin, end, *n);
        if (r.ec != std::errc() || r.ptr == begin || r.ptr == end || *r.ptr != '\n')
            return false;
        m_pos = static_cast<size_t>(r.ptr - m_data.data()) + 1;
        return true;
    }
    // A length, the bytes and a line feed.
    bool Bytes(std::string_view *bytes)
    {
        uint64_t n;
        if (!Number(&n) || n >= m_data.size() - m_pos || m_data[m_pos + n] != '\n')
            return false;
        *bytes = m_data.substr(m_pos, n);
        m_pos += n + 1;
        return true;
    }
    bool AtEnd() const { return m_pos == m_data.size(); }
    size_t Remaining() const { return m_data.size() - m_pos; }

private:
    std::string_view m_data;
    size_t m_pos = 0;
};

bool ReadWholeFile(const std::string &path, std::string *data, Env &env)
{
    // What the path is, before it is opened: a FIFO would wait for a writer.
    FileInfo info;
    if (env.Stat(path, &info) != 0 || info.kind != FileKind::Regular)
        return false;
    std::unique_ptr<ReadableFile> file;
    if (env.OpenRead(path, &file) != 0 || file->Stat(&info) != 0 || info.kind != FileKind::Regular)
        return false;
    data->resize(static_cast<size_t>(info.size));
    size_t done = 0;
    while (done < data->size()) {
        size_t got = 0;
        // An error, or the file shrank while being read.
        if (file->Read(data->data() + done, data->size() - done, &got) != 0 || got == 0)
            return false;
        done += got;
    }
    return true;
}

} // namespace

bool WriteRecoveryFile(const std::string &path, const TRecoveryHeader &header,
    const std::vector<std::string> &lines, const std::atomic<bool> &stop, Env &env,
    const std::function<void()> &linesWritten)
{
    AtomicFileWriter file(path, env);
    TCheckSum sum;
    file.Write(Magic);
    file.Write(Number(static_cast<uint64_t>(header.savedAt)));
    sum.AddNumber(static_cast<uint64_t>(header.savedAt));
    file.Write(Number(header.helpFile.size()));
    file.Write(header.helpFile);
    file.Write("\n", 1);
    sum.AddBytes(header.helpFile);
    file.Write(Number(lines.size()));
    sum.AddNumber(lines.size());
    for (const std::string &line : lines) {
        if (stop.load(std::memory_order_relaxed)) {
            file.Discard();
            return false;
        }
        file.Write(Number(line.size()));
        file.Write(line);
        file.Write("\n", 1);
        sum.AddBytes(line);
    }
    if (linesWritten)
        linesWritten();
    file.Write("END " + Hex(sum.Value()) + "\n");
    file.Commit();
    return true;
}

bool ReadRecoveryFile(
    const std::string &path, TRecoveryHeader *header, std::vector<std::string> *lines, Env &env)
{
    std::string data;
    if (!ReadWholeFile(path, &data, env))
        return false;
    TParser in(data);
    TCheckSum sum;
    uint64_t savedAt, count;
    std::string_view helpFile;
    if (!in.Literal(Magic) || !in.Number(&savedAt) || !in.Bytes(&helpFile) || !in.Number(&count))
        return false;
    sum.AddNumber(savedAt);
    sum.AddBytes(helpFile);
    sum.AddNumber(count);
    if (count > in.Remaining() / 2) // every line takes at least two bytes
        return false;
    std::vector<std::string> read;
    read.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        std::string_view line;
        if (!in.Bytes(&line))
            return false;
        sum.AddBytes(line);
        read.emplace_back(line);
    }
    if (!in.Literal("END " + Hex(sum.Value()) + "\n") || !in.AtEnd())
        return false;
    header->helpFile = std::string(helpFile);
    header->savedAt = static_cast<int64_t>(savedAt);
    *lines = std::move(read);
    return true;
}

} // namespace marquill
