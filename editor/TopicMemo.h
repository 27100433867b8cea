#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>

namespace marquill {

// The text area of the topic editor: wraps at its right edge, shows a
// vertical scroll bar when its text is longer than it is, Enter starts a new
// line and Tab moves the focus. Resting the mouse on a marked fault of the
// markup shows its explanation. Every character
// that enters it, typed, composed, pasted or dropped, is one a help file can
// hold: one without a Windows-1252 byte becomes "?" on its way in, so the
// author sees what will be stored.
class TTopicMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TTopicMemo(QWidget *parent = nullptr);

    // Shows a topic text (Windows-1252 bytes), one editor line per line of
    // the topic (EditorLinesOf). Clears the undo history.
    void SetTopicText(std::string_view text);

    // The topic text: the editor lines joined with nothing between them,
    // every line break gone (typed, set by SetTopicText or soft), every
    // other character kept, the no-break space included.
    std::string TopicText() const;

    // Puts the text in place of the selection, or at the caret when nothing
    // is selected; the caret ends behind it with nothing selected. Does not
    // take the focus.
    void InsertAtCaret(const QString &text);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace marquill
