/*
 * Colours the markup of a text document line by line and underlines faults with red waves. Each
 * line's pass starts from the state that the line before left in its block's user data, and stores
 * its own end state and fault marks there, where FaultAt later looks up messages. SetTopics and
 * SetDiagnostics supply what the passes consult: a map of folded topic names for link targets, and
 * the checker's faults sorted by topic offset. SetTopics recolours the whole document when the map
 * differs, SetDiagnostics just the lines whose marks do.
 */
#include "MarkupHighlighter.h"

#include "Cp1252.h"
#include "QtText.h"
#include "TopicTable.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

using namespace shp;

namespace marquill {

namespace {

// Start and Length count characters within the line, not offsets in the topic.
struct TFaultMark
{
    int Start;
    int Length;
    QString Message;
};

// What a line of the text area remembers: the markup state at its end and
// the faults marked in it.
class TLineData : public QTextBlockUserData
{
public:
    TMarkupState End;
    std::vector<TFaultMark> Faults;
};

// The key under which the viewer finds a name: every byte case-folded.
std::string FoldedName(std::string_view name)
{
    std::string key(name);
    for (char &c : key)
        c = static_cast<char>(Cp1252::FoldCase(static_cast<unsigned char>(c)));
    return key;
}

// The viewer shows a topic's own text unless it is empty or only "".
bool ShowsText(std::string_view text)
{
    return !text.empty() && text != "\"\"";
}

} // namespace

TMarkupHighlighter::TMarkupHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    // The kind's value is the index into m_formats, here and in highlightBlock, so a new kind
    // needs a higher bound here as well as a colour.
    for (int k = 0; k < 6; ++k)
        m_formats[k].setForeground(ColourOf(static_cast<TMarkupKind>(k)));
    m_formats[static_cast<int>(TMarkupKind::TableHead)].setFontWeight(QFont::DemiBold);
}

QColor TMarkupHighlighter::ColourOf(TMarkupKind kind)
{
    switch (kind) {
    case TMarkupKind::Command:
        return QColor(0x2B, 0x5C, 0x8A); // slate blue
    case TMarkupKind::LineMark:
        return QColor(0x8A, 0x8A, 0x8A); // grey
    case TMarkupKind::LinkTarget:
        return QColor(0x1E, 0x7B, 0x4F); // moss green
    case TMarkupKind::TableHead:
        return QColor(0x7A, 0x3E, 0x8F); // plum
    case TMarkupKind::CellSeparator:
        return QColor(0xB0, 0x60, 0x10); // ochre
    case TMarkupKind::TableEnd:
        return QColor(0x7A, 0x3E, 0x8F); // plum, like the head
    }
    return QColor();
}

void TMarkupHighlighter::SetTopics(const TopicTable &topics)
{
    std::unordered_map<std::string, bool> targets;
    targets.reserve(static_cast<std::size_t>(topics.LineCount()));
    for (const std::string &line : topics.Lines()) {
        const std::size_t eq = line.find('=');
        // A line without "=" has no name that a link could lead to.
        if (eq == std::string::npos)
            continue;
        // The first line of a name decides, as in the viewer's look-up.
        targets.try_emplace(FoldedName(std::string_view(line).substr(0, eq)),
            ShowsText(std::string_view(line).substr(eq + 1)));
    }
    if (targets == m_targets)
        return; // the marks stand as they are
    m_targets = std::move(targets);
    rehighlight();
}

void TMarkupHighlighter::SetDiagnostics(std::vector<TTopicDiagnostic> diagnostics)
{
    // The order matters: touches and highlightBlock both stop at the first diagnostic that starts
    // beyond their line.
    std::sort(diagnostics.begin(), diagnostics.end(),
        [](const TTopicDiagnostic &a, const TTopicDiagnostic &b) { return a.Offset < b.Offset; });
    std::vector<TTopicDiagnostic> old = std::move(m_diagnostics);
    // The new list must be in place before the loop, because rehighlightBlock runs highlightBlock,
    // which reads m_diagnostics.
    m_diagnostics = std::move(diagnostics);
    // Only the lines whose marks change are coloured anew.
    const auto touches = [](const std::vector<TTopicDiagnostic> &list, std::size_t from,
                             std::size_t to, std::vector<const TTopicDiagnostic *> &found) {
        found.clear();
        for (const TTopicDiagnostic &d : list) {
            if (d.Offset > to)
                break;
            // A diagnostic of length 0 counts as one character, as in highlightBlock, so that it
            // still gets a mark.
            if (d.Offset + std::max<std::size_t>(d.Length, 1) > from)
                found.push_back(&d);
        }
    };
    std::vector<const TTopicDiagnostic *> before, after;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        // Positions in the document count one break per earlier line, which the topic text lacks.
        // With the lines "ab\\" and "cd", the second block has position 5 and number 1, so it
        // starts at topic offset 4.
        const auto from = static_cast<std::size_t>(block.position() - block.blockNumber());
        const std::size_t to = from + static_cast<std::size_t>(block.length() - 1);
        touches(old, from, to, before);
        touches(m_diagnostics, from, to, after);
        bool same = before.size() == after.size();
        for (std::size_t i = 0; same && i < before.size(); ++i)
            same = before[i]->Offset == after[i]->Offset && before[i]->Length == after[i]->Length
                && before[i]->Message == after[i]->Message;
        if (!same)
            rehighlightBlock(block);
    }
}

