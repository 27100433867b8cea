/*
 * Runs the topic manager window: a list view over the topics of m_document, with buttons, keys and
 * menus that edit, order, load, save, check and export them. Changes go to the document, whose
 * StepsChanged signal then brings the undo actions, the caption and an open check window up to
 * date. Work that can fail goes through RunHandler, which turns a failure into an error box and
 * false. Opening another file and closing the window first pass SettleChanges, which asks about
 * unsaved changes. Connect has to supply the editor and the viewer before the handlers that use
 * them run.
 */
#include "MarquillMain.h"

#include "AccessibleNames.h"
#include "AtomicFile.h"
#include "CheckResultUnit.h"
#include "EditorLines.h"
#include "EditorLook.h"
#include "ErrorBoundary.h"
#include "FormLook.h"
#include "HelpPdf.h"
#include "Marquill1.h"
#include "QtText.h"
#include "RecentFiles.h"
#include "RecoveryKeeper.h"
#include "SyntaxHelpUnit.h"
#include "TopicListModel.h"
#include "UserError.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>
#include <algorithm>
#include <new>

using namespace shp;

namespace marquill {

namespace {

// The pattern names both spellings of the suffix because file name matching can be case-sensitive.
const QString HelpFileFilter = QStringLiteral("Syntaxhilfe (*.SHP *.shp)");
const QString AllFilesFilter = QStringLiteral("Alle Dateien (*)");

} // namespace

// The keeper is built from the document's topics, and the document is then told of the keeper; the
// destructor cuts that link again. The title bar has a close button but none to minimise or
// maximise, and the window size is fixed, so the controls below sit at plain pixel positions.
TForm1::TForm1(Env &env, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_env(env)
    , m_recovery(new TRecoveryKeeper(m_document.Topics(), RecoveryFolder(), env, this))
    , m_recent(std::make_unique<TRecentFiles>(TRecentFiles::UserSettingsFile(env), env))
{
    m_document.SetRecovery(m_recovery);
    m_document.SetSelection(this);
    m_dialogs = StandardDialogs();
    setWindowTitle(QStringLiteral("Hilfeeditor - Themenverwaltung"));
    setFont(EditorLook::WindowFont());
    setFixedSize(284, 320);
    move(316, 205);

    Label1 = EditorLook::MakeLabel(this, QStringLiteral("Themen"), 8, 8);
    ListBox1 = new QListView(this);
    ListBox1->setGeometry(8, 24, 185, 281);
    ListBox1->setModel(m_document.List());
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setUniformItemSizes(true); // one height for all: fast with many topics
    NameTopicList(*ListBox1);

    // One row per button: the member that receives it, its caption, its top edge and its slot. The
    // rows follow the button numbers, not the places on screen, so Tab goes from "Löschen" at 120
    // back up to "Vorschau" at 88.
    struct TButtonSpec
    {
        QPushButton *TForm1::*field;
        const char *caption;
        int y;
        void (TForm1::*handler)();
    };
    static const TButtonSpec buttons[] = {
        { &TForm1::Button1, "Hinzufügen", 24, &TForm1::Button1Click },
        { &TForm1::Button2, "Bearbeiten", 56, &TForm1::Button2Click },
        { &TForm1::Button3, "Löschen", 120, &TForm1::Button3Click },
        { &TForm1::Button4, "Vorschau", 88, &TForm1::Button4Click },
        { &TForm1::Button5, "Laden", 248, &TForm1::Button5Click },
        { &TForm1::Button6, "Sichern", 280, &TForm1::Button6Click },
        { &TForm1::Button7, "Aufwärts", 152, &TForm1::Button7Click },
        { &TForm1::Button8, "Abwärts", 184, &TForm1::Button8Click },
    };
    QWidget *previous = ListBox1;
    for (const TButtonSpec &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setGeometry(200, b.y, 75, 25);
        connect(button, &QPushButton::clicked, this, b.handler);
        this->*b.field = button;
        setTabOrder(previous, button); // the list, then Button1 to Button8 by number
        previous = button;
    }
    // "Prüfen" has no button: F7 and the context menu of the window.
    CheckAction = new QAction(QString::fromUtf8("&Prüfen"), this);
    CheckAction->setShortcut(Qt::Key_F7);
    connect(CheckAction, &QAction::triggered, this, &TForm1::CheckActionClick);
    addAction(CheckAction);
    FormLook::PressButtonsOnEnter(this);
    AlsPDF1 = new QAction(QStringLiteral("Als PDF exportieren…"), this);
    AlsPDF1->setObjectName(QStringLiteral("AlsPDF1"));
    connect(AlsPDF1, &QAction::triggered, this, &TForm1::AlsPDF1Click);
    ListBox1->setFocus();
    // The list and the buttons must exist by now: MakeRecentMenu hooks onto Button5 and MakeKeys
    // adds its actions to ListBox1. UpdateCaption runs once here because no step has been reported
    // yet.
    MakeUndoActions();
    MakeRecentMenu();
    MakeKeys();
    UpdateCaption();
    MakeMenuButton();
    // m_dialogs is read when the signal arrives, so dialogs put in later are used too.
    connect(m_recovery, &TRecoveryKeeper::WriteFailed, this, [this](const QString &error) {
        m_dialogs.ShowWarning(
            QStringLiteral("Die Wiederherstellungsdatei kann nicht geschrieben werden (%1). "
                           "Die Arbeit geht weiter, doch ungesicherte Änderungen sind bei "
                           "einem Absturz verloren.")
                .arg(error));
    });
}

// The same two actions serve the keys and the context menu. They are made without text;
// UpdateUndoActions gives them text and state, at the end of this method and after each
// StepsChanged.
void TForm1::MakeUndoActions()
{
    m_undoAction = new QAction(this);
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(m_undoAction, &QAction::triggered, this, &TForm1::Undo);
    m_redoAction = new QAction(this);
    m_redoAction->setShortcuts(
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) });
    connect(m_redoAction, &QAction::triggered, this, &TForm1::Redo);
    addAction(m_undoAction); // the keys work anywhere in the window
    addAction(m_redoAction);
    connect(&m_document, &THelpDocument::StepsChanged, this, &TForm1::StepsChanged);
    UpdateUndoActions();
}

