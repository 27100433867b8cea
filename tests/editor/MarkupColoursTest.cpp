// The coloured markup of the topic editor's text area: colours of the
// pieces, links that lead to no topic of the manager's table, and their
// explanation.
#include "EditorFixture.h"
#include "MarkupHighlighter.h"

#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace shp;

namespace {

// Reads colours and wavy underlines back from the layout of single text blocks and compares them
// with TMarkupHighlighter's own colours and fault texts. FormatAt finds the format at a column and
// Wavy builds on it to tell a marked place from an unmarked one. Where a test opens the editor
// through a button of the manager, its checks run in the second lambda given to WhileModal. Marks
// for broken links and bad table heads are expected at once, those of the checker after a pause in
// typing or on opening a topic.
QTextCharFormat FormatAt(const QTextBlock &block, int column)
{
    for (const QTextLayout::FormatRange &r : block.layout()->formats())
        if (column >= r.start && column < r.start + r.length)
            return r.format;
    // A column outside the ranges gets a default format, which has no underline, so Wavy answers
    // false for plain text.
    return {};
}

bool Wavy(const QTextBlock &block, int column)
{
    return FormatAt(block, column).underlineStyle() == QTextCharFormat::WaveUnderline;
}

struct TargetCase
{
    const char *name;
    // One byte is one character here, so size() also counts the columns the target takes in the
    // text area.
    std::string target; // Windows-1252
    bool broken;
};

// GoogleTest finds this through the argument's namespace and prints the name of a failing case
// instead of the bytes of the struct.
void PrintTo(const TargetCase &c, std::ostream *os)
{
    *os << c.name;
}

// The topics every link below is checked against.
const char *const kHelpFile = "MOV=move\r\n"
                              "EMPTY=\r\n"
                              "QUOTES=\"\"\r\n"
                              "LDA=\"load\"\r\n"
                              "\xC4RGER=y\r\n" // ÄRGER
                              "TWICE=\r\n"
                              "twice=second\r\n";

} // namespace

class LinkMarkTest : public EditorFixture, public ::testing::WithParamInterface<TargetCase>
{
};

TEST_P(LinkMarkTest, ALinkToNoShownTopicIsUnderlinedAndExplained)
{
    const TargetCase &c = GetParam();
    // The tested topic goes last, behind the topics of kHelpFile, so the last index selects it
    // whatever that table holds.
    Load(kHelpFile + std::string("X=\\A") + c.target + "|\\Ugo\\u\\a\r\n");
    Select(manager.Topics().LineCount() - 1);
    EXPECT_TRUE(WhileModal([&] { manager.EditButton()->click(); },
        [&] {
            const QTextBlock block = editor.TextArea()->document()->firstBlock();
            // Columns 0 and 1 hold "\A". For "MOV" the target takes columns 2 to 4 and the bar
            // stands at 5.
            const int first = 2;
            const int last = 2 + static_cast<int>(c.target.size()) - 1;
            EXPECT_EQ(Wavy(block, first), c.broken);
            EXPECT_EQ(Wavy(block, last), c.broken);
            EXPECT_FALSE(Wavy(block, last + 1)) << "the bar is not marked";
            EXPECT_EQ(TMarkupHighlighter::FaultAt(block, first).isEmpty(), !c.broken);
            // A broken target keeps the colour of a link target; the underline comes on top of it.
            EXPECT_EQ(FormatAt(block, first).foreground().color(),
                TMarkupHighlighter::ColourOf(TMarkupKind::LinkTarget));
            EXPECT_EQ(FormatAt(block, 0).foreground().color(),
                TMarkupHighlighter::ColourOf(TMarkupKind::Command));
        }));
}

