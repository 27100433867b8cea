#include "MarquillMain.h"

#include "CheckResultUnit.h"
#include "EditorLines.h"
#include "EditorLook.h"
#include "FormLook.h"
#include "Marquill1.h"
#include "QtText.h"
#include "SyntaxHelpUnit.h"
#include "TopicListModel.h"
#include "TopicMemo.h"
#include "UserError.h"

#include <QAction>
#include <QTextCursor>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <QUndoStack>
#include <new>

namespace {

const QString HelpFileFilter = QStringLiteral("Syntaxhilfe (*.SHP *.shp)");
const QString AllFilesFilter = QStringLiteral("Alle Dateien (*)");

// A topic as the name of a step shows it: its name, shortened past 40
// characters, or "Zeile N" for a line without a name.
QString StepTopicName(std::string_view name, int index)
{
    constexpr int longest = 40;
    if (name.empty())
        return QStringLiteral("Zeile %1").arg(index + 1);
    QString shown = FromCp1252(name);
    if (shown.size() > longest)
        shown = shown.left(longest - 1) + QChar(0x2026);
    return shown;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_list(new TopicListModel(Topics, this))
    , m_steps(new QUndoStack(this))
{
    setWindowTitle(QStringLiteral("Hilfeeditor - Themenverwaltung"));
    setFont(EditorLook::WindowFont());
    setFixedSize(284, 320);
    move(316, 205);

    Label1 = EditorLook::MakeLabel(this, QStringLiteral("Themen"), 8, 8);
    ListBox1 = new QListView(this);
    ListBox1->setGeometry(8, 24, 185, 281);
    ListBox1->setModel(m_list);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setUniformItemSizes(true); // one height for all: fast with many topics

    struct ButtonSpec
    {
        QPushButton *TForm1::*field;
        const char *caption;
        int y;
        void (TForm1::*handler)();
    };
    static const ButtonSpec buttons[] = {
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
    for (const ButtonSpec &b : buttons) {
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
    ListBox1->setFocus();
    MakeUndoActions();
}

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
    connect(m_steps, &QUndoStack::indexChanged, this, &TForm1::StepsChanged);
    connect(m_steps, &QUndoStack::cleanChanged, this, &TForm1::StepsChanged);
    UpdateUndoActions();
}

void TForm1::StepsChanged()
{
    UpdateUndoActions();
    RefreshCheck();
}

void TForm1::UpdateUndoActions()
{
    const auto label = [](const QString &verb, bool can, const QString &step) {
        return can ? verb + QStringLiteral(": ") + step : verb;
    };
    m_undoAction->setEnabled(m_steps->canUndo());
    m_undoAction->setText(
        label(QStringLiteral("Rückgängig"), m_steps->canUndo(), m_steps->undoText()));
    m_redoAction->setEnabled(m_steps->canRedo());
    m_redoAction->setText(
        label(QStringLiteral("Wiederholen"), m_steps->canRedo(), m_steps->redoText()));
}

void TForm1::FillContextMenu(QMenu *menu)
{
    menu->addAction(m_undoAction);
    menu->addAction(m_redoAction);
    menu->addSeparator();
    menu->addAction(CheckAction);
}

void TForm1::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    FillContextMenu(&menu);
    menu.exec(event->globalPos());
}

bool TForm1::IsModified() const
{
    return !m_steps->isClean();
}

void TForm1::Undo()
{
    m_steps->undo();
}

void TForm1::Redo()
{
    m_steps->redo();
}

TForm1::~TForm1()
{
    m_steps->disconnect(this); // the stack, a child, goes after this window's own part
}

void TForm1::Connect(THelpEditForm *editor, TSyntaxHelpForm *viewer)
{
    m_editor = editor;
    m_viewer = viewer;
}

int TForm1::SelectedIndex() const
{
    const QModelIndexList selected = ListBox1->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TForm1::SelectIndex(int index)
{
    if (index < 0 || index >= Topics.LineCount()) {
        ListBox1->selectionModel()->clear();
        return;
    }
    const QModelIndex item = m_list->index(index);
    ListBox1->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    ListBox1->scrollTo(item);
}

void TForm1::InsertTopic(int index, std::string line)
{
    if (index < 0 || index > Topics.LineCount())
        throw UserError(FormatMessage(Msg::IndexOutOfRange, std::to_string(index)));
    const QString name = StepTopicName(LineName(line), index);
    m_steps->push(new InsertTopicStep(
        *this, index, std::move(line), QStringLiteral("Hinzufügen von %1").arg(name)));
}

void TForm1::ReplaceTopic(int index, std::string line)
{
    if (Topics.LineAt(index) == line) // throws for an index outside the table
        return;
    m_steps->push(new ReplaceTopicStep(
        *this, index, std::move(line), QStringLiteral("Ändern von %1").arg(StepTopicName(Topics.NameAt(index), index))));
}

void TForm1::PutLine(int index, std::string line)
{
    m_list->BeginInsert(index);
    Topics.InsertLine(index, std::move(line));
    m_list->EndInsert();
}

std::string TForm1::TakeLine(int index)
{
    std::string line = Topics.LineAt(index);
    m_list->BeginRemove(index);
    Topics.DeleteLine(index);
    m_list->EndRemove();
    return line;
}

std::string TForm1::SwapLine(int index, std::string line)
{
    std::string old = Topics.LineAt(index);
    Topics.ReplaceLine(index, std::move(line));
    m_list->RowsChanged(index, index);
    return old;
}

void TForm1::ExchangeLines(int a, int b)
{
    Topics.ExchangeLines(a, b);
    m_list->RowsChanged(a, b);
}

void TForm1::ShowPreview(const std::string &name)
{
    m_viewer->Topics.CopyFrom(Topics);
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
    m_viewer->ShowTopic(name);
}

void TForm1::LoadTopicFile(const std::string &path)
{
    TopicTable loaded;
    loaded.LoadFile(path); // throws before anything here changes
    m_list->BeginReset();
    Topics = std::move(loaded);
    m_list->EndReset();
    ListBox1->selectionModel()->clear();
    m_steps->clear(); // also the clean state
    RefreshCheck();
}

void TForm1::SaveTopicFile(const std::string &path)
{
    Topics.SaveFile(path);
    m_steps->setClean();
}

void TForm1::Button1Click()
{
    m_editor->Edit1->clear();
    m_editor->Memo1->clear();
    m_editor->Open();
}

void TForm1::Button2Click()
{
    const int sel = SelectedIndex();
    if (sel < 0)
        return;
    const std::string name(Topics.NameAt(sel));
    m_editor->Edit1->setText(FromCp1252(name));
    m_editor->Memo1->SetTopicText(Topics.TextOf(name));
    m_editor->Open();
}

void TForm1::Button3Click()
{
    const int sel = SelectedIndex();
    if (sel < 0)
        return;
    m_steps->push(new DeleteTopicStep(
        *this, sel, QStringLiteral("Löschen von %1").arg(StepTopicName(Topics.NameAt(sel), sel))));
}

void TForm1::Button4Click()
{
    const int sel = SelectedIndex();
    if (sel < 0)
        return;
    ShowPreview(std::string(Topics.NameAt(sel)));
}

void TForm1::Button5Click()
{
    if (!SettleChanges())
        return;
    const QString path = AskOpenPath();
    if (path.isEmpty())
        return;
    try {
        LoadTopicFile(ToLocalPath(path));
    } catch (const UserError &error) {
        ShowError(QString::fromStdString(error.what()));
    } catch (const std::bad_alloc &) {
        ShowError(QString::fromUtf8(Msg::OutOfMemory)); // the table stays as it was
    }
}

void TForm1::Button6Click()
{
    SaveWithDialog();
}

void TForm1::Button7Click()
{
    const int sel = SelectedIndex();
    if (sel >= 1)
        ExchangeWithSelected(sel - 1);
}

void TForm1::Button8Click()
{
    const int sel = SelectedIndex();
    if (sel >= 0 && sel <= Topics.LineCount() - 2)
        ExchangeWithSelected(sel + 1);
}

void TForm1::ExchangeWithSelected(int other)
{
    const int sel = SelectedIndex();
    const QString text = other < sel ? QStringLiteral("Verschieben von %1 nach oben")
                                     : QStringLiteral("Verschieben von %1 nach unten");
    m_steps->push(new MoveTopicStep(*this, sel, other, text.arg(StepTopicName(Topics.NameAt(sel), sel))));
}

void TForm1::CheckActionClick()
{
    if (!m_check)
        m_check = new TCheckResultForm(this);
    m_check->Refresh();
    m_check->show();
    m_check->raise();
    m_check->activateWindow();
}

void TForm1::RefreshCheck()
{
    if (m_check && m_check->isVisible())
        m_check->Refresh();
}

void TForm1::EditTopicAt(int index, int column)
{
    if (index < 0 || index >= Topics.LineCount())
        return;
    SelectIndex(index);
    const std::string &line = Topics.LineAt(index);
    const size_t eq = line.find('=');
    if (eq == std::string::npos || m_editor->isVisible())
        return;
    const std::string name = line.substr(0, eq);
    if (Topics.FindName(name) != index)
        return; // the editor would store into the earlier line of that name
    const std::string text = line.substr(eq + 1);
    m_editor->Edit1->setText(FromCp1252(name));
    m_editor->Memo1->SetTopicText(text);
    const size_t offset = column >= 1 ? static_cast<size_t>(column - 1) : 0;
    QTextCursor caret = m_editor->Memo1->textCursor();
    caret.setPosition(offset > eq ? EditorPositionOf(text, std::min(offset - eq - 1, text.size())) : 0);
    m_editor->Memo1->setTextCursor(caret);
    m_editor->Edit1->setCursorPosition(static_cast<int>(std::min(offset, eq)));
    m_editor->Open();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!SettleChanges()) {
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

bool TForm1::SaveWithDialog()
{
    const QString path = AskSavePath();
    if (path.isEmpty())
        return false;
    try {
        SaveTopicFile(ToLocalPath(path));
        return true;
    } catch (const UserError &error) {
        ShowError(QString::fromStdString(error.what()));
        return false;
    } catch (const std::bad_alloc &) {
        ShowError(QString::fromUtf8(Msg::OutOfMemory)); // the old file stays whole
        return false;
    }
}

bool TForm1::SettleChanges()
{
    if (!IsModified())
        return true;
    switch (AskSaveChanges()) {
    case QMessageBox::Save:
        return SaveWithDialog();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

QString TForm1::AskOpenPath()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // the file need not exist
    dialog.setNameFilters({ HelpFileFilter, AllFilesFilter });
    dialog.setDefaultSuffix(QStringLiteral("SHP"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString TForm1::AskSavePath()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({ HelpFileFilter });
    dialog.setDefaultSuffix(QStringLiteral("SHP"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QMessageBox::StandardButton TForm1::AskSaveChanges()
{
    return QMessageBox::question(this, windowTitle(),
        QStringLiteral("Die Themen wurden geändert. Änderungen speichern?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
}

void TForm1::ShowError(const QString &message)
{
    QMessageBox::critical(this, QStringLiteral("Marquill"), message);
}