// Reacts to the document's signal, so handlers that only change topics, such as Button3Click, need
// no refreshing of their own.
void TForm1::StepsChanged()
{
    UpdateUndoActions();
    UpdateCaption();
    RefreshCheck();
}

void TForm1::MakeKeys()
{
    // These actions keep Qt's default window context, so their keys work wherever the focus is
    // inside the window.
    const auto windowAction
        = [this](const QString &text, QList<QKeySequence> keys, void (TForm1::*handler)()) {
              auto *action = new QAction(text, this);
              action->setShortcuts(keys);
              connect(action, &QAction::triggered, this, handler);
              addAction(action);
              return action;
          };
    SaveAction = windowAction(QStringLiteral("Speichern"),
        QKeySequence::keyBindings(QKeySequence::Save), &TForm1::SaveActionClick);
    // Ctrl+Shift+S whatever the desktop's scheme binds "Save As" to.
    QList<QKeySequence> saveAs = QKeySequence::keyBindings(QKeySequence::SaveAs);
    // Where the desktop binds nothing to "Save As" the list starts empty and this becomes its only
    // key. Putting it first makes it the primary shortcut, the one a menu shows beside the action.
    if (!saveAs.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)))
        saveAs.prepend(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    SaveAsAction = windowAction(QStringLiteral("Speichern unter…"), saveAs, &TForm1::Button6Click);
    OpenAction = windowAction(QStringLiteral("Laden…"),
        QKeySequence::keyBindings(QKeySequence::Open), &TForm1::Button5Click);

    // The list: the keys act on the selected topic as the buttons do.
    const auto listKey = [this](QList<QKeySequence> keys, void (TForm1::*handler)()) {
        auto *action = new QAction(ListBox1);
        action->setShortcuts(keys);
        // The key counts only while the list itself has the focus. With a window-wide context,
        // Return on a focused button would edit the selected topic instead of pressing that
        // button.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, handler);
        ListBox1->addAction(action);
    };
    listKey({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) }, &TForm1::Button2Click);
    listKey({ QKeySequence(QKeySequence::Delete) }, &TForm1::Button3Click);
    listKey({ QKeySequence(Qt::CTRL | Qt::Key_Up) }, &TForm1::Button7Click);
    listKey({ QKeySequence(Qt::CTRL | Qt::Key_Down) }, &TForm1::Button8Click);
    connect(ListBox1, &QListView::doubleClicked, this, &TForm1::Button2Click);
}

