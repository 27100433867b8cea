#pragma once

#include "PdfDocument.h"

#include <string>
#include <vector>

namespace shp {

class Env;
class TopicTable;

// A link whose target topic is not in the help file.
struct TMissingLink
{
    int Line = 0; // index of the topic's line in the table
    int Column = 0; // byte column (from 1) of the link's "\A" in the line; 0 when not found
    std::string Target; // as written (Windows-1252)
};

struct THelpPdfResult
{
    int Sheets = 0;
    std::vector<TMissingLink> MissingLinks; // each target once per topic, in order
    std::vector<std::string> FontNotes; // see TPdfSurface::FontNotes
};

// The lines of the table that are topics (hold a "="), in file order.
std::vector<int> TopicLines(const TopicTable &topics);

// The markup a topic line shows: its text without one pair of enclosing
// double quotes; the not-found page when that is empty.
std::string MarkupOfLine(const TopicTable &topics, int line);

// How a help file is set as a PDF.
struct THelpPdfOptions
{
    std::string Title; // UTF-8; empty: the help's title (HelpTitleOf), else "Syntaxhilfe"
    std::string Subject; // UTF-8, the document information's subject
    bool PagePerTopic = false; // every topic on sheets of its own, no contents
};

// Writes the topics of the given lines (in that order) as one PDF to path, a
// manual (TPdfDocument::AddManual): each titled by the visible text of its
// first line (TopicTitleOf; its name when that shows nothing) in the
// contents and the outline, with a named destination of its name (ASCII
// upper-cased; the first topic of a name only); a link jumps to the first
// topic of its target's name (ASCII upper-cased, letter case ignored, as the
// viewer looks names up) when that topic is in the PDF. Links to names the
// table does not hold are reported in the result and are not clickable.
// The file is replaced only when the PDF is complete; throws UserError
// ("Datei %s kann nicht erstellt werden", "Stream-Write-Fehler") and leaves
// an old file whole.
THelpPdfResult WriteHelpPdf(const TopicTable &topics, const std::vector<int> &lines,
    const std::string &path, const TSheet &sheet, const THelpPdfOptions &options, Env &env);

// Writes one topic as a PDF to path, titled in the outline; its links are
// drawn but not clickable (their targets are not in it). Atomic and
// throwing like WriteHelpPdf. Returns the number of sheets.
int WriteTopicPdf(std::string_view title, const std::string &markup, const std::string &path,
    const TSheet &sheet, Env &env);

} // namespace shp
