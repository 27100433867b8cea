// The folioweb window on the offscreen platform: fields, folder buttons,
// the convert click, its messages and the settings file.
#include "../format/TempDir.h"
#include "Env.h"
#include "FormLook.h"
#include "folioweb1.h"

#include <QApplication>
#include <QMessageBox>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace shp;

namespace {

using folioweb::TForm1;

// One message the form asked to show, recorded instead of displayed.
struct TShown
{
    TForm1::TMessageKind kind;
    QString text;
};

// Runs the real form against a temporary folder. Both dialogs are replaced by functions that
// record the request, since a modal box would wait for a user and block the test.
class FoliowebWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TForm1::TDialogs dialogs;
        dialogs.ShowMessage = [this](QWidget *, TForm1::TMessageKind kind, const QString &text) {
            messages.push_back({ kind, text });
        };
        dialogs.ChooseFile = [this](QWidget *, TForm1::TFileRole role, const QString &preset) {
            asked.push_back({ role, preset });
            // Returns whatever the test put into the answer field; an empty optional stands for a
            // cancelled dialog.
            return answer;
        };
        // The form is built but not shown here. It reads its settings when first shown, so a test
        // can still write the settings file before it calls show().
        form = std::make_unique<TForm1>(
            QString::fromStdString(settings), shp::Env::Default(), dialogs);
        TempDir::Write(source, "A=\\Bx\\b\r\n");
    }

    void Fill(const std::string &from, const std::string &to, const QString &title)
    {
        form->SourceEdit()->setText(QString::fromStdString(from));
        form->TargetEdit()->setText(QString::fromStdString(to));
        form->TitleEdit()->setText(title);
    }
    void ClickConvert() { QTest::mouseClick(form->ConvertButton(), Qt::LeftButton); }
    std::string Settings() const { return TempDir::Read(settings); }
    // The message list is never emptied, so this checks the whole test so far: a second message,
    // or none, fails. The ASSERT leaves this helper before messages[0] is touched, but the calling
    // test goes on.
    void ExpectOneMessage(TForm1::TMessageKind kind, const QString &text)
    {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, kind);
        EXPECT_EQ(messages[0].text.toStdString(), text.toStdString());
    }

    // Must stay the first member, because the paths below are initialised from it in the order of
    // declaration.
    TempDir dir;
    // The config folder is not created by SetUp. Tests that write this file beforehand have to
    // create the folder themselves.
    std::string settings = dir.File("config/foliowebINI");
    std::string source = dir.File("in.shp");
    std::string target = dir.File("out.html");
    std::unique_ptr<TForm1> form;
    std::vector<TShown> messages;
    std::vector<std::pair<TForm1::TFileRole, QString>> asked;
    std::optional<QString> answer;
};

// The ampersand marks the shortcut letter of a label, and the buddy is the field that gets the
// focus, so the two have to be checked together.
TEST_F(FoliowebWindow, HasItsCaptionLabelsAndButton)
{
    EXPECT_EQ(form->windowTitle(), "SHP to HTML Konverter");
    const auto labels = form->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0]->text(), "&Quelldatei");
    EXPECT_EQ(labels[0]->buddy(), form->SourceEdit());
    EXPECT_EQ(labels[1]->text(), "&Zieldatei");
    EXPECT_EQ(labels[1]->buddy(), form->TargetEdit());
    EXPECT_EQ(labels[2]->text(), "Titel");
    EXPECT_EQ(form->ConvertButton()->text(), "Konvertieren");
}

// Equal minimum and maximum sizes are what keep the window from being resized. The font is checked
// on every child widget, as one with its own font would not follow the form.
TEST_F(FoliowebWindow, HasTheFormFontAndAFixedClientArea)
{
    form->show();
    EXPECT_EQ(form->size(), QSize(245, 171));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    const QFont font = FormLook::FormFont();
    for (QWidget *w : form->findChildren<QWidget *>()) {
        EXPECT_EQ(w->font().family(), font.family()) << w->objectName().toStdString();
        EXPECT_EQ(w->font().pointSize(), font.pointSize()) << w->objectName().toStdString();
    }
    const QRect button = form->ConvertButton()->geometry();
    EXPECT_EQ(button, QRect(136, 136, 97, 25));
}

