/*
 * Lets the user name a source file, a target file and a title, runs the conversion and reports its
 * outcome. The constructor builds the controls and stores the settings path; the settings are read
 * on the first show event, so whoever constructs the window may still exchange the dialogs before
 * anything is loaded. Button and Enter lead to the same click handler, which converts first, then
 * saves the three entries, then shows the closing message. Messages and file choices go through
 * the replaceable dialog functions, with the Qt dialogs above the class as the standard set.
 */
#include "folioweb1.h"

#include "ErrorBoundary.h"
#include "FormLook.h"
#include "IniFile.h"
#include "QtText.h"
#include "SettingsFile.h"
#include "folioweb2.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace shp;

namespace folioweb {

namespace {

const char *const kFiles = "FILES";
const char *const kData = "DATA";
const char *const kInput = "INPUT";
const char *const kOutput = "OUTPUT";
const char *const kTitle = "TITLE";

void StandardMessage(QWidget *parent, TForm1::TMessageKind kind, const QString &text)
{
    const QString caption = QCoreApplication::applicationName();
    if (kind == TForm1::TMessageKind::Error)
        QMessageBox::critical(parent, caption, text);
    else
        QMessageBox::information(parent, caption, text);
}

// Gives nothing when the user cancels, so the caller can tell that apart from a chosen path. The
// role picks between opening a file that must exist and naming one that may not exist yet.
std::optional<QString> FileDialog(QWidget *parent, TForm1::TFileRole role, const QString &preset)
{
    QFileDialog dialog(parent);
    if (role == TForm1::TFileRole::Source) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters({ "Syntaxhilfe (*.SHP *.shp)", "Alle Dateien (*)" });
        dialog.setDefaultSuffix("SHP");
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters({ "HTML-Dateien (*.html *.htm *.HTML *.HTM)", "Alle Dateien (*)" });
        dialog.setDefaultSuffix("html");
    }
    // The preset is split into folder and name: "/a/b.shp" opens in "/a" with "b.shp" selected. If
    // "/a" is gone, the dialog stays in its default folder but still offers the name.
    if (!preset.isEmpty()) {
        const QFileInfo info(preset);
        if (info.dir().exists())
            dialog.setDirectory(info.dir());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

TForm1::TDialogs TForm1::StandardDialogs()
{
    return { StandardMessage, FileDialog };
}

// Reads no settings yet; the path is only stored until the first show. The window flags carry no
// maximise button, which agrees with the fixed size that BuildControls sets.
TForm1::TForm1(const QString &settingsPath, Env &env, TDialogs dialogs, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_settingsPath(settingsPath)
    , m_env(env)
    , m_dialogs(std::move(dialogs))
{
    setWindowTitle("SHP to HTML Konverter");
    setFont(FormLook::FormFont());
    BuildControls();
    move(202, 167);
}

QString TForm1::DefaultSettingsPath(Env &env)
{
    // completeBaseName drops only the last extension: "a.b.exe" gives "a.b" and so "a.bINI". A
    // renamed program therefore uses a different settings file.
    const std::string name
        = ToLocalPath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName())
        + "INI";
    return FromLocalPath(SettingsFile(env, name, { "folioweb/" + name }));
}

// Each control gets this window as its parent, which places it in the client area and lets Qt
// delete it along with the window.
void TForm1::BuildControls()
{
    auto makeFolderButton = [this](const char *name) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        button->setToolTip("Durchsuchen");
        // Keeps the browse buttons out of the Tab order, and a click on one leaves the keyboard
        // focus in the line edit.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    auto makeEdit = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        return edit;
    };

    Label1 = new QLabel("&Quelldatei", this);
    Edit1 = makeEdit("Edit1");
    Label1->setBuddy(Edit1);
    SpeedButton1 = makeFolderButton("SpeedButton1");
    Label2 = new QLabel("&Zieldatei", this);
    Edit2 = makeEdit("Edit2");
    Label2->setBuddy(Edit2);
    SpeedButton2 = makeFolderButton("SpeedButton2");
    Label3 = new QLabel("Titel", this);
    Label3->setTextFormat(Qt::PlainText);
    Edit3 = makeEdit("Edit3");
    Label3->setBuddy(Edit3);
    BitBtn1
        = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "Konvertieren", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);

