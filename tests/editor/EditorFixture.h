#pragma once

#include "../ProgramEnv.h"

#include "../format/TempDir.h"

#include "MarquillProgram.h"
#include "QtText.h"
#include "SyntaxHelpUnit.h"
#include "TabAssiUnit.h"
#include "TopicMemo.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace marquill;

// The topic manager's dialogs answered from a script, the questions and
// messages recorded.
struct ScriptedDialogs
{
    QStringList openAnswers; // paths for "Laden"; none left = cancelled
    QStringList saveAnswers; // paths for "Sichern"
    QStringList pdfAnswers; // paths for "Als PDF exportieren…"
    QList<QMessageBox::StandardButton> changeAnswers; // none left = Cancel
    int openQuestions = 0;
    int saveQuestions = 0;
    int changeQuestions = 0;
    QStringList errors;
    QStringList warnings;
    QList<TForm1::RestoreAnswer> restoreAnswers; // none left = Later
    QStringList restoreQuestions; // the help file of each offer

    // The dialogs of a topic manager that answer from this script, which
    // must outlive the window.
    TForm1::TDialogs Manager()
    {
        TForm1::TDialogs d;
        d.AskOpenPath = [this] {
            ++openQuestions;
            return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
        };
        d.AskSavePath = [this] {
            ++saveQuestions;
            return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
        };
        d.AskPdfPath = [this] { return pdfAnswers.isEmpty() ? QString() : pdfAnswers.takeFirst(); };
        d.AskSaveChanges = [this] {
            ++changeQuestions;
            return changeAnswers.isEmpty() ? QMessageBox::Cancel : changeAnswers.takeFirst();
        };
        d.ShowError = [this](const QString &message) { errors << message; };
        d.ShowWarning = [this](const QString &message) { warnings << message; };
        d.AskRestore = [this](const QString &helpFile, const QDateTime &) {
            restoreQuestions << helpFile;
            return restoreAnswers.isEmpty() ? TForm1::RestoreAnswer::Later
                                            : restoreAnswers.takeFirst();
        };
        return d;
    }

    // The topic editor's messages and errors, recorded.
    QStringList messages;
    QStringList editorErrors;
    THelpEditForm::TDialogs Editor()
    {
        THelpEditForm::TDialogs d;
        d.ShowMessage = [this](const QString &message) { messages << message; };
        d.ShowError = [this](const QString &message) { editorErrors << message; };
        return d;
    }
};

// Marquill's windows as the program builds and wires them, with scripted
// dialogs.
struct ScriptedProgram
{
    ScriptedProgram()
    {
        program.Form1.SetDialogs(dialogs.Manager());
        program.HelpEditForm.SetDialogs(dialogs.Editor());
    }

    ScriptedDialogs dialogs;
    TMarquillProgram program { ProgramEnv() };
    TForm1 &manager = program.Form1;
};

// The program's four windows, built and wired by the program, with verbs
// for the author's actions.
class EditorFixture : public ::testing::Test
{
protected:
    ~EditorFixture() override
    {
        viewer.hide();
        manager.hide();
    }

    // Loads a help file of these bytes with "Laden".
    void Load(const std::string &bytes)
    {
        const std::string path = dir.File("load.shp");
        TempDir::Write(path, bytes);
        dialogs.openAnswers << QString::fromStdString(path);
        manager.LoadButton()->click();
    }

    // Saves with "Sichern" and returns the file's bytes.
    std::string Save()
    {
        const std::string path = dir.File("saved.shp");
        dialogs.saveAnswers << QString::fromStdString(path);
        manager.SaveButton()->click();
        return TempDir::Read(path);
    }

    // The entries of the topic list as bytes, top to bottom.
    std::vector<std::string> ListNames() const
    {
        std::vector<std::string> names;
        const QAbstractItemModel *model = manager.TopicList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.push_back(shp::ToCp1252(model->index(row, 0).data().toString()));
        return names;
    }

    const std::vector<std::string> &Lines() const { return manager.Topics().Lines(); }

    void Select(int index) { manager.SelectIndex(index); }
    int Selected() const { return manager.SelectedIndex(); }

    // Starts a modal dialog with `open` and runs `whileOpen` inside its
    // event loop. Whatever modal dialog is still open afterwards is
    // cancelled, so a failing test cannot hang. Returns whether `whileOpen`
    // ran (false: `open` showed nothing modal).
    static bool WhileModal(
        const std::function<void()> &open, const std::function<void()> &whileOpen)
    {
        bool ran = false;
        QTimer timer; // dies with this call, so it never fires later
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ran = true;
            whileOpen();
            while (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        timer.start(0);
        open();
        return ran;
    }

    // Opens the topic editor with "Bearbeiten" on entry index and presses
    // "Schließen" at once.
    void EditAndClose(int index)
    {
        Select(index);
        EXPECT_TRUE(WhileModal(
            [&] { manager.EditButton()->click(); }, [&] { editor.CloseButton()->click(); }));
    }

    // "Hinzufügen", then name and text typed in, then "Schließen".
    void AddTopic(const QString &name, const QString &text)
    {
        EXPECT_TRUE(WhileModal([&] { manager.AddButton()->click(); },
            [&] {
                editor.NameField()->setText(name);
                editor.TextArea()->setPlainText(text);
                editor.CloseButton()->click();
            }));
    }

    // The user's state and settings folders inside dir, set before the
    // windows read them.
    struct UserFolders
    {
        explicit UserFolders(const TempDir &dir)
        {
            qputenv("XDG_STATE_HOME", QByteArray::fromStdString(dir.File("state")));
            qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
        }
    };

    TempDir dir;
    UserFolders folders { dir };
    ScriptedProgram scripted;
    ScriptedDialogs &dialogs = scripted.dialogs;
    TForm1 &manager = scripted.program.Form1;
    THelpEditForm &editor = scripted.program.HelpEditForm;
    shp::TSyntaxHelpForm &viewer = scripted.program.SyntaxHelpForm;
    TTabAssi &tabAssi = scripted.program.TabAssi;
};
