#pragma once

#include "MarkupPieces.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <string>
#include <unordered_map>
#include <vector>

class QTextDocument;
namespace shp {
class TopicTable;
} // namespace shp

namespace marquill {

// A fault of the topic found by the help file checker, for the lines of the
// text area to mark.
struct TTopicDiagnostic
{
    std::size_t Offset; // bytes from the start of the topic text
    std::size_t Length; // bytes, at least 1 is marked
    QString Message;
};

// Colours the markup in the topic editor's text area: commands, the line
// mark, link targets, table heads, cell separators and table ends each in
// a calm colour of their own; link targets that lead to no topic of the
// manager's table, bad table heads and the checker's faults for the topic
// get a wavy red underline, explained in the text area's tooltip.
//
// The topic runs on across the lines of the text area; each line keeps the
// markup state it ends in, so a key press rescans its own line and only as
// many lines after it as the change reaches. Target look-ups are answered
// from a set of the table's names made once per SetTopics.
class TMarkupHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit TMarkupHighlighter(QTextDocument *document);

    // The topics that links lead to (the viewer's look-up: the name with a
    // to z upper-cased, letter case ignored, first match, a text that is
    // neither empty nor two double quotes). Rescans the text when that
    // changes what links lead somewhere.
    void SetTopics(const shp::TopicTable &topics);

    // The checker's faults for the topic in the text area; replaces the last
    // ones. Rescans the text.
    void SetDiagnostics(std::vector<TTopicDiagnostic> diagnostics);

    // Whether a link to this target (Windows-1252) leads to a topic.
    bool TargetExists(std::string_view target) const;

    // The explanation of the faults marked at character `column` of `block`;
    // empty when none is marked there.
    static QString FaultAt(const QTextBlock &block, int column);

    // The colour of each kind of markup.
    static QColor ColourOf(TMarkupKind kind);

protected:
    void highlightBlock(const QString &text) override;

private:
    std::unordered_map<std::string, bool> m_targets; // folded name -> shows a text
    std::vector<TTopicDiagnostic> m_diagnostics; // sorted by offset
    QTextCharFormat m_formats[6]; // by TMarkupKind
};

} // namespace marquill
