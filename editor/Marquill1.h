#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;
class TMarkupHighlighter;
class TSyntaxHelpForm;
class TTabAssi;
class TTopicMemo;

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
class THelpEditForm : public QDialog
{
    Q_OBJECT

public:
    // The manager is the parent window; it must outlive the editor.
    explicit THelpEditForm(TForm1 *manager);
    THelpEditForm(const THelpEditForm &) = delete;
    THelpEditForm &operator=(const THelpEditForm &) = delete;

    // The table assistant and the viewer, created after this window; the
    // viewer serves the live preview (none: no live preview).
    void Connect(TTabAssi *tabAssi, TSyntaxHelpForm *viewer = nullptr);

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

    void Button23Click(); // "Schließen"
    void Button1Click(); // "Vorschau"
    // "Tabelle einfügen": with the caret inside a table's markup the
    // assistant opens with that table's settings, and OK rewrites its head
    // and cells to fit (RefitTable); a table whose counts cannot be read
    // opens the assistant as for a new one, with the reason, and stays as it
    // is. Elsewhere the assistant's table goes in at the caret.
    void Button19Click();
    void CheckBox1Click(); // "Live-Vorschau" switched

    // The colouring of the text area.
    TMarkupHighlighter *Highlighter() const { return m_highlighter; }

    // Milliseconds between the last change of the text and the checker's
    // run over it, whose faults the text area then marks.
    static constexpr int CheckDelay = 400;

    // Milliseconds between the last change of the text and the live
    // preview's repaint: 30 plus twice the time the last repaint took, at
    // most 120.
    int LiveDelay() const { return m_liveTimer.interval(); }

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
    // The markup grid, three columns of ten buttons.
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8,
        *BitBtn9, *BitBtn10, *BitBtn11, *BitBtn12, *BitBtn13;
    QPushButton *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8, *Button9,
        *Button10, *Button11, *Button12, *Button13, *Button14, *Button15, *Button16, *Button17,
        *Button18;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // The message of an empty name (tests answer it).
    virtual void ShowMessage(const QString &message);

private:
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

    TForm1 *m_manager;
    TTabAssi *m_tabAssi = nullptr;
    TSyntaxHelpForm *m_viewer = nullptr;
    TMarkupHighlighter *m_highlighter = nullptr;
    std::vector<std::pair<QWidget *, QPoint>> m_rightControls; // moved with the right edge
    QTimer m_liveTimer; // single shot, restarted by every change of the text
    QTimer m_checkTimer; // single shot: the checker runs after a pause in typing
    std::string m_liveText; // the topic text the live preview shows (empty: none yet)
    bool m_liveShown = false; // the viewer shows m_liveText
};