// The application font is shared by all tests in the process, so it is saved and put back before
// the checks. The box must be created after UseFormFont, and its font is copied before the old one
// returns.
TEST_F(FoliowebWindow, MessageBoxesTakeTheFormFont)
{
    const QFont before = QApplication::font();
    FormLook::UseFormFont(*qApp);
    QMessageBox box(QMessageBox::Information, "folioweb", "Konvertierung abgeschlossen.",
        QMessageBox::Ok, form.get());
    const QFont font = box.font();
    QApplication::setFont(before);
    EXPECT_EQ(font.family(), FormLook::FormFont().family());
    EXPECT_EQ(font.pointSize(), FormLook::FormFont().pointSize());
}

// Return could reach both the button and the form; exactly one message shows that a single
// conversion ran.
TEST_F(FoliowebWindow, EnterOnTheFocusedButtonConvertsOnce)
{
    form->show();
    Fill(source, target, "T");
    QTest::keyClick(form->ConvertButton(), Qt::Key_Return);
    ExpectOneMessage(TForm1::TMessageKind::Information, "Konvertierung abgeschlossen.");
}

TEST_F(FoliowebWindow, FieldsStartEmptyWithoutSettingsFile)
{
    form->show();
    EXPECT_EQ(form->SourceEdit()->text(), "");
    EXPECT_EQ(form->TargetEdit()->text(), "");
    EXPECT_EQ(form->TitleEdit()->text(), "");
}

// The file is in place before the first show(), which fills the fields, umlaut and ampersand
// included. After hide() the second show() must not read it again, or the typed text would be
// lost.
TEST_F(FoliowebWindow, SettingsAreReadOnceWhenFirstShown)
{
    std::filesystem::create_directories(dir.File("config"));
    TempDir::Write(settings,
        "[FILES]\r\nINPUT=/a/in.shp\r\nOUTPUT=/a/\xC3\xA4.html\r\n"
        "[DATA]\r\nTITLE=Hilfe & mehr\r\n");
    form->show();
    EXPECT_EQ(form->SourceEdit()->text(), "/a/in.shp");
    EXPECT_EQ(form->TargetEdit()->text(), QString::fromUtf8("/a/\xC3\xA4.html"));
    EXPECT_EQ(form->TitleEdit()->text(), "Hilfe & mehr");
    form->SourceEdit()->setText("typed");
    form->hide();
    form->show();
    EXPECT_EQ(form->SourceEdit()->text(), "typed");
}

// The title is an entity in the page but plain UTF-8 in the settings. The 30 bytes compared are 19
// of tags, 6 for the entity and 5 for the rest. The settings are written although their folder did
// not exist.
TEST_F(FoliowebWindow, ConvertWritesPageThenSettingsThenSaysSo)
{
    form->show();
    Fill(source, target, QString::fromUtf8("\xC3\x84rger"));
    ClickConvert();
    ExpectOneMessage(TForm1::TMessageKind::Information, "Konvertierung abgeschlossen.");
    EXPECT_EQ(TempDir::Read(target).substr(0, 30), "<html><head><title>&Auml;rger<");
    EXPECT_EQ(Settings(),
        "[FILES]\r\nINPUT=" + source + "\r\nOUTPUT=" + target
            + "\r\n\r\n[DATA]\r\nTITLE=\xC3\x84rger\r\n");
}

