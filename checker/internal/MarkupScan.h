#pragma once

// Reads a topic text the way the viewer lays it out and reports what the
// checker needs: every link that can be followed, and the commands that do
// nothing or not what they seem. Internal to the checker.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace shp {

enum class TMarkupFault {
    LinkWithoutBar, // "\A" with no "|" in the rest of its paragraph (or cell)
    TableWithoutEnd, // "\T" with no "\t" in the rest of its paragraph
    TableNotShown, // "\T" whose four characters are not two counts from 01 to 99
    UnknownCommand, // a backslash and a character that is no command
};

// The visitor: struct with
//   void Link(size_t at, std::string_view target);   a "\A" with its target, "|" found
//   void Fault(TMarkupFault fault, size_t at, size_t length);
// at is the offset of the command's backslash in the text given to
// ScanMarkup. A target view is valid only during the call.

namespace markup_scan {

// The commands of a paragraph; "\\" never reaches here (it separates them).
bool IsCommand(char c);

// The viewer's test of a table's size: two decimal digits each, neither 00.
bool TableCountsShown(std::string_view tableText);

// Paragraph or cell text; offsets map bytes of text back into the topic
// text (empty: the text is a piece of it, starting at base).
template<typename V>
void ScanParagraph(std::string_view text, size_t base, const std::vector<size_t> *offsets,
    bool inCell, V &visitor, std::string &cellBuffer, std::vector<size_t> &cellOffsets);

// The cells of a table text (the bytes after "\T" up to and including its
// "\t"), as the viewer's cell reader cuts them: from the fifth character,
// "\," ends a cell and "\T", "\t", "\C", "\-", "\=" are taken out; each
// cell is then read like a paragraph.
template<typename V>
void ScanCells(std::string_view table, size_t base, V &visitor, std::string &cell,
    std::vector<size_t> &offsets)
{
    const size_t n = table.size();
    size_t i = n < 4 ? n : 4;
    cell.clear();
    offsets.clear();
    std::string unusedBuffer;
    std::vector<size_t> unusedOffsets;
    auto finishCell = [&] {
        ScanParagraph(
            std::string_view(cell), 0, &offsets, true, visitor, unusedBuffer, unusedOffsets);
        cell.clear();
        offsets.clear();
    };
    while (i < n) {
        const char c = table[i];
        if (c != '\\') {
            cell.push_back(c);
            offsets.push_back(base + i);
            ++i;
            continue;
        }
        if (i + 1 >= n)
            break; // a lone backslash at the end is dropped
        const char command = table[i + 1];
        switch (command) {
        case ',':
            finishCell();
            break;
        case 'T':
        case 't':
        case 'C':
        case '-':
        case '=':
            break;
        default:
            cell.push_back('\\');
            cell.push_back(command);
            offsets.push_back(base + i);
            offsets.push_back(base + i + 1);
            break;
        }
        i += 2;
    }
    finishCell();
}

template<typename V>
void ScanParagraph(std::string_view text, size_t base, const std::vector<size_t> *offsets,
    bool inCell, V &visitor, std::string &cellBuffer, std::vector<size_t> &cellOffsets)
{
    auto at = [&](size_t i) { return offsets ? (*offsets)[i] : base + i; };
    const char *d = text.data();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const void *hit = std::memchr(d + i, '\\', n - i);
        if (!hit)
            return;
        const size_t p = static_cast<size_t>(static_cast<const char *>(hit) - d);
        if (p + 1 >= n)
            return; // a lone backslash at the end is ignored
        const char command = d[p + 1];
        i = p + 2;
        if (command == 'A') {
            const size_t bar = text.find('|', i);
            if (bar == std::string_view::npos) {
                // The rest is the target; nothing more is shown.
                visitor.Fault(TMarkupFault::LinkWithoutBar, at(p), 2);
                return;
            }
            visitor.Link(at(p), text.substr(i, bar - i));
            i = bar + 1;
        } else if (command == 'T' && !inCell) {
            const size_t end = text.find("\\t", i);
            const size_t stop = end == std::string_view::npos ? n : end + 2;
            if (end == std::string_view::npos)
                visitor.Fault(TMarkupFault::TableWithoutEnd, at(p), 2);
            const std::string_view table = text.substr(i, stop - i);
            if (!TableCountsShown(table))
                visitor.Fault(
                    TMarkupFault::TableNotShown, at(p), 2 + (table.size() < 4 ? table.size() : 4));
            ScanCells(table, base + i, visitor, cellBuffer, cellOffsets);
            i = stop;
        } else if (!IsCommand(command)) {
            visitor.Fault(TMarkupFault::UnknownCommand, at(p), 2);
        }
    }
}

} // namespace markup_scan

// Room for the cells of tables, kept from one text to the next.
struct TMarkupBuffers
{
    std::string cell;
    std::vector<size_t> offsets;
};

// Every paragraph of a topic text (cut at "\\"), read as the viewer does.
template<typename V> void ScanMarkup(std::string_view text, V &visitor, TMarkupBuffers &buffers)
{
    std::string &cell = buffers.cell;
    std::vector<size_t> &offsets = buffers.offsets;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t separator = text.find("\\\\", pos);
        if (separator == std::string_view::npos)
            separator = text.size();
        markup_scan::ScanParagraph(
            text.substr(pos, separator - pos), pos, nullptr, false, visitor, cell, offsets);
        pos = separator + 2;
    }
}

} // namespace shp