// Only the last part of the path, so a path ending in "/KIWI8.SHP" gives "KIWI8.SHP". An empty
// result means that the document has no file name yet; the caption, the question about changes and
// its button text all depend on this.
QString TForm1::HelpFileName() const
{
    const std::string &path = m_document.FileName();
    return path.empty() ? QString() : QFileInfo(FromLocalPath(path)).fileName();
}

void TForm1::UpdateCaption()
{
    const QString caption = QStringLiteral("Hilfeeditor - Themenverwaltung");
    const QString file = HelpFileName();
    // Qt replaces "[*]" by its modified mark while setWindowModified is on and removes it
    // otherwise, so both forms of the title must contain it. A changed KIWI8.SHP typically reads
    // "KIWI8.SHP* - Hilfeeditor - Themenverwaltung".
    setWindowTitle(file.isEmpty() ? caption + QStringLiteral("[*]")
                                  : file + QStringLiteral("[*] - ") + caption);
    setWindowModified(IsModified());
}

QString TForm1::SaveChangesQuestion() const
{
    const QString file = HelpFileName();
    if (file.isEmpty())
        return QStringLiteral("Die Themen wurden geändert. Änderungen speichern?");
    return QStringLiteral("Änderungen an %1 sichern?").arg(file);
}

// The list keys need the focus on the list, so this makes them work again right after a message
// box.
void TForm1::FocusAfterMessage()
{
    ListBox1->setFocus();
}

// Saves straight to the known path and asks for one only when there is none. SaveWithDialog has
// its own RunHandler call and therefore needs none here.
void TForm1::SaveActionClick()
{
    const std::string path = HelpFilePath();
    if (path.empty()) {
        SaveWithDialog();
        return;
    }
    RunHandler([&] { SaveTopicFile(path); });
}

// The menu of recent files opens in two ways: by a context menu request on "Laden" or by holding
// the button down for 500 ms. Pressing starts the single-shot timer and releasing stops it, so a
// shorter click never opens the menu and goes on to Button5Click.
void TForm1::MakeRecentMenu()
{
    Button5->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Button5, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { ShowRecentMenu(Button5->mapToGlobal(pos)); });
    m_holdTimer = new QTimer(this);
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(500);
    connect(Button5, &QPushButton::pressed, m_holdTimer, qOverload<>(&QTimer::start));
    connect(Button5, &QPushButton::released, m_holdTimer, &QTimer::stop);
    connect(m_holdTimer, &QTimer::timeout, this, [this] {
        Button5->setDown(false); // held, not clicked: the release loads nothing
        ShowRecentMenu(Button5->mapToGlobal(QPoint(0, Button5->height())));
    });
}