// The test sets no switch, so the form has to recognise the assembler file from the source itself.
// The note about the links is part of the completion message, not a second box.
TEST_F(FoliowebWindow, AssemblerHelpFileNotesItsLinksAfterTheCompletion)
{
    form->show();
    const std::string assembler = dir.File("KIWIASS.SHP");
    TempDir::Write(assembler, "A=\\AMOV|mov\\a\r\n");
    Fill(assembler, target, "T");
    ClickConvert();
    ExpectOneMessage(TForm1::TMessageKind::Information,
        "Konvertierung abgeschlossen.\n\nAssembler-Hilfedatei: Verweise zeigen auf parser.html");
    EXPECT_NE(TempDir::Read(target).find("<a href=\"parser.html#MOV\">"), std::string::npos);
}

TEST_F(FoliowebWindow, EnterInAFieldConvertsOnce)
{
    form->show();
    Fill(source, target, "T");
    QTest::keyClick(form->TargetEdit(), Qt::Key_Return);
    ExpectOneMessage(TForm1::TMessageKind::Information, "Konvertierung abgeschlossen.");
    EXPECT_FALSE(TempDir::Read(target).empty());
}

// A failed conversion must not touch the settings, not even the comment line, and must not leave a
// target file behind. The fields keep their text so the user can correct it.
TEST_F(FoliowebWindow, FailedConversionShowsErrorAndKeepsSettingsAndFields)
{
    std::filesystem::create_directories(dir.File("config"));
    const std::string before = "; mine\r\n[FILES]\r\nINPUT=old\r\n";
    TempDir::Write(settings, before);
    form->show();
    Fill(dir.File("missing.shp"), target, "T");
    ClickConvert();
    ExpectOneMessage(TForm1::TMessageKind::Error,
        QString::fromStdString("Datei nicht gefunden: " + dir.File("missing.shp")));
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(form->SourceEdit()->text().toStdString(), dir.File("missing.shp"));
    EXPECT_FALSE(std::filesystem::exists(target));
}

// The check has to come before anything is written, since opening the target for writing would
// destroy the source.
TEST_F(FoliowebWindow, SameSourceAndTargetIsRefusedWithoutSettings)
{
    form->show();
    Fill(source, source, "T");
    ClickConvert();
    ExpectOneMessage(TForm1::TMessageKind::Error, "Quelldatei und Zieldatei sind dieselbe Datei.");
    EXPECT_EQ(TempDir::Read(source), "A=\\Bx\\b\r\n");
    EXPECT_FALSE(std::filesystem::exists(settings));
}

TEST_F(FoliowebWindow, SettingsThatCannotBeWrittenAreReportedAfterThePage)
{
    // A file where the folder should be makes it impossible to create the settings path. The page
    // is already written by then, so it remains, and the error takes the place of the completion
    // message.
    TempDir::Write(dir.File("config"), "a file, not a folder");
    form->show();
    Fill(source, target, "T");
    ClickConvert();
    ExpectOneMessage(TForm1::TMessageKind::Error,
        QString::fromStdString("nach " + settings + " kann nicht geschrieben werden"));
    EXPECT_FALSE(TempDir::Read(target).empty());
}

// Each button passes the current text of its field as the preset. A chosen path replaces that
// text; with the answer reset, as after a cancel, the old path stays and no message appears.
TEST_F(FoliowebWindow, FolderButtonsFillTheirFieldUnlessCancelled)
{
    form->show();
    Fill("/old/in.shp", "/old/out.html", "");
    answer = "/new/in.shp";
    QTest::mouseClick(form->SourceBrowseButton(), Qt::LeftButton);
    EXPECT_EQ(form->SourceEdit()->text(), "/new/in.shp");
    answer.reset();
    QTest::mouseClick(form->TargetBrowseButton(), Qt::LeftButton);
    EXPECT_EQ(form->TargetEdit()->text(), "/old/out.html");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, TForm1::TFileRole::Source);
    EXPECT_EQ(asked[0].second, "/old/in.shp");
    EXPECT_EQ(asked[1].first, TForm1::TFileRole::Target);
    EXPECT_EQ(asked[1].second, "/old/out.html");
    EXPECT_TRUE(messages.empty());
}

} // namespace