    // Fixed places in a fixed client area of 245 x 171 pixels.
    const auto place = [](QLabel *label, int x, int y) {
        label->move(x, y);
        label->adjustSize();
    };
    place(Label1, 8, 8);
    Edit1->setGeometry(8, 24, 193, 21);
    SpeedButton1->setGeometry(208, 24, 23, 22);
    place(Label2, 8, 48);
    Edit2->setGeometry(8, 64, 193, 21);
    SpeedButton2->setGeometry(208, 64, 23, 22);
    place(Label3, 8, 88);
    Edit3->setGeometry(8, 104, 225, 21);
    BitBtn1->setGeometry(136, 136, 97, 25);
    setFixedSize(245, 171);

    // Tab goes from the target to the button and only then to the title, which differs from the
    // order on screen.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, BitBtn1);
    setTabOrder(BitBtn1, Edit3);

    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    FormLook::PressButtonsOnEnter(this);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_settingsRead) {
        // Set before the call, so that FormShow runs for the first show event only. Reading again
        // when the window is hidden and shown once more would overwrite what the user has typed.
        m_settingsRead = true;
        FormShow();
    }
}

// Enter converts wherever the focus is, like a dialog's default button. The
// line edits pass Enter on to the window.
void TForm1::keyPressEvent(QKeyEvent *event)
{
    // Enter on the numeric keypad arrives with KeypadModifier set, so that bit is masked out
    // before the comparison. With Ctrl, Shift or Alt held, the key goes to the base class instead.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        BitBtn1Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Reads the entries as UTF-8, matching the toStdString calls with which BitBtn1Click writes them.
void TForm1::FormShow()
{
    const TIniFile settings(ToLocalPath(m_settingsPath), m_env);
    Edit1->setText(QString::fromUtf8(settings.ReadString(kFiles, kInput)));
    Edit2->setText(QString::fromUtf8(settings.ReadString(kFiles, kOutput)));
    Edit3->setText(QString::fromUtf8(settings.ReadString(kData, kTitle)));
}

void TForm1::SpeedButton1Click()
{
    if (const auto chosen = ChooseFile(TFileRole::Source, Edit1->text()))
        Edit1->setText(*chosen);
}

void TForm1::SpeedButton2Click()
{
    if (const auto chosen = ChooseFile(TFileRole::Target, Edit2->text()))
        Edit2->setText(*chosen);
}

// Runs conversion and saving inside the error boundary, which is handed showError for its
// messages. The closing message stays outside and depends on the boundary's result.
void TForm1::BitBtn1Click()
{
    const auto showError
        = [this](const QString &message) { ShowMessage(TMessageKind::Error, message); };
    bool parserLinks = false;
    const bool done = ErrorBoundary::RunHandler(showError, [this, &parserLinks] {
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Restores the cursor when the inner block is left, also when Convert throws. The
            // block ends before the settings are written, so the closing message never appears
            // under the wait cursor.
            struct TRestoreCursor
            {
                ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
            } restore;
            // Made anew for each click, because one converter serves one conversion only.
            TSHPConverter converter;
            // The title is handed over in Windows-1252, while the settings below store the same
            // text in UTF-8.
            converter.Convert(ToLocalPath(Edit1->text()), ToLocalPath(Edit2->text()),
                ToCp1252(Edit3->text()), m_env);
            // Copied out because the converter is destroyed at the end of this block, before the
            // message is composed.
            parserLinks = converter.LinksToParserPage();
        }
        // Reached only if Convert did not throw, so a failed conversion leaves the stored entries
        // of the last successful one in place.
        TIniFile settings(ToLocalPath(m_settingsPath), m_env);
        settings.WriteString(kFiles, kInput, Edit1->text().toStdString());
        settings.WriteString(kFiles, kOutput, Edit2->text().toStdString());
        settings.WriteString(kData, kTitle, Edit3->text().toStdString());
    });
    if (done)
        ShowMessage(TMessageKind::Information,
            parserLinks ? QStringLiteral("Konvertierung abgeschlossen.\n\n")
                    + QString::fromUtf8(kParserPageNote)
                        : QStringLiteral("Konvertierung abgeschlossen."));
}

// The test is needed because calling an empty std::function throws std::bad_function_call.
void TForm1::ShowMessage(TMessageKind kind, const QString &text)
{
    if (m_dialogs.ShowMessage)
        m_dialogs.ShowMessage(this, kind, text);
}

std::optional<QString> TForm1::ChooseFile(TFileRole role, const QString &preset)
{
    return m_dialogs.ChooseFile ? m_dialogs.ChooseFile(this, role, preset) : std::nullopt;
}

} // namespace folioweb
