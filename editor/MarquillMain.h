#pragma once

#include "ErrorBoundary.h"
#include "HelpDocument.h"
#include "TopicStore.h"
#include "TopicTable.h"

#include <QMessageBox>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QDateTime;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
namespace shp {
class TSyntaxHelpForm;
} // namespace shp

namespace marquill {

class TRecentFiles;
class TRecoveryKeeper;
class THelpEditForm;
class TCheckResultForm;

// The topic manager "Hilfeeditor - Themenverwaltung", the main window of
// Marquill: the list of the topics of the help file in file order and the
// buttons to add, edit, preview, delete, move, load and save them. It owns
// the program's document (THelpDocument: the topics, their steps, the saved
// state and the recovery), shows its list and calls it; the window itself
// keeps the controls, the dialogs, the last files and the PDF export.
//
// Every change of the table (a topic stored from the editor, "Löschen",
// "Aufwärts", "Abwärts") is one step that can be undone (Ctrl+Z) and redone
// (Ctrl+Shift+Z, Ctrl+Y, or the context menu); loading a file clears the
// steps. The topics count as changed while the steps stand elsewhere than
// at the last load or save; the window asks before closing or loading over
// such changes. While there are such changes, a recovery file keeps them
// (TRecoveryKeeper); at start, the recovery files that a Marquill left
// behind are offered back. "Laden" has a menu of the last files (press and
// hold, or its context menu).
//
// The topic editor stores through the TTopicStore calls.
class TForm1 : public QWidget, public TTopicStore, private TTopicSelection
{
    Q_OBJECT

public:
    // The answers to the offer of a recovery file.
    enum class RestoreAnswer { Restore, Discard, Later };

    // The dialogs of this window. The real ones are the default; tests put
    // in their own with SetDialogs.
    struct TDialogs
    {
        // The help file to load, the file to save to, the PDF file to
        // write; empty when the author cancels.
        std::function<QString()> AskOpenPath;
        std::function<QString()> AskSavePath;
        std::function<QString()> AskPdfPath;
        // Save, Discard or Cancel for unsaved changes.
        std::function<QMessageBox::StandardButton()> AskSaveChanges;
        std::function<void(const QString &message)> ShowError;
        std::function<void(const QString &message)> ShowWarning;
        // A recovery file of helpFile ("" for a file never saved) from time.
        std::function<RestoreAnswer(const QString &helpFile, const QDateTime &time)> AskRestore;
        // A save of helpFile was cut short (a crash, a power cut): true to
        // put back the contents it had before. Not asked when unset.
        std::function<bool(const QString &helpFile)> AskRestoreInterrupted;
    };

    // Every file of the window is reached through env, which must outlive it.
    explicit TForm1(shp::Env &env, QWidget *parent = nullptr);
    ~TForm1() override;
    TForm1(const TForm1 &) = delete;
    TForm1 &operator=(const TForm1 &) = delete;

    // The topic editor and the viewer, created after this window; both must
    // live as long as it does.
    void Connect(THelpEditForm *editor, shp::TSyntaxHelpForm *viewer);

    void SetDialogs(TDialogs dialogs) { m_dialogs = std::move(dialogs); }

    // The help file in memory; the list shows its names. It changes only
    // through the calls below.
    const shp::TopicTable &Topics() const override { return m_document.Topics(); }
    const THelpDocument &Document() const { return m_document; }

    // At start: offers each recovery file left behind, newest first, until
    // one is restored ("Wiederherstellen": its topics become the unsaved
    // topics of this window) or all are answered. True when one was
    // restored.
    bool OfferRecoveries();
    // Loads a help file named at start or chosen from the last files: asks
    // about unsaved changes first; a file that cannot be loaded shows the
    // error box and leaves the topics as they were.
    void OpenFile(const QString &path);

    // The index of the selected list entry, -1 for none.
    int SelectedIndex() const override;
    // Selects entry index (and shows it); -1 selects nothing.
    void SelectIndex(int index) override;

    // Change the table and the list together, at the same index (the topic
    // editor stores through these), each as one step. InsertTopic takes 0
    // to LineCount(), ReplaceTopic an existing index (other indexes throw
    // UserError and change nothing); both leave the selection on the topic
    // it was on. ReplaceTopic with the line as it is makes no step.
    void InsertTopic(int index, std::string line) override;
    void ReplaceTopic(int index, std::string line) override;