// Each entry's lambda holds its own copy of the path, which stays valid when OpenRecent removes
// that path from the list. With no files the menu gets one disabled line instead of being empty.
void TForm1::FillRecentMenu(QMenu *menu)
{
    const QStringList files = m_recent->Files();
    if (files.isEmpty())
        menu->addAction(QStringLiteral("(keine zuletzt geöffneten Dateien)"))->setEnabled(false);
    for (const QString &path : files) {
        QAction *entry = menu->addAction(path);
        connect(entry, &QAction::triggered, this, [this, path] { OpenRecent(path); });
    }
}

void TForm1::ShowRecentMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    FillRecentMenu(&menu);
    menu.exec(globalPos);
}

// Unsaved changes are settled first, so a cancelled question leaves both the topics and the recent
// list alone. Only a path that Stat clearly reports as missing is dropped from the list; when Stat
// itself fails, the entry stays and the load is tried.
void TForm1::OpenRecent(const QString &path)
{
    if (!SettleChanges())
        return;
    FileInfo info;
    if (m_env.Stat(ToLocalPath(path), &info) == 0 && info.kind == FileKind::Missing) {
        m_recent->Remove(path);
        m_dialogs.ShowError(
            QString::fromStdString(MessageWith(Msg::CannotOpen, ToLocalPath(path))));
        FocusAfterMessage();
        return;
    }
    LoadWithMessage(path);
}

void TForm1::OpenFile(const QString &path)
{
    if (SettleChanges())
        LoadWithMessage(path);
}

void TForm1::LoadWithMessage(const QString &path)
{
    // On failure the table stays as it was.
    RunHandler([&] { LoadTopicFile(ToLocalPath(path)); });
}

// Returns true at the first recovery that is restored and leaves the remaining ones unasked; false
// means that none was restored or that restoring failed. With three files answered "later",
// "discard" and "restore", the first stays on disk, the second is removed and the third becomes
// the document.
bool TForm1::OfferRecoveries()
{
    for (const TFoundRecovery &left : FindLeftRecoveries(RecoveryFolder(), m_env)) {
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(left.header.savedAt);
        switch (m_dialogs.AskRestore(FromLocalPath(left.header.helpFile), time)) {
        case RestoreAnswer::Restore: {
            TRecoveryHeader header;
            std::vector<std::string> lines;
            // The header comes from this reading too, so the file name and the lines belong
            // together even if the file was rewritten after the search. The break leaves only the
            // switch, and the loop goes on with the next file.
            if (!ReadRecoveryFile(left.path, &header, &lines, m_env))
                break; // changed since it was found: offered as nothing
            if (!RunHandler(
                    [&] { m_document.Restore(header.helpFile, std::move(lines), left.path); }))
                return false;
            UpdateCaption();
            ClaimHelpFile(header.helpFile, true);
            return true;
        }
        case RestoreAnswer::Discard:
            m_env.Remove(left.path); // gone already: nothing to discard
            break;
        case RestoreAnswer::Later:
            break;
        }
    }
    return false;
}

// A refused claim is no error: work goes on either way. Loading and restoring ask for the warning,
// while saving passes false so that no box follows a save.
void TForm1::ClaimHelpFile(const std::string &path, bool warn)
{
    if (!m_recovery->ClaimHelpFile(path) && warn) {
        m_dialogs.ShowWarning(
            QStringLiteral("Die Datei %1 ist bereits in einem anderen Marquill geöffnet. "
                           "Wer zuletzt sichert, überschreibt die Änderungen des anderen.")
                .arg(FromLocalPath(path)));
        FocusAfterMessage();
    }
}

void TForm1::UpdateUndoActions()
{
    // Joins the verb and the step's name, so a step called X gives "Rückgängig: X". When there is
    // nothing to undo the bare verb remains and the action is disabled.
    const auto label = [](const QString &verb, bool can, const QString &step) {
        return can ? verb + QStringLiteral(": ") + step : verb;
    };
    const QUndoStack *steps = m_document.Steps();
    m_undoAction->setEnabled(steps->canUndo());
    m_undoAction->setText(label(QStringLiteral("Rückgängig"), steps->canUndo(), steps->undoText()));
    m_redoAction->setEnabled(steps->canRedo());
    m_redoAction->setText(
        label(QStringLiteral("Wiederholen"), steps->canRedo(), steps->redoText()));
}

