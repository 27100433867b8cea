#pragma once

// Reads a topic text the way the viewer lays it out (the markup reader) and
// reports what the checker needs: every link that can be followed, and the
// commands that do nothing or not what they seem. Internal to the checker.

#include "MarkupCommands.h"
#include "MarkupReader.h"
#include "MarkupSkim.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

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

// Room for link targets, kept from one text to the next.
struct TMarkupBuffers
{
    std::string target;
};

// MarkupCommands::IsCommand, looked up.
inline bool IsCommandLetter(char c)
{
    static constexpr auto kTable = [] {
        std::array<bool, 256> t {};
        for (int b = 0; b < 256; ++b)
            t[static_cast<size_t>(b)] = MarkupCommands::IsCommand(static_cast<char>(b));
        return t;
    }();
    return kTable[static_cast<unsigned char>(c)];
}

// Four decimal digits follow the "\T" at `at`.
inline bool DigitsAfter(std::string_view text, size_t at)
{
    if (at + 6 > text.size())
        return false;
    for (size_t k = at + 2; k < at + 6; ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    return true;
}

// Every paragraph of a topic text, read as the viewer does. The faults of a
// table come at its end, the table's own faults in the order above.
//
// Returns whether every two bytes "\T" of the text, wherever they stand,
// are followed by four decimal digits (then no reading of the text meets a
// table size that is no integer). Each such pair shows in an event: a
// table's start, a "\T" within a table, a paragraph end "\\" followed by
// "T", or a backslash within a link target; a table whose head holds a
// backslash has no four digits after its own "\T".
//
// The text is read by SkimMarkup: a target that stands in one piece is
// passed on as a view of the text, not copied.
template<typename V> bool ScanMarkup(std::string_view text, V &visitor, TMarkupBuffers &buffers)
{
    bool digits = true;
    std::string &target = buffers.target;
    std::string_view targetView; // the target so far: in text while in one piece, else target
    size_t targetPieces = 0;
    size_t linkAt = 0;
    bool inTarget = false;
    size_t tableAt = 0;
    bool tableShown = false;
    SkimMarkup<TSkimEvents::Sparse>(
        text, [&](const TMarkupEvent &e) __attribute__((always_inline)) {
            const auto pos = static_cast<size_t>(e.Pos);
            switch (e.Kind) {
            case TMarkupEventKind::Command:
                if (!IsCommandLetter(e.Letter))
                    visitor.Fault(TMarkupFault::UnknownCommand, pos, 2);
                break;
            case TMarkupEventKind::LinkStart:
                linkAt = pos;
                targetView = {};
                targetPieces = 0;
                inTarget = true;
                break;
            case TMarkupEventKind::LinkTarget: {
                const std::string_view piece = text.substr(pos, e.Length);
                if (targetPieces++ == 0) {
                    targetView = piece;
                } else {
                    if (targetPieces == 2)
                        target.assign(targetView);
                    target.append(piece);
                    targetView = target;
                }
                // A target is short: its bytes are looked at here, not by memchr.
                for (size_t k = 0; k < piece.size(); ++k)
                    if (piece[k] == '\\' && pos + k + 1 < text.size() && text[pos + k + 1] == 'T')
                        digits = digits && DigitsAfter(text, pos + k);
                break;
            }
            case TMarkupEventKind::LinkBar:
                inTarget = false;
                visitor.Link(linkAt, targetView);
                break;
            case TMarkupEventKind::CellCommand:
                if (e.Letter == 'T')
                    digits = digits && DigitsAfter(text, pos);
                break;
            case TMarkupEventKind::ParagraphEnd:
                if (e.Length == 2 && pos + 2 < text.size() && text[pos + 2] == 'T')
                    digits = digits && DigitsAfter(text, pos + 1);
                [[fallthrough]];
            case TMarkupEventKind::CellEnd:
                if (inTarget) // the rest is the target; nothing more is shown
                    visitor.Fault(TMarkupFault::LinkWithoutBar, linkAt, 2);
                inTarget = false;
                break;
            case TMarkupEventKind::TableStart:
                tableAt = pos;
                digits = digits && DigitsAfter(text, pos);
                break;
            case TMarkupEventKind::TableHead:
                tableShown = e.Shown();
                break;
            case TMarkupEventKind::TableEnd: {
                if (e.Length == 0)
                    visitor.Fault(TMarkupFault::TableWithoutEnd, tableAt, 2);
                const size_t bytes = pos + e.Length - (tableAt + 2); // after "\T", its end included
                if (!tableShown)
                    visitor.Fault(
                        TMarkupFault::TableNotShown, tableAt, 2 + std::min<size_t>(bytes, 4));
                break;
            }
            default:
                break;
            }
        });
    return digits;
}

} // namespace shp