    // The help file the topics were loaded from or saved to last (bytes,
    // as given; "" for none).
    const std::string &HelpFilePath() const { return m_document.FileName(); }

    // The preview: the viewer gets a copy of the topic table, is shown (not
    // modally, in front) and shows the topic of that name (bytes).
    void ShowPreview(const std::string &name) override;

    // Replaces the topics and the list by the lines of the file; nothing is
    // selected afterwards and the topics count as unchanged. Throws
    // UserError and leaves table and list as they were when the file cannot
    // be read (also for a folder, a FIFO or a device). Warns when another
    // running Marquill has the file open too. A save of the file that was
    // cut short (its safety copy lies beside it or in the cache folder) is
    // offered first: "Ja" puts the contents before it back, "Nein" loads
    // the file as it is and keeps the copy.
    void LoadTopicFile(const std::string &path);
    // Writes the topics (crash-safe); they count as unchanged afterwards.
    // Throws UserError, changing nothing in memory.
    void SaveTopicFile(const std::string &path);

    // Whether the topics differ from the last load or save: undoing back to
    // that state leaves nothing to save.
    bool IsModified() const;

    // The steps, for undo and redo. Cleared by loading.
    QUndoStack *Steps() const { return m_document.Steps(); }
    void Undo();
    void Redo();

    // Puts the entries of the window's context menu into menu: undo and
    // redo, each naming its step ("Rückgängig: Löschen von LDA"),
    // "Prüfen", "Als PDF exportieren…", the last files and "Tastenkürzel".
    // The one place that builds that menu, for the right mouse button,
    // Shift+F10 and the menu button alike.
    void FillContextMenu(QMenu *menu);
    // Puts the last files into menu (the menu of "Laden"), each loading its
    // file when chosen; a file that is gone is then dropped from the list.
    void FillRecentMenu(QMenu *menu);

    TRecoveryKeeper *Recovery() const { return m_recovery; }

    // Opens the topic editor on line index with the caret at the byte
    // column (from 1) of the line: in the name when the column lies in it,
    // else in the text. Lines the editor cannot address (no "=", a name an
    // earlier line already carries) and a topic editor already open only
    // get the line selected.
    void EditTopicAt(int index, int column);

    // The window "Prüfergebnis"; nullptr until "Prüfen" first opens it.
    TCheckResultForm *CheckResult() const { return m_check; }

    // Writes the whole topic table as one PDF (A4; each topic from a new
    // page, an outline entry per topic, links that jump), replacing a file
    // there only when complete. Throws UserError.
    void ExportPdf(const std::string &path);

    // The controls, for the program's tests.
    QListView *TopicList() const { return ListBox1; }
    QPushButton *AddButton() const { return Button1; }
    QPushButton *EditButton() const { return Button2; }
    QPushButton *DeleteButton() const { return Button3; }
    QPushButton *PreviewButton() const { return Button4; }
    QPushButton *LoadButton() const { return Button5; }
    QPushButton *SaveButton() const { return Button6; }
    QPushButton *UpButton() const { return Button7; }
    QPushButton *DownButton() const { return Button8; }
    QAction *CheckItem() const { return CheckAction; }
    QAction *PdfExportItem() const { return AlsPDF1; }
    // "☰" above the buttons: opens the context menu of the window.
    QToolButton *MenuButton() const { return MenuButton1; }
    // "Tastenkürzel" (F1): asks for the page of every key of the program
    // (KeysHelpRequested). The program adds it to its other windows too.
    QAction *KeysHelpItem() const { return Tastenkuerzel1; }
    // The file keys of the window: "Speichern" (Ctrl+S: to the help file
    // loaded or saved last, without a dialog; with none yet, the dialog of
    // "Sichern"), "Speichern unter…" (Ctrl+Shift+S, the dialog of
    // "Sichern") and "Laden…" (Ctrl+O, as the button).
    QAction *SaveItem() const { return SaveAction; }
    QAction *SaveAsItem() const { return SaveAsAction; }
    QAction *OpenItem() const { return OpenAction; }

