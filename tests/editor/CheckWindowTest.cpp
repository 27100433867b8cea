// "Prüfen" in the topic manager and the window "Prüfergebnis".
#include "CheckResultUnit.h"
#include "EditorFixture.h"
#include "EditorLines.h"

#include <QAction>
#include <QLabel>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace shp;

namespace {

const std::string kCases = SHP_SOURCE_DIR "/tests/checker/cases/";

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CheckWindowTest : public EditorFixture
{
protected:
    ~CheckWindowTest() override
    {
        if (manager.CheckResult())
            manager.CheckResult()->hide();
    }

    TCheckResultForm *Check()
    {
        manager.CheckItem()->trigger();
        return manager.CheckResult();
    }

    // The rows of the window as "LINE:COLUMN: severity: message [code]".
    std::string Rows()
    {
        std::string rows;
        for (const TDiagnostic &d : manager.CheckResult()->Diagnostics())
            rows += std::to_string(d.Line) + ":" + std::to_string(d.Column) + ": "
                + SeverityName(d.Severity) + ": " + d.Message + " [" + d.Code + "]\n";
        return rows;
    }

    QString Cell(int row, int column, int role = Qt::DisplayRole)
    {
        QAbstractItemModel *model = manager.CheckResult()->ListView1->model();
        return model->index(row, column).data(role).toString();
    }
};

// The same small files, one per fault class, that shptool check is tested
// on, with the same expected diagnostics.
TEST_F(CheckWindowTest, ListsEveryFaultClassOfTheCaseFiles)
{
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(kCases)) {
        if (entry.path().extension() != ".shp")
            continue;
        ++files;
        Load(ReadFile(entry.path().string()));
        Check();
        std::string expected = ReadFile(kCases + entry.path().stem().string() + ".expected");
        EXPECT_EQ(Rows(), expected) << entry.path();
    }
    EXPECT_GT(files, 0);
}

