#pragma once

#include "../format/TempDir.h"

#include "Marquill1.h"
#include "MarquillMain.h"
#include "QtText.h"
#include "SyntaxHelpUnit.h"
#include "TabAssiUnit.h"
#include "TopicMemo.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The topic manager with its dialogs answered from a script.
class ScriptedManager : public TForm1
{
public:
    QStringList openAnswers; // paths for "Laden"; none left = cancelled
    QStringList saveAnswers; // paths for "Sichern"
    QStringList pdfAnswers; // paths for "Als PDF exportieren…"
    QList<QMessageBox::StandardButton> changeAnswers; // none left = Cancel
    int openQuestions = 0;
    int saveQuestions = 0;
    int changeQuestions = 0;
    QStringList errors;
    QStringList warnings;
    QList<RestoreAnswer> restoreAnswers; // none left = Later
    QStringList restoreQuestions; // the help file of each offer

protected:
    QString AskOpenPath() override
    {
        ++openQuestions;
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString AskSavePath() override
    {
        ++saveQuestions;
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    QString AskPdfPath() override
    {
        return pdfAnswers.isEmpty() ? QString() : pdfAnswers.takeFirst();
    }
    QMessageBox::StandardButton AskSaveChanges() override
    {
        ++changeQuestions;
        return changeAnswers.isEmpty() ? QMessageBox::Cancel : changeAnswers.takeFirst();
    }
    void ShowError(const QString &message) override { errors << message; }
    void ShowWarning(const QString &message) override { warnings << message; }
    RestoreAnswer AskRestore(const QString &helpFile, const QDateTime &) override
    {
        restoreQuestions << helpFile;
        return restoreAnswers.isEmpty() ? RestoreAnswer::Later : restoreAnswers.takeFirst();
    }
};

// The topic editor with its message recorded instead of shown.
class ScriptedEditor : public THelpEditForm
{
public:
    using THelpEditForm::THelpEditForm;
    QStringList messages;

protected:
    void ShowMessage(const QString &message) override { messages << message; }
};

// The program's four windows, created in the program's order and wired the
// same way, with verbs for the author's actions.
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture()
    {
        manager.Connect(&editor, &viewer);
        editor.Connect(&tabAssi, &viewer);
    }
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
        manager.openAnswers << QString::fromStdString(path);
        manager.Button5Click();
    }

    // Saves with "Sichern" and returns the file's bytes.
    std::string Save()
    {
        const std::string path = dir.File("saved.shp");
        manager.saveAnswers << QString::fromStdString(path);
        manager.Button6Click();
        return TempDir::Read(path);
    }

    // The entries of the topic list as bytes, top to bottom.
    std::vector<std::string> ListNames() const
    {
        std::vector<std::string> names;
        const QAbstractItemModel *model = manager.ListBox1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.push_back(ToCp1252(model->index(row, 0).data().toString()));
        return names;
    }

    const std::vector<std::string> &Lines() const { return manager.Topics.Lines(); }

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
        EXPECT_TRUE(WhileModal([&] { manager.Button2Click(); }, [&] { editor.Button23->click(); }));
    }

    // "Hinzufügen", then name and text typed in, then "Schließen".
    void AddTopic(const QString &name, const QString &text)
    {
        EXPECT_TRUE(WhileModal([&] { manager.Button1Click(); },
            [&] {
                editor.Edit1->setText(name);
                editor.Memo1->setPlainText(text);
                editor.Button23->click();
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
    ScriptedManager manager;
    ScriptedEditor editor { &manager };
    TSyntaxHelpForm viewer;
    TTabAssi tabAssi { &editor };
};
