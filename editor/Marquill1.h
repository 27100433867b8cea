#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;
class TTabAssi;
class TTopicMemo;

// The topic editor "Hilfeeditor": one topic's name (capitals only, no "=")
// and its markup text, with buttons that insert markup at the caret. Modal
// to the topic manager only, so a preview window opened from here stays
// usable. "Schließen" stores the topic into the manager and closes;
// "Vorschau" stores it and shows it in the viewer; closing the window by its
// frame stores nothing. Created once and hidden between uses.
class THelpEditForm : public QDialog
{
    Q_OBJECT

public:
    // The manager is the parent window; it must outlive the editor.
    explicit THelpEditForm(TForm1 *manager);
    THelpEditForm(const THelpEditForm &) = delete;
    THelpEditForm &operator=(const THelpEditForm &) = delete;

    // The table assistant, created after this window.
    void Connect(TTabAssi *tabAssi);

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
    void Button19Click(); // "Tabelle einfügen"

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
    // The markup grid, three columns of ten buttons.
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8,
        *BitBtn9, *BitBtn10, *BitBtn11, *BitBtn12, *BitBtn13;
    QPushButton *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8, *Button9,
        *Button10, *Button11, *Button12, *Button13, *Button14, *Button15, *Button16, *Button17,
        *Button18;

protected:
    void keyPressEvent(QKeyEvent *event) override;

    // The message of an empty name (tests answer it).
    virtual void ShowMessage(const QString &message);

private:
    void MakeTopButtons(QWidget *order[]);
    void MakeMarkupGrid(QWidget *order[]);

    TForm1 *m_manager;
    TTabAssi *m_tabAssi = nullptr;
};
