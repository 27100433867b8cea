#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shp {

class TopicTable;

// The help file checker: finds what makes a help file misbehave before a
// reader meets it. Links whose target the viewer would not find, topics no
// link reaches from CONTENTS, names that hide each other, lines that are no
// topics, table sizes the viewer cannot draw and the converter refuses,
// markup commands that do not do what they seem to, and a file saved as
// UTF-8 where help files are Windows-1252.
//
// Everything here reads the file exactly as the viewer and the converter
// read it; the checker has no rules of its own about what a link or a table
// is. Plain C++, no Qt.

enum class TSeverity {
    Error, // the file shows or converts wrongly: a link leads nowhere, a topic can never be shown,
           // the converter stops
    Warning, // probably not what the author meant, but nothing breaks
};

// One fault.
struct TDiagnostic
{
    int Line = 0; // file line, from 1; 0 for a topic text checked alone
    int Column = 1; // byte offset from 1, within the line (or the text checked alone), of the
                    // command at fault
    int Length = 1; // bytes the fault covers from Column on (for marking it), at least 1
    TSeverity Severity = TSeverity::Warning;
    const char *Code = ""; // stable code, one of CheckCode; static storage
    std::string Message; // German, UTF-8; names in it are decoded from Windows-1252 and cut to 60
                         // characters
};

// The stable codes. Tools and tests may rely on them; the messages may change.
namespace CheckCode {
inline constexpr const char *LinkNotFound
    = "link-not-found"; // error: the viewer shows the not-found page for the link's target
inline constexpr const char *Unreachable
    = "unreachable"; // warning: no chain of links leads from CONTENTS to the topic
inline constexpr const char *NoContents
    = "no-contents"; // warning: the file has no CONTENTS topic to start from
inline constexpr const char *DuplicateName
    = "duplicate-name"; // error: an earlier line has the same name, case ignored
inline constexpr const char *NotATopic = "not-a-topic"; // warning: a non-blank line without "="
inline constexpr const char *EmptyName = "empty-name"; // warning: a line that begins with "="
inline constexpr const char *TableCount
    = "table-count"; // error: the viewer draws no table, the converter may stop
inline constexpr const char *LinkWithoutBar
    = "link-without-bar"; // warning: "\A" with no "|" after it in its paragraph
inline constexpr const char *TableWithoutEnd
    = "table-without-end"; // warning: "\T" with no "\t" after it in its paragraph
inline constexpr const char *UnknownCommand
    = "unknown-command"; // warning: a backslash and a letter that is no command
inline constexpr const char *NameWithBar
    = "name-with-bar"; // warning: a link or the history cuts the name at "|"
inline constexpr const char *NameTooLong
    = "name-too-long"; // warning: a name of more than 511 characters
inline constexpr const char *Utf8File
    = "utf-8"; // warning: the file is UTF-8 (or starts with its byte order mark), not Windows-1252
} // namespace CheckCode

// The longest name that links and the viewer's history carry whole.
inline constexpr size_t kLongestName = 511;

// Receives the diagnostics of a whole-file check, one at a time.
using TDiagnosticSink = std::function<void(const TDiagnostic &)>;

// Checks every line of the table and hands each diagnostic to sink, sorted
// by line and then column (faults at one column in a fixed order: encoding,
// name, duplicate, reachability, markup). The table is only read.
//
// Time is linear in the size of the table: every text is read once by the
// markup skim (SkimMarkup: the markup reader's events, the common commands
// read straight from the bytes), and once more only when it holds a fault; link targets are
// looked up in a table of the folded names built for the check (the lines
// they lead to are not read). Memory beyond the table: a few bytes per line,
// per link and per byte of a name (at most 24 of each); diagnostics are not
// kept. No recursion depends on the input (reachability is one
// breadth-first walk). The texts of a file of 4 MB or more are read by two
// threads, block by block (sink is called on the calling thread only).
void CheckHelpFile(const TopicTable &topics, const TDiagnosticSink &sink);

// The same for lines held elsewhere (FileLines): hashes, where it holds
// one for every line, is NameIndex::LineHash of each.
void CheckHelpLines(std::span<const std::string_view> lines, std::span<const uint32_t> hashes,
    const TDiagnosticSink &sink);

// The same, gathered into a vector.
std::vector<TDiagnostic> CheckHelpFile(const TopicTable &topics);

// Checks the markup of one topic text by itself, as the topic editor holds
// it (without name and "="): links are looked up in topics, which may be
// the table the text will be stored into. Gives the faults of the text's
// own commands (link-not-found, table-count, link-without-bar,
// table-without-end, unknown-command), never those that need the whole
// file (duplicates, reachability). Line is 0 and Column counts from the
// first byte of the text. Sorted by column. Linear in the length of text.
std::vector<TDiagnostic> CheckTopicText(const TopicTable &topics, std::string_view text);

// "error" or "warning": the word the compiler convention uses.
const char *SeverityName(TSeverity severity);

} // namespace shp
