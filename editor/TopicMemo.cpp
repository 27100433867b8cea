#include "TopicMemo.h"

#include "Cp1252Input.h"
#include "EditorLines.h"
#include "MarkupHighlighter.h"
#include "QtText.h"

#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QToolTip>

using namespace shp;

namespace marquill {

TTopicMemo::TTopicMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

void TTopicMemo::SetTopicText(std::string_view text)
{
    setPlainText(FromCp1252(EditorLinesOf(text)));
}

std::string TTopicMemo::TopicText() const
{
    // The raw text keeps U+00A0 (the plain text would turn it into a space)
    // and separates blocks by U+2029; a soft line break is U+2028.
    QString raw = document()->toRawText();
    raw.remove(QChar::ParagraphSeparator);
    raw.remove(QChar::LineSeparator);
    raw.remove(QLatin1Char('\n'));
    raw.remove(QLatin1Char('\r'));
    return ToCp1252(raw);
}

void TTopicMemo::InsertAtCaret(const QString &text)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(text); // replaces the selection; leaves nothing selected
    setTextCursor(cursor);
}

bool TTopicMemo::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QPlainTextEdit::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QTextCursor at = cursorForPosition(viewport()->mapFrom(this, help->pos()));
    // The caret position nearest the mouse lies before or after the
    // character under it: try the one after, then the one before.
    const QTextBlock block = at.block();
    const int column = at.positionInBlock();
    QString message = TMarkupHighlighter::FaultAt(block, column);
    if (message.isEmpty() && column > 0)
        message = TMarkupHighlighter::FaultAt(block, column - 1);
    if (message.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), message, this);
    }
    return true;
}

void TTopicMemo::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const QString allowed = Cp1252Only(text);
    if (allowed == text) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
        event->nativeVirtualKey(), event->nativeModifiers(), allowed, event->isAutoRepeat(),
        event->count());
    QPlainTextEdit::keyPressEvent(&copy);
    event->setAccepted(copy.isAccepted());
}

void TTopicMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    const QString allowed = Cp1252Only(commit);
    if (allowed == commit) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent copy(event->preeditString(), event->attributes());
    copy.setCommitString(allowed, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&copy);
    event->setAccepted(copy.isAccepted());
}

void TTopicMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData allowed;
    QString text = Cp1252Only(source->text());
    // A huge paragraph pasted at once comes in as lines of bearable length.
    if (text.size() > static_cast<qsizetype>(LongLine))
        text = FromCp1252(BreakLongLines(ToCp1252(text)));
    allowed.setText(text);
    QPlainTextEdit::insertFromMimeData(&allowed);
}

} // namespace marquill
