#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace shp {
class TSyntaxHelpForm;
} // namespace shp

namespace marquill {

class TMarkupHighlighter;
class TTabAssi;
class TTopicMemo;
class TTopicStore;

// The markup buttons of the topic editor, named for what they insert.
enum class TMarkupButton {
    StandardColour, // "\." the standard colour
    Brown, // "\1"
    DarkGreen, // "\2"
    Navy, // "\3"
    GreyGreen, // "\4"
    Purple, // "\5"
    Red, // "\6"
    Green, // "\7"
    Blue, // "\8"
    Turquoise, // "\9"
    Violet, // "\0"
    LightGrey, // "\<"
    DarkGrey, // "\>"
    Bold, // "\B"
    BoldOff, // "\b"
    Underline, // "\U"
    UnderlineOff, // "\u"
    Italic, // "\I"
    ItalicOff, // "\i"
    Courier, // "\L"
    CourierOff, // "\l"
    Symbol, // "\Y"
    SymbolOff, // "\y"
    SetIndent, // "\S"
    GoToIndent, // "\d"
    ClearIndent, // "\s"
    Backslash, // "\/"
    CheckMark, // "\c"
    Smaller, // "\h", 2 points smaller
    Larger, // "\H", 2 points larger
};
inline constexpr int MarkupButtonCount = 30;

// The topic editor "Hilfeeditor": one topic's name (capitals only, no "=")
// and its markup text, with buttons that insert markup at the caret. Modal
// to the topic manager only, so a preview window opened from here stays
// usable. "Schließen" stores the topic into the manager and closes;
// "Vorschau" stores it and shows it in the viewer; closing the window by its
// frame stores nothing. Created once and hidden between uses.
//
// The text area colours the markup and marks its faults. With
// "Live-Vorschau" checked the viewer shows the text as it is written: each
// pause in typing repaints it (without History entries), scrolled where it
// was as long as the text before the caret's paragraph stays the same.
// The window grows from its first size: the text area with it, the buttons
// along its right edge in their grid.
//
// The caption names the topic: "LDA - Hilfeeditor" ("Hilfeeditor" while the
// name is empty). Escape presses "Schließen". Ctrl+B, Ctrl+I and Ctrl+U press
// "Fett", "Kursiv" and "Unters." (with text selected: that button before the
// selection and its "aus" button behind it, the text staying selected);
// Ctrl+K presses "Querverweis". After a message the focus goes to the field
// the message is about.
class THelpEditForm : public QDialog
{
    Q_OBJECT

public:
    // The dialogs of this window. The real ones are the default; tests put
    // in their own with SetDialogs.
    struct TDialogs
    {
        // A note for the author (an empty name, a table left as it was).
        std::function<void(const QString &message)> ShowMessage;
        // A failed store or table insertion.
        std::function<void(const QString &message)> ShowError;
    };

    // store holds the topics (the topic manager) and must outlive the
    // editor; parent is the window it is modal to.
    THelpEditForm(TTopicStore &store, QWidget *parent);
    THelpEditForm(const THelpEditForm &) = delete;
    THelpEditForm &operator=(const THelpEditForm &) = delete;

    void SetDialogs(TDialogs dialogs) { m_dialogs = std::move(dialogs); }

    // The table assistant and the viewer, created after this window; the
    // viewer serves the live preview (none: no live preview).
    void Connect(TTabAssi *tabAssi, shp::TSyntaxHelpForm *viewer = nullptr);

    // Empties the name field and the text area for a new topic.
    void ClearTopic();
    // Puts a topic into the name field and the text area (bytes), the
    // carets at their starts.
    void SetTopic(const std::string &name, const std::string &text);
    // Puts the carets: in the name field before character nameCaret, in the
    // text area at textPosition (see EditorPositionOf).
    void PlaceCarets(int nameCaret, int textPosition);

    // Shows the window modal to the manager, the text area focused, and
    // returns when it is closed (QDialog::Accepted after "Schließen").
    int Open();

    // Stores the topic into the manager: an empty name shows "Geben Sie
    // einen Namen ein!" and returns false. Otherwise the line NAME=TEXT
    // (TEXT: the editor lines joined) replaces the first topic of exactly
    // that name, or, when there is none, goes in right below the selected
    // topic (at the top when none is selected). Returns true.
    bool StoreTopic();

    // Puts text in place of the selection of the text area or at its caret.
    void InsertMarkup(const QString &text);

    // The colouring of the text area.
    TMarkupHighlighter *Highlighter() const { return m_highlighter; }

    // Milliseconds between the last change of the text and the checker's
    // run over it, whose faults the text area then marks.
    static constexpr int CheckDelay = 400;

    // Milliseconds between the last change of the text and the live
    // preview's repaint: 30 plus twice the time the last repaint took, at
    // most 120.
    int LiveDelay() const { return m_liveTimer.interval(); }