// The actions belong to the window and are only shown by the menu, so the short-lived menu of
// contextMenuEvent can be destroyed without taking them along.
void TForm1::FillContextMenu(QMenu *menu)
{
    menu->addAction(m_undoAction);
    menu->addAction(m_redoAction);
    menu->addSeparator();
    menu->addAction(CheckAction);
    menu->addSeparator();
    menu->addAction(AlsPDF1);
    FillMoreMenu(menu);
}

void TForm1::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    FillContextMenu(&menu);
    menu.exec(event->globalPos());
}

bool TForm1::IsModified() const
{
    return m_document.IsModified();
}

void TForm1::Undo()
{
    // A step that fails leaves the stack where it was.
    RunHandler([this] { m_document.Undo(); });
}

void TForm1::Redo()
{
    RunHandler([this] { m_document.Redo(); });
}

TForm1::~TForm1()
{
    // The keeper, a child, would go after the document whose topics its
    // writing thread may be reading.
    m_document.SetRecovery(nullptr);
    // Deleting the keeper here also removes it from the window's children, so the QObject
    // destructor does not delete it a second time.
    delete m_recovery;
}

// Button1Click, Button2Click and EditTopicAt use the editor, and ShowPreview the viewer, without
// testing the pointers. Both windows must therefore be connected before use and live as long as
// they can be reached from here.
void TForm1::Connect(THelpEditForm *editor, TSyntaxHelpForm *viewer)
{
    m_editor = editor;
    m_viewer = viewer;
}

