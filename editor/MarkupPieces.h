#pragma once

#include "MarkupReader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marquill {

// The markup of a topic cut into the pieces the topic editor colours, as
// the markup reader (MarkupReader.h) reads it for the page: the commands, the line mark "\\", the
// target of a link, the head of a table, its cell separators, and the faults the author should see
// while typing (a link whose target shows the not-found page, a table head without two counts).
// Plain C++ over the characters of the text area.
//
// The text area breaks a topic into lines that the topic does not hold, so
// the markup runs on across them: a scan takes one line at a time together
// with the state the line before it ended in, and returns the state its own
// end leaves for the next line. Scanning the lines one after the other gives
// the same pieces as scanning the joined text at once.

enum class TMarkupKind : std::uint8_t {
    Command, // a backslash and its command letter ("\B", "\6", "\a"), and a lone backslash
    LineMark, // "\\", the end of a paragraph
    LinkTarget, // the topic name between "\A" and "|"
    TableHead, // "\T" and the four count characters after it
    CellSeparator, // "\," inside a table
    TableEnd, // "\t" that closes a table
};

struct TMarkupSpan
{
    int Start; // characters from the start of the scanned line
    int Length; // characters, > 0
    TMarkupKind Kind;

    bool operator==(const TMarkupSpan &) const = default;
};

enum class TMarkFault : std::uint8_t {
    BrokenLink, // the link target shows the not-found page
    BadTableHead, // the table's counts are not two numbers of two digits, 01 to 99
};

struct TMarkFaultSpan
{
    int Start; // characters from the start of the scanned line
    int Length; // characters, > 0
    TMarkFault Fault;

    bool operator==(const TMarkFaultSpan &) const = default;
};

// Where a line leaves the markup: what the next character means.
struct TMarkupState
{
    shp::TMarkupReaderState Reader; // where the markup reader stands
    std::u16string Pending; // the link target read so far

    bool operator==(const TMarkupState &) const = default;

    // A number that differs for (nearly all) different states; equal for
    // equal states.
    int Hash() const;
};

// Whether a link target leads to a topic (the look-up the viewer makes when
// the link is followed). Absent: every target counts as found.
using TTargetCheck = std::function<bool(std::u16string_view target)>;

struct TMarkupLineScan
{
    std::vector<TMarkupSpan> Spans; // in order, not overlapping
    std::vector<TMarkFaultSpan> Faults; // in order
    TMarkupState End; // the state for the next line
};

// Scans one line that starts in state `start`. A link target or table head
// that began on an earlier line is checked where it ends; its fault covers
// the part on this line.
TMarkupLineScan ScanMarkupLine(
    std::u16string_view line, const TMarkupState &start, const TTargetCheck &targetExists = {});

// The tooltip text of a fault (German).
std::string FaultMessage(TMarkFault fault); // UTF-8

} // namespace marquill