// A target leads somewhere only if the first topic of that name, letter case ignored, has text to
// show. "twice" is broken although "twice=second" matches exactly, because the empty "TWICE="
// stands before it. A value of two quotes counts as empty, and the space in "MOV " belongs to the
// name looked up.
INSTANTIATE_TEST_SUITE_P(Targets, LinkMarkTest,
    ::testing::Values(TargetCase { "topic", "MOV", false },
        TargetCase { "letter_case_ignored", "mOv", false },
        TargetCase { "umlaut_case_ignored", "\xE4rger", false },
        TargetCase { "quoted_text_shows", "LDA", false },
        TargetCase { "no_such_topic", "NOPE", true }, TargetCase { "trailing_space", "MOV ", true },
        TargetCase { "empty_text", "EMPTY", true },
        TargetCase { "only_two_quotes", "QUOTES", true },
        TargetCase { "first_of_two_names_decides", "twice", true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorFixture, StoringATopicMakesLinksToItLeadSomewhere)
{
    Load("A=1\r\n");
    EXPECT_TRUE(WhileModal([&] { manager.AddButton()->click(); },
        [&] {
            editor.NameField()->setText("NEU");
            editor.TextArea()->setPlainText("\\ANEU|x\\a");
            // The text is not set again before the second check, so the mark at column 2 can go
            // only because the table now holds NEU, the topic that links to itself.
            const QTextBlock block = editor.TextArea()->document()->firstBlock();
            EXPECT_TRUE(Wavy(block, 2));
            editor.PreviewButton()->click(); // Vorschau stores NEU
            EXPECT_FALSE(Wavy(block, 2));
        }));
}

TEST_F(EditorFixture, TableHeadsAndCellsHaveTheirColoursAndBadHeadsAreMarked)
{
    // In the first line the head digits take columns 2 to 5 and "\," columns 9 and 10. In the
    // second the "x" is at column 4, yet column 3 is checked: the mark covers the head, not just
    // the wrong character.
    editor.TextArea()->setPlainText("\\T0202\\-a\\,b\\t\n\\T02x1\\t");
    const QTextBlock good = editor.TextArea()->document()->firstBlock();
    EXPECT_EQ(FormatAt(good, 3).foreground().color(),
        TMarkupHighlighter::ColourOf(TMarkupKind::TableHead));
    EXPECT_EQ(FormatAt(good, 10).foreground().color(),
        TMarkupHighlighter::ColourOf(TMarkupKind::CellSeparator));
    EXPECT_FALSE(Wavy(good, 3));
    const QTextBlock bad = good.next();
    EXPECT_TRUE(Wavy(bad, 3));
    EXPECT_TRUE(TMarkupHighlighter::FaultAt(bad, 3).contains("Tabellenkopf"));
}

TEST_F(EditorFixture, TheCheckersFaultsAreMarkedAfterAPauseInTyping)
{
    Load("MOV=move\r\n");
    EXPECT_TRUE(WhileModal([&] { manager.AddButton()->click(); },
        [&] {
            editor.TextArea()->setPlainText("ok \\Z und");
            const QTextBlock block = editor.TextArea()->document()->firstBlock();
            EXPECT_FALSE(Wavy(block, 3)) << "not before the pause";
            // qWaitFor runs the event loop, which the delayed check needs; the expectation before
            // it holds because no events have run since the text was set.
            EXPECT_TRUE(QTest::qWaitFor([&] { return Wavy(block, 3); }, 3000));
            EXPECT_FALSE(TMarkupHighlighter::FaultAt(block, 3).isEmpty());
            EXPECT_FALSE(Wavy(block, 0));
            editor.TextArea()->setPlainText("ok");
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    // The first block is fetched anew on each try, as setPlainText has replaced
                    // the text the earlier block belonged to.
                    return TMarkupHighlighter::FaultAt(
                        editor.TextArea()->document()->firstBlock(), 0)
                        .isEmpty();
                },
                3000));
        }));
}

TEST_F(EditorFixture, OpeningATopicMarksTheCheckersFaultsAtOnce)
{
    Load("X=\\AMOV ohne Strich\r\nMOV=m\r\n");
    Select(0);
    EXPECT_TRUE(WhileModal([&] { manager.EditButton()->click(); },
        [&] {
            const QTextBlock block = editor.TextArea()->document()->firstBlock();
            // Column 0 is the backslash of "\A", before the link target, and MOV exists, so this
            // mark is about the missing bar. There is no waiting here, unlike after typing.
            EXPECT_TRUE(Wavy(block, 0));
            EXPECT_FALSE(TMarkupHighlighter::FaultAt(block, 0).isEmpty());
        }));
}
