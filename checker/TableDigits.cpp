#include "TableDigits.h"

#include "MarkupCommands.h"
#include "PartReader.h"

namespace shp {

namespace {

constexpr size_t kNone = std::string_view::npos;

bool IsInteger(std::string_view pair)
{
    return MarkupCommands::TableNumber(pair).has_value();
}

// One part of a segment (no "\S"), read as the converter reads it.
void ScanPart(std::string_view part, size_t base, std::vector<TRefusedTableCount> &out)
{
    folioweb::TPartReader reader(part);
    folioweb::TPartEvent e;
    while (reader.Next(e)) {
        if (e.Kind != folioweb::TPartEventKind::Table)
            continue;
        if (!IsInteger(e.Columns))
            out.push_back({ base + e.Pos, std::string(e.Columns) });
        else if (!IsInteger(e.Rows))
            out.push_back({ base + e.Pos, std::string(e.Rows), true });
    }
}

} // namespace

std::vector<TRefusedTableCount> RefusedTableCounts(std::string_view text)
{
    std::vector<TRefusedTableCount> out;
    // Every "\T" command holds these two bytes. When each occurrence is
    // followed by four digits, both pairs are integers wherever the
    // converter's reading would meet them: no backslash, so no part ends,
    // among them.
    bool allDigits = true;
    for (size_t at = text.find("\\T"); allDigits && at != kNone; at = text.find("\\T", at + 2)) {
        for (size_t k = at + 2; k < at + 6; ++k)
            allDigits = allDigits && k < text.size() && text[k] >= '0' && text[k] <= '9';
    }
    if (allDigits)
        return out;
    folioweb::ForEachSegment(text, [&](std::string_view segment, size_t pos) {
        size_t from = 0;
        for (;;) {
            const size_t indent = folioweb::NextIndent(segment, from);
            if (indent == kNone)
                break;
            ScanPart(segment.substr(from, indent - from), pos + from, out);
            from = indent + 2;
        }
        ScanPart(segment.substr(from), pos + from, out);
    });
    return out;
}

} // namespace shp
