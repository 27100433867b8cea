// The table assistant: the inserted markup for its settings, the number
// fields, confirming and cancelling.
#include "EditorFixture.h"
#include "SpinEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTextCursor>

using namespace shp;

namespace {

// Builds the cell part of an empty table, one two-character mark \, per cell, so Cells(4) is eight
// characters long and Cells(0) is empty.
std::string Cells(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "\\,";
    return s;
}

} // namespace

class TableAssistantTest : public EditorFixture
{
protected:
    // "Tabelle einfügen" in the editor; `inDialog` runs while the assistant
    // is open.
    void InsertTable(const std::function<void()> &inDialog)
    {
        EXPECT_TRUE(WhileModal([&] { editor.TableButton()->click(); }, inDialog));
    }
    void InsertTable(int columns, int rows, bool grid, bool frame)
    {
        InsertTable([&] {
            tabAssi.ColumnsField()->setValue(columns);
            tabAssi.RowsField()->setValue(rows);
            tabAssi.GridLinesBox()->setChecked(grid);
            tabAssi.FrameBox()->setChecked(frame);
            tabAssi.OkButton()->click();
        });
    }
    std::string MemoText() const { return editor.TextArea()->TopicText(); }
};

struct TableCase
{
    const char *name;
    int columns;
    int rows;
    bool grid;
    bool frame;
    std::string inserted;
};

void PrintTo(const TableCase &c, std::ostream *os)
{
    *os << c.name;
}

class TableMarkupTest : public TableAssistantTest, public ::testing::WithParamInterface<TableCase>
{
};

TEST_P(TableMarkupTest, InsertsTheSkeletonOfTheTable)
{
    const TableCase &c = GetParam();
    // With an empty text area the markup starts at position 0, which lets the test compare the
    // whole text and take the caret position from its length.
    editor.TextArea()->clear();

    InsertTable(c.columns, c.rows, c.grid, c.frame);

    EXPECT_EQ(MemoText(), c.inserted);
    // The caret ends up behind the closing \t. For plain_2x2 that is 6 for the head, 4 * 2 for the
    // cells and 2 for the end, position 16.
    EXPECT_EQ(editor.TextArea()->textCursor().position(), static_cast<int>(c.inserted.size()));
}