// The row in the list, which the handlers use directly as the topic's line index, or -1 when
// nothing is selected. Single selection mode means there is at most one row to return.
int TForm1::SelectedIndex() const
{
    const QModelIndexList selected = ListBox1->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// An index out of range, -1 included, clears the selection and the current item. A valid one
// becomes current as well as selected, so the arrow keys go on from there, and it is scrolled into
// view.
void TForm1::SelectIndex(int index)
{
    if (index < 0 || index >= Topics().LineCount()) {
        ListBox1->selectionModel()->clear();
        return;
    }
    const QModelIndex item = m_document.List()->index(index);
    ListBox1->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    ListBox1->scrollTo(item);
}

void TForm1::InsertTopic(int index, std::string line)
{
    m_document.InsertTopic(index, std::move(line));
}

void TForm1::ReplaceTopic(int index, std::string line)
{
    m_document.ReplaceTopic(index, std::move(line));
}

// The viewer gets the present topics before ShowTopic asks for the name; the other way round it
// would look the name up in the table of an earlier preview.
void TForm1::ShowPreview(const std::string &name)
{
    m_viewer->Topics.CopyFrom(Topics());
    m_viewer->HelpFile = m_recovery->HelpFile();
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
    m_viewer->ShowTopic(name);
}

// A path to something other than a regular file is refused at once, but a missing one passes, so
// the search for interrupted saves still runs for it. Caption, check window, recent list and claim
// follow only after a successful load; an exception skips them, and they keep describing the old
// file.
void TForm1::LoadTopicFile(const std::string &path)
{
    FileInfo info; // a FIFO would block reading
    if (m_env.Stat(path, &info) == 0 && info.kind != FileKind::Regular
        && info.kind != FileKind::Missing)
        throw UserError(MessageWith(Msg::CannotOpen, path));
    // When no such dialog is set, the search for interrupted saves is skipped altogether and the
    // load goes on.
    if (m_dialogs.AskRestoreInterrupted) {
        for (const std::string &copy : FindInterruptedSaves(path, m_env)) {
            const bool restore = m_dialogs.AskRestoreInterrupted(FromLocalPath(path));
            FocusAfterMessage();
            if (!restore)
                break; // asked again at the next load; the copy stays
            // This has to precede Load, which reads path afterwards. Unlike the break in
            // OfferRecoveries, the one above ends the whole loop, so one "no" stops further
            // questions.
            RestoreInterruptedSave(copy, path, m_env);
        }
    }
    m_document.Load(path, m_env); // throws before anything changes
    UpdateCaption();
    RefreshCheck();
    m_recent->Add(FromLocalPath(path));
    ClaimHelpFile(path, true);
}

// Runs inside RunHandler. If Save throws, neither the recent list nor the claim takes up the new
// path. The caption is renewed here because saving can change the file name as well as the
// modified state.
void TForm1::SaveTopicFile(const std::string &path)
{
    m_document.Save(path, m_env);
    UpdateCaption();
    m_recent->Add(FromLocalPath(path));
    ClaimHelpFile(path, false);
}

void TForm1::Button1Click()
{
    m_editor->ClearTopic();
    m_editor->Open();
}

void TForm1::Button2Click()
{
    const int sel = SelectedIndex();
    if (sel < 0)
        return;
    // Only filling the editor runs inside the error boundary; if that fails, the editor does not
    // open. Open returns only when the editor is closed, so it stays outside.
    if (!RunHandler([&] {
            const std::string name(Topics().NameAt(sel));
            m_editor->SetTopic(name, Topics().TextOf(name));
        }))
        return;
    m_editor->Open();
}

void TForm1::Button3Click()
{
    const int sel = SelectedIndex();
    if (sel < 0)
        return;
    RunHandler([&] { m_document.DeleteTopic(sel); });
}

void TForm1::Button4Click()
{
    const int sel = SelectedIndex();
    if (sel < 0)
        return;
    RunHandler([&] { ShowPreview(std::string(Topics().NameAt(sel))); });
}

// The question about changes comes before the file dialog. Cancelling the file dialog keeps the
// topics, though a save chosen in the question has already happened.
void TForm1::Button5Click()
{
    if (!SettleChanges())
        return;
    const QString path = m_dialogs.AskOpenPath();
    if (!path.isEmpty())
        LoadWithMessage(path);
}

void TForm1::Button6Click()
{
    SaveWithDialog();
}

void TForm1::Button7Click()
{
    const int sel = SelectedIndex();
    // Excludes both row 0, which has nothing above it, and -1 for no selection.
    if (sel >= 1)
        RunHandler([&] { ExchangeWithSelected(sel - 1); });
}

void TForm1::Button8Click()
{
    const int sel = SelectedIndex();
    // The last row that still has one below it is LineCount() - 2: with five topics, rows 0 to 3
    // can move down and row 4 cannot.
    if (sel >= 0 && sel <= Topics().LineCount() - 2)
        RunHandler([&] { ExchangeWithSelected(sel + 1); });
}

void TForm1::AlsPDF1Click()
{
    const QString path = m_dialogs.AskPdfPath();
    if (path.isEmpty())
        return;
    RunHandler([&] { ExportPdf(ToLocalPath(path)); });
}

// Works from the topics in memory, so unsaved changes are in the PDF as well. The caller's
// RunHandler reports a failure.
void TForm1::ExportPdf(const std::string &path)
{
    WriteHelpPdf(Topics(), TopicLines(Topics()), path, TSheet::Of(TPaperSize::A4),
        THelpPdfOptions { .Title = {}, .Subject = "Syntaxhilfe", .PagePerTopic = false }, m_env);
}

// The callers have already checked that other is an existing row directly above or below the
// selected one.
void TForm1::ExchangeWithSelected(int other)
{
    m_document.MoveTopic(SelectedIndex(), other);
}

// The check window is made at first use, as a child of this one, and then kept. It is refreshed
// before it is shown, so a failed check brings the error box and not a window with outdated rows.
void TForm1::CheckActionClick()
{
    if (!m_check) {
        m_check = new TCheckResultForm(this);
        m_check->AddMenuItem(Tastenkuerzel1); // F1 there too
    }
    if (!RunHandler([&] { m_check->Refresh(); }))
        return;
    m_check->show();
    m_check->raise();
    m_check->activateWindow();
    m_check->ListView1->setFocus(); // the keys go to its rows at once
}

// A hidden check window is left alone, since CheckActionClick refreshes it before showing it
// again.
void TForm1::RefreshCheck()
{
    if (m_check && m_check->isVisible())
        RunHandler([&] { m_check->Refresh(); });
}

// Selects the row and opens the editor on its NAME=TEXT line with the carets at the given column,
// counted from 1. The editor stays closed when the line has no "=", when it is already visible,
// whose contents SetTopic would replace, or when an earlier line has the same name.
void TForm1::EditTopicAt(int index, int column)
{
    if (index < 0 || index >= Topics().LineCount())
        return;
    SelectIndex(index);
    // A return inside the lambda leaves only the lambda, so this flag tells whether the editor was
    // filled. It stays false after a failure as well.
    bool open = false;
    RunHandler([&] {
        const std::string &line = Topics().LineAt(index);
        const size_t eq = line.find('=');
        if (eq == std::string::npos || m_editor->isVisible())
            return;
        const std::string name = line.substr(0, eq);
        if (Topics().FindName(name) != index)
            return; // the editor would store into the earlier line of that name
        const std::string text = line.substr(eq + 1);
        m_editor->SetTopic(name, text);
        // For "KIWI=Text" the "=" is at 4. Column 3 gives offset 2: name caret 2, text caret at
        // the start. Column 7 gives offset 6: the name caret is held at 4, and the text caret goes
        // to 6 - 4 - 1 = 1, before the "e". Columns below 1 count as 1, and those beyond the line
        // end at the end of the text.
        const size_t offset = column >= 1 ? static_cast<size_t>(column - 1) : 0;
        m_editor->PlaceCarets(static_cast<int>(std::min(offset, eq)),
            offset > eq ? EditorPositionOf(text, std::min(offset - eq - 1, text.size())) : 0);
        open = true;
    });
    if (open)
        m_editor->Open();
}

// Ignoring the event keeps the window open after a cancelled question or a failed save. GiveUp
// must not run before that is decided, because the work would still be in use.
void TForm1::closeEvent(QCloseEvent *event)
{
    if (!SettleChanges()) {
        event->ignore();
        return;
    }
    event->accept();
    m_document.GiveUp(); // saved or given up: nothing to recover
    emit Closed();
}

// A cancelled dialog and a failed save both return false, so SettleChanges treats either as
// changes not yet settled.
bool TForm1::SaveWithDialog()
{
    const QString path = m_dialogs.AskSavePath();
    if (path.isEmpty())
        return false;
    // On failure the old file stays whole.
    return RunHandler([&] { SaveTopicFile(ToLocalPath(path)); });
}

// True means that the caller may replace or drop the topics: nothing was changed, the changes were
// saved, or the author gave them up. Discarding alters nothing here, so if the load that follows
// fails, the changes are still in the table.
bool TForm1::SettleChanges()
{
    if (!IsModified())
        return true;
    const QMessageBox::StandardButton answer = m_dialogs.AskSaveChanges();
    FocusAfterMessage();
    switch (answer) {
    case QMessageBox::Save:
        return SaveWithDialog();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// Callers whose next step depends on the work test the result. The error box goes through
// m_dialogs, and the focus then returns to the list.
bool TForm1::RunHandler(const std::function<void()> &work)
{
    return ErrorBoundary::RunHandler(
        [this](const QString &message) {
            m_dialogs.ShowError(message);
            FocusAfterMessage();
        },
        work);
}

// The functions capture this and so must not outlive the window. The three that ask for a path
// return an empty string when cancelled, which their callers take as "do nothing".
TForm1::TDialogs TForm1::StandardDialogs()
{
    TDialogs d;
    d.AskOpenPath = [this] {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile); // the file need not exist
        dialog.setNameFilters({ HelpFileFilter, AllFilesFilter });
        // A name typed without a suffix gets this one, so "KIWI8" becomes "KIWI8.SHP".
        dialog.setDefaultSuffix(QStringLiteral("SHP"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    d.AskSavePath = [this] {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters({ HelpFileFilter });
        dialog.setDefaultSuffix(QStringLiteral("SHP"));
        // Turns off Qt's overwrite question, which would otherwise come at every save to the
        // current file, whose name is filled in below.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!m_document.FileName().empty()) // the current name filled in
            dialog.selectFile(QFileInfo(FromLocalPath(m_document.FileName())).absoluteFilePath());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    d.AskPdfPath = [this] {
        QFileDialog dialog(this, QStringLiteral("Als PDF exportieren"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters({ QStringLiteral("PDF-Dateien (*.pdf)") });
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        if (!m_recovery->HelpFile().empty()) { // KIWI8.pdf beside KIWI8.SHP
            const QFileInfo help(FromLocalPath(m_recovery->HelpFile()));
            dialog.setDirectory(help.absolutePath());
            // Only the last suffix is dropped, so "A.B.SHP" suggests "A.B.pdf".
            dialog.selectFile(help.completeBaseName() + QStringLiteral(".pdf"));
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    d.AskSaveChanges = [this] {
        QMessageBox box(QMessageBox::Question, windowTitle(), SaveChangesQuestion(),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Save);
        if (!HelpFileName().isEmpty()) // "… sichern?": answered with the word of the question
            box.button(QMessageBox::Save)->setText(QStringLiteral("Sichern"));
        // Closing the box or pressing Escape counts as Cancel, which SettleChanges handles in its
        // default branch.
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    d.ShowError = [this](const QString &message) {
        QMessageBox::critical(this, QStringLiteral("Marquill"), message);
    };
    d.ShowWarning = [this](const QString &message) {
        QMessageBox::warning(this, QStringLiteral("Marquill"), message);
    };
    d.AskRestore = [this](const QString &helpFile, const QDateTime &time) {
        const QString file = helpFile.isEmpty()
            ? QStringLiteral("einer noch nie gesicherten Hilfedatei")
            : helpFile;
        // Both values go into one arg call, so a "%2" inside the file name is not taken for the
        // place of the time. The German locale is set explicitly, whatever the system uses.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Marquill"),
            QStringLiteral("Marquill wurde nicht ordnungsgemäß beendet. Es gibt ungesicherte "
                           "Änderungen an %1 vom %2.")
                .arg(file,
                    QLocale(QLocale::German)
                        .toString(time, QStringLiteral("dd.MM.yyyy, HH:mm:ss"))),
            QMessageBox::NoButton, this);
        QPushButton *restore
            = box.addButton(QStringLiteral("Wiederherstellen"), QMessageBox::AcceptRole);
        QPushButton *discard
            = box.addButton(QStringLiteral("Verwerfen"), QMessageBox::DestructiveRole);
        box.setDefaultButton(restore);
        box.exec();
        if (box.clickedButton() == restore)
            return RestoreAnswer::Restore;
        if (box.clickedButton() == discard)
            return RestoreAnswer::Discard;
        return RestoreAnswer::Later; // closed without an answer: asked again next time
    };
    // Any answer but Yes gives false, and LoadTopicFile then leaves the interrupted copy where it
    // is.
    d.AskRestoreInterrupted = [this](const QString &helpFile) {
        return QMessageBox::question(this, QStringLiteral("Marquill"),
                   QString::fromStdString(MessageWith(Msg::InterruptedSave, ToLocalPath(helpFile))),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    return d;
}

} // namespace marquill