TEST_F(CheckWindowTest, IsNotModalAndShowsTopicColumnAndMessage)
{
    Load("CONTENTS=\\AMOV|m\\a\r\nMOV=\\q\r\n\r\nno topic\r\n");
    TCheckResultForm *window = Check();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Prüfergebnis"));
    EXPECT_EQ(manager.CheckItem()->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(manager.CheckItem()->text(), QString::fromUtf8("&Prüfen"));
    ASSERT_EQ(window->ListView1->model()->rowCount(), 2);
    EXPECT_EQ(Cell(0, 0), "MOV");
    EXPECT_EQ(Cell(0, 1), "1");
    EXPECT_EQ(Cell(0, 2), "1");
    EXPECT_EQ(Cell(0, 3), "Unbekannter Befehl \\q");
    EXPECT_EQ(Cell(1, 0), "Zeile 4");
    EXPECT_EQ(Cell(1, 1), ""); // no place in a topic text
    EXPECT_EQ(Cell(1, 2), "");
    EXPECT_EQ(window->Label1->text(), "0 Fehler, 2 Warnungen");
}

TEST_F(CheckWindowTest, RefreshesAfterEveryStore)
{
    Load("CONTENTS=\\AMOV|m\\a\r\n");
    Check();
    EXPECT_EQ(Rows(), "1:10: error: Verweisziel \"MOV\" nicht gefunden [link-not-found]\n");
    Select(0);
    AddTopic("MOV", "move"); // goes in below the selected topic
    EXPECT_EQ(Rows(), "");
    EXPECT_EQ(manager.CheckResult()->Label1->text(), "Keine Befunde.");
    // Storing a changed text of an existing topic refreshes it too.
    Select(1);
    EXPECT_TRUE(WhileModal([&] { manager.EditButton()->click(); },
        [&] {
            editor.TextArea()->setPlainText("move \\AADD|x\\a");
            editor.CloseButton()->click();
        }));
    EXPECT_EQ(Rows(), "2:10: error: Verweisziel \"ADD\" nicht gefunden [link-not-found]\n");
    Select(1);
    manager.DeleteButton()->click(); // deleting the topic brings the first fault back
    EXPECT_EQ(Rows(), "1:10: error: Verweisziel \"MOV\" nicht gefunden [link-not-found]\n");
}

TEST_F(CheckWindowTest, ActivatingARowOpensTheTopicWithTheCaretAtTheColumn)
{
    // The fault stands in the second editor line of the topic.
    Load("CONTENTS=x\r\nMOV=first\\\\sec\\zond\r\n");
    Check();
    ASSERT_EQ(Rows(),
        "2:1: warning: Kein Verweis führt von CONTENTS zu \"MOV\" [unreachable]\n"
        "2:15: warning: Unbekannter Befehl \\z [unknown-command]\n");
    int caret = -1;
    QString name;
    EXPECT_TRUE(WhileModal([&] { manager.CheckResult()->ListView1Activated(1); },
        [&] {
            name = editor.NameField()->text();
            caret = editor.TextArea()->textCursor().position();
        }));
    EXPECT_EQ(name, "MOV");
    EXPECT_EQ(caret, static_cast<int>(std::string("first\\\\\nsec").size()));
    EXPECT_EQ(Selected(), 1);
}

// Line and column count as the topic editor shows the text: a line after
// every line mark; the tooltip holds the whole message and the place in
// the help file.
TEST_F(CheckWindowTest, ShowsTheLineAndColumnOfTheTopicEditor)
{
    const std::string longTarget(150, 'X');
    Load("CONTENTS=\\AA|a\\a\r\nA=one\\\\\\\\two \\AB|b\\a\\\\th\\zree \\A" + longTarget
        + "|x\\a\r\n");
    Check();
    ASSERT_EQ(Rows(),
        "2:14: error: Verweisziel \"B\" nicht gefunden [link-not-found]\n"
        "2:25: warning: Unbekannter Befehl \\z [unknown-command]\n"
        "2:31: error: Verweisziel \""
            + std::string(60, 'X') + "…\" nicht gefunden [link-not-found]\n");
    const QString places[][2] = { { "3", "5" }, { "4", "3" }, { "4", "9" } };
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Cell(row, 0), "A") << row;
        EXPECT_EQ(Cell(row, 1), places[row][0]) << row;
        EXPECT_EQ(Cell(row, 2), places[row][1]) << row;
    }
    const std::string message = manager.CheckResult()->Diagnostics()[2].Message;
    EXPECT_EQ(Cell(2, 3, Qt::ToolTipRole).toStdString(),
        message + "\nHilfedatei Zeile 2, Spalte 31 [link-not-found]");
}

TEST_F(CheckWindowTest, LinesTheEditorCannotAddressAreOnlySelected)
{
    Load("CONTENTS=\\AMOV|m\\a\r\nMOV=1\r\nmov=2\r\nno topic\r\n");
    Check();
    for (int row : { 0, 1 }) { // the duplicate, the line without "="
        bool opened = WhileModal([&] { manager.CheckResult()->ListView1Activated(row); }, [] {});
        EXPECT_FALSE(opened) << row;
    }
    EXPECT_EQ(Selected(), 3);
}

// Byte offsets of a topic text to positions in the editor's lines.
TEST(EditorPosition, CountsTheLineBreaksBeforeTheOffset)
{
    const struct
    {
        const char *text;
        size_t offset;
        int position;
    } cases[] = {
        { "abc", 2, 2 }, { "a\\\\b", 3, 4 }, // behind one line mark
        { "a\\\\b", 2, 2 }, // inside the line mark: before its break
        { "\\\\\\\\x", 4, 6 }, // two line marks in a row
        { "\\\\\\x", 2, 3 }, // three backslashes: the first two are the mark
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EditorPositionOf(c.text, c.offset), c.position) << c.text << " " << c.offset;
        const std::string lines = EditorLinesOf(c.text);
        // The byte at the offset is the character at the position.
        if (c.offset < std::string_view(c.text).size()) {
            EXPECT_EQ(lines[static_cast<size_t>(c.position)], c.text[c.offset]) << c.text;
        }
    }
}

} // namespace