// The head is \T with two digits for the columns and two for the rows, then \- for grid lines and
// \= for the frame, in that order. 3 by 12 and 12 by 3 both have 36 cells, so swapped counts show
// up in the head.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, TableMarkupTest,
    ::testing::Values(TableCase { "plain_2x2", 2, 2, false, false, "\\T0202\\,\\,\\,\\,\\t" },
        TableCase { "grid_lines", 2, 2, true, false, "\\T0202\\-\\,\\,\\,\\,\\t" },
        TableCase { "frame", 2, 2, false, true, "\\T0202\\=\\,\\,\\,\\,\\t" },
        TableCase { "grid_lines_then_frame", 2, 2, true, true, "\\T0202\\-\\=\\,\\,\\,\\,\\t" },
        TableCase { "one_cell", 1, 1, false, false, "\\T0101\\,\\t" },
        TableCase { "columns_before_rows", 3, 12, false, true, "\\T0312\\=" + Cells(36) + "\\t" },
        TableCase { "two_digit_columns", 12, 3, false, false, "\\T1203" + Cells(36) + "\\t" },
        TableCase { "largest_with_both_options", 99, 99, true, true,
            "\\T9999\\-\\=" + Cells(9801) + "\\t" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TableAssistantTest, LargestTableWithBothOptionsIsItsHeadAndACellMarkPerCell)
{
    editor.TextArea()->clear();
    InsertTable(99, 99, true, true);
    const std::size_t head = std::string("\\T9999\\-\\=").size();
    const std::size_t cells = 99 * 99 * std::string("\\,").size();
    const std::size_t end = std::string("\\t").size();
    EXPECT_EQ(MemoText().size(), head + cells + end); // 19614 characters
}

TEST_F(TableAssistantTest, TheTableReplacesTheSelection)
{
    editor.TextArea()->setPlainText("abcXYZdef");
    QTextCursor cursor = editor.TextArea()->textCursor();
    cursor.setPosition(3);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    editor.TextArea()->setTextCursor(cursor);

    InsertTable(1, 1, false, false);

    EXPECT_EQ(MemoText(), "abc\\T0101\\,\\tdef");
    // 3 characters stand before the table and \T0101\,\t has 10, so the caret is at 13, right
    // before def.
    EXPECT_EQ(editor.TextArea()->textCursor().position(), 3 + 10);
}

// The height is matched exactly when there is no note and has to be exceeded when one is shown.
constexpr int HeightWithoutNote = 135; // the assistant at its own size

struct CancelCase
{
    const char *name;
    std::function<void(TTabAssi &)> cancel;
};

void PrintTo(const CancelCase &c, std::ostream *os)
{
    *os << c.name;
}

class CancelTest : public TableAssistantTest, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(CancelTest, InsertsNothingAndKeepsTheCaret)
{
    editor.TextArea()->setPlainText("abc");
    QTextCursor cursor = editor.TextArea()->textCursor();
    // Position 1 is neither the start nor the end of the text, so a caret that was reset to either
    // would be noticed.
    cursor.setPosition(1);
    editor.TextArea()->setTextCursor(cursor);

    InsertTable([&] {
        tabAssi.ColumnsField()->setValue(4);
        GetParam().cancel(tabAssi);
        EXPECT_FALSE(tabAssi.isVisible());
    });

    EXPECT_EQ(MemoText(), "abc");
    EXPECT_EQ(editor.TextArea()->textCursor().position(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelTest,
    ::testing::Values(
        CancelCase { "cancel_button", [](TTabAssi &d) { d.CancelButton()->click(); } },
        CancelCase { "escape_key", [](TTabAssi &d) { QTest::keyClick(&d, Qt::Key_Escape); } },
        CancelCase { "window_closed", [](TTabAssi &d) { d.close(); } }),
    [](const auto &info) { return std::string(info.param.name); });

struct TypedCase
{
    const char *name;
    QString typed;
    int value;
};

void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << c.name;
}

class TypedNumberTest : public TableAssistantTest, public ::testing::WithParamInterface<TypedCase>
{
};

// The author types into the columns field and confirms with Enter there.
TEST_P(TypedNumberTest, SettlesWithinOneTo99WhenConfirmedWithEnter)
{
    editor.TextArea()->clear();
    InsertTable([&] {
        tabAssi.RowsField()->setValue(1);
        tabAssi.GridLinesBox()->setChecked(false);
        tabAssi.FrameBox()->setChecked(false);
        tabAssi.ColumnsField()->setFocus();
        tabAssi.ColumnsField()->selectAll();
        // Delete removes the selected old number, so the typed text stands alone in the field, and
        // in the case "empty" Enter meets an empty field.
        QTest::keyClick(tabAssi.ColumnsField(), Qt::Key_Delete);
        // Real key presses are needed here, since input such as "-" or "x7" could not be handed
        // over with setValue.
        QTest::keyClicks(tabAssi.ColumnsField(), GetParam().typed);
        QTest::keyClick(tabAssi.ColumnsField(), Qt::Key_Return);
        EXPECT_FALSE(tabAssi.isVisible()) << "Enter confirms the dialog";
    });

    EXPECT_EQ(tabAssi.ColumnsField()->value(), GetParam().value);
    char head[8];
    // The head takes six characters and the terminating zero, which fits the eight bytes; 7
    // columns give \T0701, followed by seven cell marks.
    std::snprintf(head, sizeof head, "\\T%02d01", GetParam().value);
    EXPECT_EQ(MemoText(), head + Cells(GetParam().value) + "\\t");
}

// Numbers above the range end at 99, even one too large for an int of 32 bits, while zero, nothing
// and a lone sign end at 1. In "x7" the letter is refused and the digit stays.
INSTANTIATE_TEST_SUITE_P(Typed, TypedNumberTest,
    ::testing::Values(TypedCase { "in_range", "42", 42 }, TypedCase { "above_range", "150", 99 },
        TypedCase { "far_above_range", "99999999999999", 99 }, TypedCase { "zero", "0", 1 },
        TypedCase { "empty", "", 1 }, TypedCase { "only_a_sign", "-", 1 },
        TypedCase { "letters_refused", "x7", 7 }),
    [](const auto &info) { return std::string(info.param.name); });

// "Tabelle einfügen" with the caret inside a table's markup.
class TableReopenTest : public TableAssistantTest
{
protected:
    // The text with the caret at byte `caret`.
    void SetText(const QString &text, int caret)
    {
        editor.TextArea()->setPlainText(text);
        QTextCursor cursor = editor.TextArea()->textCursor();
        // Set after the text, because setPlainText puts the caret back to the start. A line break
        // counts as one position.
        cursor.setPosition(caret);
        editor.TextArea()->setTextCursor(cursor);
    }
};

// Position 22 lies behind the first cell mark of the second line: 4 for "vor ", 8 for the head
// with \-, 6 for a\,b\, then 1 for the line break and 3 for c\, make 22.
TEST_F(TableReopenTest, OpensWithTheTablesSettingsAndRewritesItKeepingTheCells)
{
    // The table spans two lines of the text area; the caret is in its second.
    SetText("vor \\T0202\\-a\\,b\\,\nc\\,d\\,\\t nach", 22);
    InsertTable([&] {
        EXPECT_EQ(tabAssi.ColumnsField()->value(), 2);
        EXPECT_EQ(tabAssi.RowsField()->value(), 2);
        EXPECT_TRUE(tabAssi.GridLinesBox()->isChecked());
        EXPECT_FALSE(tabAssi.FrameBox()->isChecked());
        EXPECT_TRUE(tabAssi.Note().isEmpty());
        tabAssi.ColumnsField()->setValue(3);
        tabAssi.FrameBox()->setChecked(true);
        tabAssi.OkButton()->click();
    });
    // Each row gets its new third cell at its own end, so a, b and c, d keep their rows; the line
    // break inside the old table is not part of the result.
    const std::string table = "\\T0302\\-\\=a\\,b\\,\\,c\\,d\\,\\,\\t";
    EXPECT_EQ(MemoText(), "vor " + table + " nach");
    EXPECT_EQ(editor.TextArea()->textCursor().position(), static_cast<int>(4 + table.size()));
}

TEST_F(TableReopenTest, BadCountsOpenTheDefaultsWithTheReasonAndChangeNothing)
{
    SetText("x\\T0x02a\\,b\\t", 5);
    // A value other than the default, so that the 1 found below must come from the opening.
    tabAssi.ColumnsField()->setValue(7);
    InsertTable([&] {
        EXPECT_EQ(tabAssi.ColumnsField()->value(), 1);
        EXPECT_EQ(tabAssi.RowsField()->value(), 1);
        EXPECT_FALSE(tabAssi.GridLinesBox()->isChecked() || tabAssi.FrameBox()->isChecked());
        EXPECT_TRUE(tabAssi.Note().contains("\\T0x02"));
        EXPECT_TRUE(tabAssi.NoteLabel()->isVisibleTo(&tabAssi));
        EXPECT_GT(tabAssi.height(), HeightWithoutNote);
        tabAssi.OkButton()->click();
    });
    EXPECT_EQ(MemoText(), "x\\T0x02a\\,b\\t");
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // The next opening, outside any table, has no note.
    SetText("y", 1);
    InsertTable([&] {
        EXPECT_TRUE(tabAssi.Note().isEmpty());
        EXPECT_EQ(tabAssi.height(), HeightWithoutNote);
        tabAssi.CancelButton()->click();
    });
}

TEST_F(TableReopenTest, FewerColumnsThatWouldDropTextAreRefused)
{
    // With one row of two columns, b would have no place in a single column.
    SetText("\\T0201a\\,b\\t", 3);
    InsertTable([&] {
        tabAssi.ColumnsField()->setValue(1);
        tabAssi.OkButton()->click();
    });
    EXPECT_EQ(MemoText(), "\\T0201a\\,b\\t");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("unver\u00E4ndert"));
}

TEST_F(TableReopenTest, TheLargestTableReopensAndStaysByteForByte)
{
    std::string table = "\\T9999\\-\\=";
    // Each cell holds a different text, z0 to z9800, so a lost or exchanged cell changes the
    // result.
    for (int i = 0; i < 99 * 99; ++i)
        table += "z" + std::to_string(i) + "\\,";
    table += "\\t";
    // Position 5 is inside the head: 2 characters before the table, then \T and the first digit.
    SetText(QString::fromStdString("a " + table), 5);
    InsertTable([&] {
        EXPECT_EQ(tabAssi.ColumnsField()->value(), 99);
        EXPECT_EQ(tabAssi.RowsField()->value(), 99);
        tabAssi.OkButton()->click();
    });
    EXPECT_EQ(MemoText(), "a " + table);
}