    // The controls, for the program's tests.
    QLineEdit *NameField() const { return Edit1; }
    TTopicMemo *TextArea() const { return Memo1; }
    QPushButton *CloseButton() const { return Button23; }
    QPushButton *PreviewButton() const { return Button1; }
    QPushButton *LinkButton() const { return Button21; }
    QPushButton *NewLineButton() const { return Button22; }
    QPushButton *TableButton() const { return Button19; }
    QPushButton *CenterCellButton() const { return Button20; }
    QCheckBox *LivePreviewBox() const { return CheckBox1; }
    // The keys of the markup: Ctrl+B, Ctrl+I, Ctrl+U, Ctrl+K.
    QList<QAction *> MarkupKeys() const { return m_markupKeys; }
    QPushButton *MarkupButton(TMarkupButton which) const;
    // The markup a button of the grid inserts.
    static QString MarkupOf(TMarkupButton which);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The text area leaves the markup keys to the window (on some desktops
    // it binds Ctrl+K and Ctrl+U itself).
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void Button23Click(); // "Schließen"
    void Button1Click(); // "Vorschau"
    // "Tabelle einfügen": with the caret inside a table's markup the
    // assistant opens with that table's settings, and OK rewrites its head
    // and cells to fit (RefitTable); a table whose counts cannot be read
    // opens the assistant as for a new one, with the reason, and stays as it
    // is. Elsewhere the assistant's table goes in at the caret.
    void Button19Click();
    void CheckBox1Click(); // "Live-Vorschau" switched
    void LiveTimerTimeout(); // a pause in typing: the live preview repaints
    void CheckTimerTimeout(); // a pause in typing: the checker marks the text

private:
    struct TGridButton; // a button of the markup grid: its place, look and markup
    static const TGridButton Grid[MarkupButtonCount];
    static const TGridButton &GridButton(TMarkupButton which);

    TDialogs StandardDialogs();
    // Runs a handler's work through the error boundary; false when it
    // failed, after the error box, the focus then on about (none: the text
    // area).
    bool RunHandler(const std::function<void()> &work, QWidget *about = nullptr);
    // Ctrl+B, Ctrl+I, Ctrl+U, Ctrl+K; the tooltips of their buttons name them.
    void MakeMarkupKeys();
    // A markup key: presses on; with text selected and an off button, off
    // behind the selection and on before it, as one step of the text area.
    void PressAroundSelection(QPushButton *on, QPushButton *off);
    void UpdateCaption(); // "LDA - Hilfeeditor"
    // "Tabelle einfügen" with the caret in a table of that range.
    void RefitTableAround(std::size_t start, std::size_t end);
    void MakeTopButtons(QWidget *order[]);
    void MakeMarkupGrid(QWidget *order[]);
    // The position in the text area of a byte offset of the topic text; an
    // offset between two lines is the end of the first (lineEnd) or the
    // start of the second.
    int DocumentPosition(std::size_t topicOffset, bool lineEnd) const;

    // The live preview: the viewer gets the manager's table and shows the text.
    void StartLivePreview();
    void TextChanged();
    void UpdateLivePreview();
    // The checker's faults of the text, marked in the text area.
    void CheckText();
    bool LiveOn() const;

    QLabel *Label2;
    QLineEdit *Edit1; // the name
    QLabel *Label1;
    TTopicMemo *Memo1; // the text
    QPushButton *Button23; // "Schließen"
    QPushButton *Button1; // "Vorschau"
    QPushButton *Button21; // "Querverweis"
    QPushButton *Button22; // "Neue Zeile"
    QPushButton *Button19; // "Tabelle einfügen"
    QPushButton *Button20; // "Zelle zentrieren"
    QCheckBox *CheckBox1; // "Live-Vorschau"
    // The markup grid, three columns of ten buttons (see TMarkupButton).
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8,
        *BitBtn9, *BitBtn10, *BitBtn11, *BitBtn12, *BitBtn13;
    QPushButton *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8, *Button9,
        *Button10, *Button11, *Button12, *Button13, *Button14, *Button15, *Button16, *Button17,
        *Button18;

    TTopicStore &m_store;
    TDialogs m_dialogs;
    TTabAssi *m_tabAssi = nullptr;
    shp::TSyntaxHelpForm *m_viewer = nullptr;
    TMarkupHighlighter *m_highlighter = nullptr;
    std::vector<std::pair<QWidget *, QPoint>> m_rightControls; // moved with the right edge
    QTimer m_liveTimer; // single shot, restarted by every change of the text
    QTimer m_checkTimer; // single shot: the checker runs after a pause in typing
    std::string m_liveText; // the topic text the live preview shows (empty: none yet)
    bool m_liveShown = false; // the viewer shows m_liveText
    QList<QAction *> m_markupKeys; // Ctrl+B, Ctrl+I, Ctrl+U, Ctrl+K
};

} // namespace marquill