    // The question before unsaved changes are left (closing, loading):
    // "Änderungen an KIWI8.SHP sichern?" for a help file, else "Die Themen
    // wurden geändert. Änderungen speichern?".
    QString SaveChangesQuestion() const;
    // The name of the help file as captions and questions show it
    // ("KIWI8.SHP"); empty for none.
    QString HelpFileName() const;

signals:
    // The window was closed: the program ends.
    void Closed();
    // F1 or "Tastenkürzel": the program shows its page of keys.
    void KeysHelpRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void Button1Click(); // "Hinzufügen"
    void Button2Click(); // "Bearbeiten"
    void Button3Click(); // "Löschen"
    void Button4Click(); // "Vorschau"
    void Button5Click(); // "Laden"
    void Button6Click(); // "Sichern"
    void Button7Click(); // "Aufwärts"
    void Button8Click(); // "Abwärts"
    void CheckActionClick(); // "Prüfen" (F7, context menu): shows the window "Prüfergebnis",
                             // checked afresh
    void AlsPDF1Click(); // "Als PDF exportieren…" (context menu): asks for a file, then ExportPdf
    void SaveActionClick(); // Ctrl+S: saves to the help file, a dialog only when there is none

private:
    // The real dialogs, over this window.
    TDialogs StandardDialogs();
    // Runs a handler's work through the error boundary, failures shown in
    // the error box; false when it failed.
    bool RunHandler(const std::function<void()> &work);
    void MakeUndoActions();
    // Ctrl+S, Ctrl+Shift+S, Ctrl+O on the window; Enter, Delete,
    // Ctrl+Up and Ctrl+Down on the list, and its double click.
    void MakeKeys();
    // "KIWI8.SHP[*] - Hilfeeditor - Themenverwaltung" (without a help file
    // "Hilfeeditor - Themenverwaltung[*]"), marked modified while there are
    // unsaved changes.
    void UpdateCaption();
    // After a message box: the focus goes to the topic list, which every
    // message of this window is about.
    void FocusAfterMessage();
    void UpdateUndoActions();
    void StepsChanged(); // after every step, undo and redo
    void MakeRecentMenu();
    void MakeMenuButton(); // "☰" and "Tastenkürzel"
    void FillMoreMenu(QMenu *menu); // the end of the context menu: last files, keys
    void ShowRecentMenu(const QPoint &globalPos);
    void OpenRecent(const QString &path);
    void LoadWithMessage(const QString &path);
    void ClaimHelpFile(const std::string &path, bool warn);

    // Asks for a path and saves; false when cancelled or failed (after the
    // error box).
    bool SaveWithDialog();
    // With unsaved changes, asks whether to save them first; true when the
    // action may go on (saved or discarded), false when it is cancelled.
    bool SettleChanges();
    void ExchangeWithSelected(int other);
    // Checks the topics again when the window "Prüfergebnis" is open.
    void RefreshCheck();

    QLabel *Label1;
    QListView *ListBox1;
    QPushButton *Button1; // "Hinzufügen"
    QPushButton *Button2; // "Bearbeiten"
    QPushButton *Button3; // "Löschen"
    QPushButton *Button4; // "Vorschau"
    QPushButton *Button5; // "Laden"
    QPushButton *Button6; // "Sichern"
    QPushButton *Button7; // "Aufwärts"
    QPushButton *Button8; // "Abwärts"
    QAction *CheckAction; // "Prüfen"
    QAction *AlsPDF1; // "Als PDF exportieren…", in the context menu
    QToolButton *MenuButton1 = nullptr; // "☰": the context menu
    QAction *Tastenkuerzel1 = nullptr; // "Tastenkürzel" (F1)
    QAction *SaveAction; // "Speichern", Ctrl+S
    QAction *SaveAsAction; // "Speichern unter…", Ctrl+Shift+S
    QAction *OpenAction; // "Laden…", Ctrl+O

    shp::Env &m_env;
    THelpDocument m_document; // before the keeper, which reads its topics
    TDialogs m_dialogs;
    THelpEditForm *m_editor = nullptr;
    shp::TSyntaxHelpForm *m_viewer = nullptr;
    TCheckResultForm *m_check = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    TRecoveryKeeper *m_recovery;
    std::unique_ptr<TRecentFiles> m_recent;
    QTimer *m_holdTimer = nullptr; // "Laden" held down: its menu opens
};

} // namespace marquill
