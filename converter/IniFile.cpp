/*
 * Looks up and changes single values of a settings file, loading the whole file again on each
 * call, so nothing is cached between calls. Reading and writing share the same path: load the
 * lines, find the span of the section, then compare the name before the first "=" of each line in
 * it. A write changes or adds lines in that list and then writes the full list out again, which is
 * how lines it does not understand survive.
 */
#include "IniFile.h"

#include "AtomicFile.h"
#include "Cp1252.h"
#include "LineReader.h"
#include "UserError.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

using namespace shp;

namespace folioweb {
namespace {

std::string_view Trim(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t");
    // A blank line ends here; without this check first would be npos in the arithmetic below.
    if (first == std::string_view::npos)
        return {};
    const size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool SameAsciiName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Cp1252::ToUpperAscii(a[i]) != Cp1252::ToUpperAscii(b[i]))
            return false;
    return true;
}

// The section name of a "[NAME]" line, or nothing for other lines.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    // close is at least 1 because the line starts with "[", so close - 1 cannot wrap. In "[ A ]x"
    // close is 4, the three bytes " A " are cut out and "A" is returned; what follows the "]" is
    // ignored.
    return Trim(line.substr(1, close - 1));
}

// The key name of a "KEY=value" line, or nothing when it has no "=".
std::optional<std::string_view> KeyName(std::string_view line)
{
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(0, eq));
}

// The lines of the file; nothing when it cannot be read. A missing file has
// no lines.
std::optional<std::vector<std::string>> ReadLines(const std::string &path, Env &env)
{
    std::vector<std::string> lines;
    std::unique_ptr<ReadableFile> file;
    // A missing file counts as an empty list so that WriteString can create it. Other errors must
    // stay distinct, or WriteString would replace an unreadable file with just the new entry.
    if (const int error = env.OpenRead(path, &file))
        return error == ENOENT ? std::optional(lines) : std::nullopt;
    LineReader reader(*file, 4096);
    std::string line;
    while (reader.Next(&line))
        lines.push_back(line);
    // Next also returns false on a read error. A partly read list must not get out, since
    // WriteString would write it back and lose the rest.
    if (reader.Failed())
        return std::nullopt;
    return lines;
}

// Where a section's lines are: the header's index and the index after its
// last line; the header is lines.size() when the section is absent.
struct TSectionSpan
{
    size_t header;
    size_t end;
};

// For the lines "[A]", "x=1", "", "[B]" section A gives { 0, 3 } and an absent one { 4, 4 }. Loops
// from header + 1 to end then do not run, so ReadString needs no check for absence.
TSectionSpan FindSection(const std::vector<std::string> &lines, std::string_view section)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i]);
        if (!name || !SameAsciiName(*name, Trim(section)))
            continue;
        size_t end = i + 1;
        // A line such as "[x]=1" also has the form of a header and ends the section.
        while (end < lines.size() && !SectionName(lines[end]))
            ++end;
        return { i, end };
    }
    return { lines.size(), lines.size() };
}

} // namespace

std::string TIniFile::ReadString(
    std::string_view section, std::string_view key, std::string_view fallback) const
{
    const auto lines = ReadLines(m_path, *m_env);
    if (!lines)
        return std::string(fallback);
    const TSectionSpan span = FindSection(*lines, section);
    for (size_t i = span.header + 1; i < span.end; ++i) {
        const auto name = KeyName((*lines)[i]);
        if (name && SameAsciiName(*name, Trim(key)))
            return (*lines)[i].substr((*lines)[i].find('=') + 1);
    }
    return std::string(fallback);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string failure = MessageWith(Msg::CannotWriteTo, m_path);
    // A line break in the value would split it into several lines at the next read.
    if (value.find_first_of("\r\n") != std::string_view::npos)
        throw UserError(failure);
    auto lines = ReadLines(m_path, *m_env);
    if (!lines)
        throw UserError(failure);

    const TSectionSpan span = FindSection(*lines, section);
    const std::string newLine = std::string(key) + "=" + std::string(value);
    if (span.header == lines->size()) {
        // Sets the new section off with a blank line, unless the file is empty or already ends in
        // one.
        if (!lines->empty() && !Trim(lines->back()).empty())
            lines->emplace_back();
        std::string header(1, '[');
        header.append(section);
        header += ']';
        lines->push_back(std::move(header));
        lines->push_back(newLine);
    } else {
        bool replaced = false;
        for (size_t i = span.header + 1; i < span.end && !replaced; ++i) {
            std::string &line = (*lines)[i];
            const auto name = KeyName(line);
            if (name && SameAsciiName(*name, Trim(key))) {
                // Keeps the key and the spaces before "=" as they stand: "Key =old" becomes "Key
                // =new".
                line.erase(line.find('=') + 1);
                line.append(value);
                replaced = true;
            }
        }
        if (!replaced) {
            // After the section's last line that is not blank.
            size_t at = span.end;
            // With span { 0, 3 } and a blank line at index 2, at goes from 3 to 2 and the blank
            // line stays before the next header. The bound keeps the new line below its own header
            // when the section holds only blank lines.
            while (at > span.header + 1 && Trim((*lines)[at - 1]).empty())
                --at;
            lines->insert(lines->begin() + static_cast<std::ptrdiff_t>(at), newLine);
        }
    }

    try {
        if (m_path.find('/') != std::string::npos)
            m_env->CreateFolders(FolderOf(m_path));
        AtomicFileWriter out(m_path, *m_env);
        for (const std::string &line : *lines)
            out.WriteLine(line);
        out.Commit();
    } catch (const UserError &) {
        // Whichever step failed, the caller gets the one message that names the settings file.
        throw UserError(failure);
    }
}

} // namespace folioweb
