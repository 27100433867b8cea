#include "TableDigits.h"

#include "MarkupCommands.h"

#include <cstring>

namespace shp {

namespace {

constexpr size_t kNone = std::string_view::npos;

using MarkupCommands::Find;

bool IsInteger(std::string_view pair)
{
    return MarkupCommands::TableNumber(pair).has_value();
}

// One piece of a segment without "\S": the converter's command scan, as far
// as it decides where "\T" stands and which characters it reads after it.
void ScanPiece(std::string_view part, size_t base, std::vector<TRefusedTableCount> &out)
{
    const size_t n = part.size();
    size_t pos = 0;
    for (;;) {
        const void *hit = std::memchr(part.data() + pos, '\\', n - pos);
        if (!hit)
            return;
        const size_t backslash = static_cast<size_t>(static_cast<const char *>(hit) - part.data());
        if (backslash + 1 == n)
            return;
        const char command = part[backslash + 1];
        pos = backslash + 2;
        if (command == 'A') {
            const size_t bar = part.find('|', pos);
            if (bar != kNone)
                pos = bar + 1;
        } else if (command == 'T') {
            const std::string_view columns = part.substr(pos, 2);
            const std::string_view rows = part.substr(pos + columns.size(), 2);
            if (!IsInteger(columns))
                out.push_back({ base + backslash, std::string(columns) });
            else if (!IsInteger(rows))
                out.push_back({ base + backslash, std::string(rows), true });
            pos += columns.size() + rows.size();
        } else if (command == ',' && pos + 1 < n && part[pos] == '\\' && part[pos + 1] == 't') {
            pos += 2;
        }
    }
}

} // namespace

std::vector<TRefusedTableCount> RefusedTableCounts(std::string_view text)
{
    std::vector<TRefusedTableCount> out;
    // Every "\T" command holds these two bytes. When each occurrence is
    // followed by four digits, both pairs are integers wherever the scan
    // below would meet them: no backslash, so no piece ends, among them.
    bool allDigits = true;
    for (size_t at = text.find("\\T"); allDigits && at != kNone; at = text.find("\\T", at + 2)) {
        for (size_t k = at + 2; k < at + 6; ++k)
            allDigits = allDigits && k < text.size() && text[k] >= '0' && text[k] <= '9';
    }
    if (allDigits)
        return out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t separator = Find(text, pos, '\\');
        const size_t end = separator == kNone ? text.size() : separator + 2;
        const std::string_view segment = text.substr(pos, end - pos);
        size_t from = 0;
        for (;;) {
            const size_t indent = Find(segment, from, 'S');
            if (indent == kNone)
                break;
            ScanPiece(segment.substr(from, indent - from), pos + from, out);
            from = indent + 2;
        }
        ScanPiece(segment.substr(from), pos + from, out);
        pos = end;
    }
    return out;
}

} // namespace shp