// False both for a name that is missing and for a topic without text of its own.
bool TMarkupHighlighter::TargetExists(std::string_view target) const
{
    const auto it = m_targets.find(FoldedName(Cp1252::ToUpperAscii(target)));
    return it != m_targets.end() && it->second;
}

QString TMarkupHighlighter::FaultAt(const QTextBlock &block, int column)
{
    // A block that has not been highlighted yet has no data and so no faults.
    const auto *data = dynamic_cast<const TLineData *>(block.userData());
    if (!data)
        return {};
    QStringList messages;
    // The scan and the checker can mark the same place; equal messages are shown once.
    for (const TFaultMark &mark : data->Faults)
        if (column >= mark.Start && column < mark.Start + mark.Length
            && !messages.contains(mark.Message))
            messages << mark.Message;
    return messages.join(QLatin1Char('\n'));
}

void TMarkupHighlighter::highlightBlock(const QString &text)
{
    const QTextBlock block = currentBlock();
    const auto *before = dynamic_cast<const TLineData *>(block.previous().userData());
    // The first line has no predecessor and starts from the default state.
    const TMarkupState start = before ? before->End : TMarkupState();

    const TTargetCheck check = [this](std::u16string_view target) {
        // fromRawData does not copy the characters, which is enough here because ToCp1252 converts
        // them before the call returns.
        return TargetExists(
            ToCp1252(QString::fromRawData(reinterpret_cast<const QChar *>(target.data()),
                static_cast<qsizetype>(target.size()))));
    };
    TMarkupLineScan scan
        = ScanMarkupLine(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                             static_cast<std::size_t>(text.size())),
            start, check);

    for (const TMarkupSpan &span : scan.Spans)
        setFormat(span.Start, span.Length, m_formats[static_cast<int>(span.Kind)]);

    auto *data = dynamic_cast<TLineData *>(block.userData());
    if (!data) {
        data = new TLineData;
        setCurrentBlockUserData(data); // the block owns it
    }
    data->End = std::move(scan.End);
    data->Faults.clear();
    for (const TMarkFaultSpan &fault : scan.Faults)
        data->Faults.push_back(
            { fault.Start, fault.Length, QString::fromUtf8(FaultMessage(fault.Fault)) });

    // The checker's faults: topic offsets, lines without their breaks.
    if (!m_diagnostics.empty()) {
        const std::size_t lineStart
            = static_cast<std::size_t>(block.position() - block.blockNumber());
        const std::size_t lineEnd = lineStart + static_cast<std::size_t>(text.size());
        for (const TTopicDiagnostic &d : m_diagnostics) {
            if (d.Offset >= lineEnd)
                break;
            const std::size_t end = d.Offset + std::max<std::size_t>(d.Length, 1);
            if (end <= lineStart)
                continue;
            // Cuts the diagnostic to this line, since it may run across a break. For a line
            // covering offsets 4 to 6, a diagnostic at 3 of length 2 gives from 4 and to 5, a mark
            // at column 0 of length 1; the line before marks the character at 3.
            const std::size_t from = std::max(d.Offset, lineStart);
            const std::size_t to = std::min(end, lineEnd);
            if (from < to)
                data->Faults.push_back(
                    { static_cast<int>(from - lineStart), static_cast<int>(to - from), d.Message });
        }
    }

    for (const TFaultMark &mark : data->Faults) {
        // Goes character by character because setFormat replaces the whole format: reading each
        // one first keeps its markup colour under the wave.
        for (int i = mark.Start; i < mark.Start + mark.Length && i < text.size(); ++i) {
            QTextCharFormat f = format(i);
            f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            f.setUnderlineColor(QColor(0xD0, 0x20, 0x20));
            setFormat(i, 1, f);
        }
    }
    // Qt goes on to the next line when this number changes, but does not notice changed user data.
    // The hash therefore stands for the end state, and an edit that alters it recolours the lines
    // below.
    setCurrentBlockState(data->End.Hash());
}

} // namespace marquill
