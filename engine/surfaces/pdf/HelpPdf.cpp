/*
 * Turns topics of a help table into a PDF on disk, either a chosen list of them as a manual or a
 * single one. WriteHelpPdf first maps folded names to table lines and table lines to places in the
 * PDF, then builds one entry per requested line and hands them to TPdfDocument with a resolve
 * callback that follows a link through both maps. The document's bytes go straight into an
 * AtomicFileWriter, and Commit comes after Finish because Finish still writes through it.
 */
#include "HelpPdf.h"

#include "AtomicFile.h"
#include "Cp1252.h"
#include "TopicLookup.h"
#include "TopicTable.h"
#include "TopicTitle.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace shp {

namespace {

// The key names are found by: letter case folded.
std::string Folded(std::string_view name)
{
    std::string key(name);
    for (char &c : key)
        c = static_cast<char>(Cp1252::FoldCase(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

std::vector<int> TopicLines(const TopicTable &topics)
{
    std::vector<int> lines;
    for (int i = 0; i < topics.LineCount(); ++i)
        if (topics.LineAt(i).find('=') != std::string::npos)
            lines.push_back(i);
    return lines;
}

std::string MarkupOfLine(const TopicTable &topics, int line)
{
    std::string_view text = LineText(topics.LineAt(line));
    // A text that is one lone quote matches at both front and back. Dropping the suffix empties
    // it, hence the second check: remove_prefix on an empty view is undefined. Such a text ends up
    // as the not-found page.
    if (!text.empty() && text.front() == '"' && text.back() == '"') {
        text.remove_suffix(1);
        if (!text.empty())
            text.remove_prefix(1);
    }
    return text.empty() ? std::string(kNotFoundPage) : std::string(text);
}

THelpPdfResult WriteHelpPdf(const TopicTable &topics, const std::vector<int> &lines,
    const std::string &path, const TSheet &sheet, const THelpPdfOptions &options, Env &env)
{
    // The first line of every name, and where each line's topic is in the PDF.
    std::unordered_map<std::string, int> firstLine;
    // The whole table is scanned, not just the requested lines, so that resolve can tell a name
    // left out of the PDF from one that does not exist. try_emplace keeps the first line of a
    // repeated name.
    for (int i = 0; i < topics.LineCount(); ++i) {
        const std::string &line = topics.LineAt(i);
        if (line.find('=') != std::string::npos)
            firstLine.try_emplace(Folded(LineName(line)), i);
    }
    std::unordered_map<int, int> destOfLine;
    for (std::size_t d = 0; d < lines.size(); ++d)
        destOfLine.try_emplace(lines[d], static_cast<int>(d));

    // Each topic's destination (its name, at its first place in the PDF)
    // and title.
    std::vector<TPdfTopic> pdfTopics;
    pdfTopics.reserve(lines.size());
    std::set<std::string> named;
    for (const int line : lines) {
        const std::string &lineText = topics.LineAt(line);
        TPdfTopic topic;
        const std::string name = Cp1252::ToUpperAscii(LineName(lineText));
        // Only a name of printable ASCII (without parentheses and
        // backslashes) names a destination, one that every PDF reader can be
        // given; links to the others go to their page.
        const bool plain = std::all_of(name.begin(), name.end(),
            [](char c) { return c >= 0x20 && c < 0x7F && c != '(' && c != ')' && c != '\\'; });
        // A later topic with the same folded name keeps an empty Dest, so no destination name is
        // given twice.
        if (!name.empty() && named.insert(Folded(name)).second && plain)
            topic.Dest = Cp1252::ToUtf8(name);
        topic.Markup = MarkupOfLine(topics, line);
        topic.Title = TopicTitleOf(topic.Markup);
        if (topic.Title.empty())
            topic.Title = Cp1252::ToUtf8(LineName(lineText));
        pdfTopics.push_back(std::move(topic));
    }

    THelpPdfResult result;
    std::vector<std::set<std::string>> reported(lines.size());
    // Returns an index into lines, which is also the index into pdfTopics, or -1. Only an unknown
    // name is reported; a topic that is merely outside the PDF gives -1 silently.
    auto resolve = [&](std::size_t t, const std::string &target) -> int {
        const int line = lines[t];
        auto found = firstLine.find(Folded(Cp1252::ToUpperAscii(target)));
        if (found == firstLine.end()) {
            if (reported[t].insert(target).second) {
                const std::string &lineText = topics.LineAt(line);
                const std::size_t at = lineText.find("\\A" + target);
                result.MissingLinks.push_back(TMissingLink {
                    line, at == std::string::npos ? 0 : static_cast<int>(at) + 1, target });
            }
            return -1;
        }
        auto dest = destOfLine.find(found->second);
        return dest == destOfLine.end() ? -1 : dest->second;
    };

    std::string title = options.Title;
    if (title.empty())
        title = HelpTitleOf(topics);
    if (title.empty())
        title = "Syntaxhilfe";

    AtomicFileWriter file(path, env);
    TPdfDocument pdf([&](std::string_view bytes) { file.Write(bytes); }, sheet);
    pdf.SetInfo(title, options.Subject);
    pdf.AddManual(pdfTopics, resolve, options.PagePerTopic);
    pdf.Finish();
    file.Commit();
    result.Sheets = pdf.SheetCount();
    result.FontNotes = pdf.FontNotes();
    return result;
}

int WriteTopicPdf(std::string_view title, const std::string &markup, const std::string &path,
    const TSheet &sheet, Env &env)
{
    AtomicFileWriter file(path, env);
    TPdfDocument pdf([&](std::string_view bytes) { file.Write(bytes); }, sheet);
    // No target resolves here, so AddTopic creates no link annotations.
    pdf.AddTopic(title, markup, [](const std::string &) { return -1; });
    pdf.Finish();
    file.Commit();
    return pdf.SheetCount();
}

} // namespace shp
