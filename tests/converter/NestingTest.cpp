// The tag stack and the nesting writer: elements switched on and off in
// any order come out properly nested.
#include "NestingWriter.h"
#include "TagCodes.h"
#include "TagStack.h"
#include "TopicTranslator.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace {

using namespace folioweb;
using namespace folioweb::TagCode;

// Copies the stack into ints, bottom element first. The codes are pushed as uint8_t, which gtest
// would print as characters, so ints keep a failure readable as numbers.
std::vector<int> Codes(const TTagStack &stack)
{
    std::vector<int> codes;
    for (size_t i = 0; i < stack.Size(); ++i)
        codes.push_back(stack.At(i));
    return codes;
}

// Pop and Clear on an empty stack are allowed and change nothing. Top answers 0 there, so a caller
// can ask for the top code without checking IsEmpty first.
TEST(TagStack, EmptyStackHasTopZeroAndContainsNothing)
{
    TTagStack stack;
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.Top(), 0);
    EXPECT_FALSE(stack.Contains(3));
    stack.Pop();
    stack.Clear();
    EXPECT_TRUE(stack.IsEmpty());
}

// The same code may lie on the stack more than once. With 3, 5, 3 the first Pop takes the upper 3
// and Contains(3) must still hold because of the lower one; a yes/no mark per code that Pop resets
// would fail here.
TEST(TagStack, ContainsSeesLowerDuplicateAfterPop)
{
    TTagStack stack;
    stack.Push(3);
    stack.Push(5);
    stack.Push(3);
    EXPECT_EQ(stack.Top(), 3);
    EXPECT_TRUE(stack.Contains(5));
    stack.Pop();
    EXPECT_EQ(stack.Top(), 5);
    EXPECT_TRUE(stack.Contains(3));
    stack.Pop();
    stack.Pop();
    EXPECT_FALSE(stack.Contains(3));
    // A fresh push followed by Clear shows that Clear also resets what Contains answers from, not
    // just the size.
    stack.Push(7);
    stack.Clear();
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.Top(), 0);
    EXPECT_FALSE(stack.Contains(7));
}

// From 3, 4, 3, 5 the first removal takes the 3 at index 2 and leaves 3, 4, 5; taking the lowest
// one would leave 4, 3, 5. The second removal takes the last 3.
TEST(TagStack, RemoveTopmostKeepsTheOrderOfTheOthers)
{
    TTagStack stack;
    for (int code : { 3, 4, 3, 5 })
        stack.Push(static_cast<uint8_t>(code));
    stack.RemoveTopmost(3);
    EXPECT_EQ(Codes(stack), (std::vector<int> { 3, 4, 5 }));
    EXPECT_TRUE(stack.Contains(3));
    stack.RemoveTopmost(3);
    EXPECT_FALSE(stack.Contains(3));
    // Removing a code that is not on the stack is allowed and leaves 4, 5 as they are.
    stack.RemoveTopmost(9);
    EXPECT_EQ(Codes(stack), (std::vector<int> { 4, 5 }));
}

// A nesting writer with verbs for the stacks and the output.
class Nesting : public ::testing::Test
{
protected:
    // Pushes straight onto the writer's stack of styles that wait for text. Nothing is written by
    // this, so Written() later shows just what the call under test produced.
    void Pending(std::initializer_list<uint8_t> codes)
    {
        for (uint8_t c : codes)
            writer.PendingTags().Push(c);
    }
    // Puts codes on the open stack, outermost first, without writing their opening tags. That is
    // why the expected outputs below can begin with closing tags.
    void Open(std::initializer_list<uint8_t> codes)
    {
        for (uint8_t c : codes)
            writer.OpenTags().Push(c);
    }
    // Taking the output also empties it, so a second call in a test returns only what was written
    // since the first.
    std::string Written() { return writer.TakeOutput(); }
    std::vector<int> OpenCodes() { return Codes(writer.OpenTags()); }
    std::vector<int> PendingCodes() { return Codes(writer.PendingTags()); }

    TNestingWriter writer;
    // Has to stand after the writer: members are built in the order of declaration, and the
    // translator is constructed from the writer.
    TTopicTranslator translator { writer };
};

TEST_F(Nesting, TextIsTranslated)
{
    writer.WriteText("a<b");
    EXPECT_EQ(Written(), "a&lt;b");
}

// The pending stack is written from the bottom up, so Bold, pushed first, becomes the outer
// element. Once written, the codes move to the open stack and pending is empty.
TEST_F(Nesting, PendingStylesAreWrittenBeforeTextFirstOneOutermost)
{
    Pending({ Bold, Italic });
    writer.WriteText("x");
    EXPECT_EQ(Written(), "<b><i>x");
    EXPECT_EQ(OpenCodes(), (std::vector<int> { Bold, Italic }));
    EXPECT_TRUE(writer.PendingTags().IsEmpty());
}

// Bold cannot be closed while Italic is open inside it, so Italic is closed first and moved to
// pending. Its new opening tag waits for the next text, which avoids an empty pair if no text
// follows.
TEST_F(Nesting, ClosingOuterStyleClosesInnerAndReopensItAtNextText)
{
    Open({ Bold, Italic });
    writer.CloseElement(Bold);
    EXPECT_EQ(Written(), "</i></b>");
    EXPECT_EQ(PendingCodes(), (std::vector<int> { Italic }));
    writer.WriteText("y");
    EXPECT_EQ(Written(), "<i>y");
}

// A link is not a style that may wait: it is opened again at once and goes back on the open stack,
// while Underline goes to pending. The new link is a bare tag, because the stack holds a code and
// no target.
TEST_F(Nesting, ClosingOuterElementReopensStructuralElementsAtOnce)
{
    Open({ Bold, Link, Underline });
    writer.CloseElement(Bold);
    EXPECT_EQ(Written(), "</u></a></b><a>");
    EXPECT_EQ(OpenCodes(), (std::vector<int> { Link }));
    EXPECT_EQ(PendingCodes(), (std::vector<int> { Underline }));
}

// Closing runs from the inside out, Underline before Italic, but reopening must restore the old
// order. Saving the codes in closing order would give the wrong nesting, underline outside italic.
TEST_F(Nesting, InnerStylesComeBackInTheirFormerOrder)
{
    Open({ Bold, Italic, Underline });
    writer.CloseElement(Bold);
    writer.WriteText("z");
    EXPECT_EQ(Written(), "</u></i></b><i><u>z");
}

// A text of exactly one space does not need the style, so it is written alone and Bold keeps
// waiting for the next text.
TEST_F(Nesting, OneSpaceLeavesPendingStylesPending)
{
    Pending({ Bold });
    writer.WriteText(" ");
    EXPECT_EQ(Written(), " ");
    EXPECT_EQ(PendingCodes(), (std::vector<int> { Bold }));
}

TEST_F(Nesting, TeletypeOpenWritesSpacesAsNbsp)
{
    Open({ Teletype });
    writer.WriteText("a  b");
    EXPECT_EQ(Written(), "a&nbsp;&nbsp;b");
}

// Italic is only pending, so no tag was written for it and none may be written now; it is taken
// out of the middle and its neighbours keep their order. Red is on neither stack, so closing it
// does nothing.
TEST_F(Nesting, ClosingPendingCodeRemovesItSilently)
{
    Pending({ Bold, Italic, Underline });
    writer.CloseElement(Italic);
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(PendingCodes(), (std::vector<int> { Bold, Underline }));
    writer.CloseElement(Red);
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(PendingCodes(), (std::vector<int> { Bold, Underline }));
}

// With no cell open, even Bold has to be closed so that the table starts at the outermost level.
// Unlike CloseElement, this reopens the styles at once inside the new element instead of leaving
// them pending.
TEST_F(Nesting, GridTableOpensInsideNearestCellAndReopensStylesInside)
{
    Open({ Bold });
    writer.OpenGridTable(false, false);
    EXPECT_EQ(Written(), "</b><table><b>");
    EXPECT_EQ(OpenCodes(), (std::vector<int> { GridTable, Bold }));

    // The stacks carry on from the first half: GridTable, Bold, Cell, Italic. The nearest cell is
    // at index 2, so only Italic above it is closed, and the lower Bold stays open.
    Open({ Cell, Italic });
    writer.OpenGridTable(true, true);
    EXPECT_EQ(Written(), "</i><table border=1><i>");
    EXPECT_EQ(OpenCodes(), (std::vector<int> { GridTable, Bold, Cell, GridTable, Italic }));
}

// Row is at index 1, so Link and Bold above it are closed, the cell is opened, and both come back
// inside it in their old order.
TEST_F(Nesting, CellOpensInsideNearestRowAndTakesTheElementsInside)
{
    Open({ IndentTable, Row, Link, Bold });
    writer.OpenCell();
    EXPECT_EQ(Written(), "</b></a><td valign=top><a><b>");
    EXPECT_EQ(OpenCodes(), (std::vector<int> { IndentTable, Row, Cell, Link, Bold }));
}

// One Big was really open, so one closing tag is written. The open and the pending one are then
// both opened inside the row, which gives two opening tags and leaves nothing pending.
TEST_F(Nesting, ElementBothOpenAndPendingIsSavedTwice)
{
    Open({ Big });
    Pending({ Big });
    writer.OpenRow();
    EXPECT_EQ(Written(), "</big><tr><big><big>");
    EXPECT_EQ(OpenCodes(), (std::vector<int> { Row, Big, Big }));
    EXPECT_TRUE(writer.PendingTags().IsEmpty());
}

TEST_F(Nesting, ReopenedElementsUseTheirPlainOpeningTexts)
{
    // StartLink writes the link with its target, upper-cased to X. Going through the translator is
    // needed here because Open() would write no tag at all.
    translator.StartLink("x");
    Open({ Bold });
    writer.CloseElement(Link);
    EXPECT_EQ(Written(), "<a href=\"#X\"></b></a>");
    // Bold is still pending from the first half but does not appear, as no text follows. Closing
    // the table closes everything above it; Row and Cell are reopened at once, Italic joins the
    // pending styles.
    Open({ GridTable, Row, Cell, Italic });
    writer.CloseElement(GridTable);
    EXPECT_EQ(Written(), "</i></td></tr></table><tr><td valign=top>");
}

// The sign depends on the open face: a and b become Greek letters and the quote becomes 8704
// instead of its usual entity, while the space and the 1 stay as they are.
TEST_F(Nesting, SymbolFaceOpenWritesTheSignsItShows)
{
    Open({ SymbolFont });
    writer.WriteText("ab \"1");
    EXPECT_EQ(Written(), "&#945;&#946; &#8704;1");
}

// Italic was never written, so it is dropped without a tag; only the open elements get closing
// tags, from the top of the stack down.
TEST_F(Nesting, CloseAllClosesInnermostFirstAndDropsPendingStyles)
{
    Open({ GridTable, Row, Cell, Bold });
    Pending({ Italic });
    writer.CloseAll();
    EXPECT_EQ(Written(), "</b></td></tr></table>");
    EXPECT_TRUE(writer.OpenTags().IsEmpty());
    EXPECT_TRUE(writer.PendingTags().IsEmpty());
}

// The loop produces 508890 bytes. At least one sink call must come before Drain, and what has
// arrived by then must be an exact prefix of the whole; Drain then delivers the remainder.
TEST_F(Nesting, SinkGetsFullChunksInOrderAndDrainHandsOverTheRest)
{
    std::string sunk;
    int calls = 0;
    writer.SetSink([&](std::string_view bytes) {
        sunk.append(bytes);
        ++calls;
    });
    std::string expected;
    for (int i = 0; i < 40000; ++i) {
        const std::string piece = "<" + std::to_string(i) + ">";
        writer.WriteText(piece);
        expected += "&lt;" + std::to_string(i) + "&gt;";
    }
    EXPECT_GE(calls, 1);
    EXPECT_EQ(sunk, expected.substr(0, sunk.size()));
    writer.Drain();
    EXPECT_EQ(sunk, expected);
    EXPECT_EQ(Written(), "");
    // Without a sink Drain has nowhere to deliver, so it must leave the bytes in the writer for
    // TakeOutput.
    writer.SetSink(nullptr);
    writer.WriteRaw("kept");
    writer.Drain();
    EXPECT_EQ(Written(), "kept");
}

// The indentation state between paragraphs: in use after "\S" as long as
// its table is open.
TEST(TopicTranslator, IndentationStaysInUseOnlyWhileItsTableIsOpen)
{
    TNestingWriter writer;
    TTopicTranslator translator(writer);
    // State is kept between calls of ConvertText. This paragraph opens the table and ends with a
    // line break, the next one fills the second column of a new row, and the third begins with the
    // command that ends the indentation.
    translator.ConvertText("a\\Sb\\\\");
    EXPECT_TRUE(translator.IndentActive());
    translator.ConvertText("\\dc\\\\");
    EXPECT_TRUE(translator.IndentActive());
    translator.ConvertText("\\sd");
    EXPECT_FALSE(translator.IndentActive());
    // Here the end command stands in the same paragraph as the indent. The table is closed with
    // that paragraph, so both the flag and the open stack must be clear afterwards.
    translator.ConvertText("a\\Sb\\s\\\\");
    EXPECT_FALSE(translator.IndentActive());
    EXPECT_FALSE(writer.OpenTags().Contains(IndentTable));
}

// Long runs of commands: the output is what the nesting rules give, and
// the time grows with input plus output (these would take minutes or
// overflow the stack otherwise).
std::string Repeat(const std::string &s, size_t n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// Converts one topic and cuts off the anchor line and the separator. The line must begin with
// "X=", since the expected head holds that anchor name.
std::string BodyOf(const std::string &line)
{
    TNestingWriter writer;
    TTopicTranslator translator(writer);
    translator.ConvertTopic(line);
    std::string out = writer.TakeOutput();
    const std::string head = "<a name=\"X\"><br></a>\r\n";
    const std::string tail = "\r\n<br><hr>\r\n";
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    return out.substr(head.size(), out.size() - head.size() - tail.size());
}

// Large enough that work proportional to all earlier commands shows: about 200000 * 200000 / 2, or
// 20 billion steps, for one line.
constexpr size_t kMany = 200000;

TEST(ConverterUnboundedInput, ManyIndentsInOneSegmentEachStartANewTable)
{
    const std::string line = "X=a" + Repeat("\\Sa", kMany);
    const std::string open = "<table cellpadding=1><tr><td valign=top>";
    std::string expected = open + "a</td><td valign=top>";
    // Each further indent closes the table before it and moves the text since the last indent into
    // the first column of a new one. That leaves the second cell of every table but the last
    // empty.
    for (size_t i = 1; i < kMany; ++i)
        expected += "</td></tr></table>" + open + "a</td><td valign=top>";
    expected += "a</td></tr></table>";
    const std::string body = BodyOf(line);
    // Compares with == and prints only the sizes, because EXPECT_EQ would dump both strings, many
    // megabytes long, on failure.
    EXPECT_TRUE(body == expected) << body.size() << " bytes instead of " << expected.size();
}

// Switching bold off closes all the size steps inside it and makes them pending. The following
// step-down commands then remove them one by one without output, so each step has exactly one
// opening and one closing tag.
TEST(ConverterUnboundedInput, ManySizeStepsAndStylesAreWrittenOncePerStep)
{
    const std::string line = "X=\\B" + Repeat("\\H", kMany) + "x\\b" + Repeat("\\h", kMany) + "y";
    const std::string expected
        = "<b>" + Repeat("<big>", kMany) + "x" + Repeat("</big>", kMany) + "</b>y";
    const std::string body = BodyOf(line);
    EXPECT_TRUE(body == expected) << body.size() << " bytes instead of " << expected.size();
}

TEST(ConverterUnboundedInput, ManyLinksWithoutBarAndManyCells)
{
    // Without a bar each link has an empty target, and the links nest. The sum is the opening
    // tags, 1 byte for the x, and 4 bytes for each closing tag written at the end of the topic.
    EXPECT_EQ(BodyOf("X=" + Repeat("\\A", kMany) + "x").size(),
        kMany * std::string("<a href=\"#\">").size() + 1 + kMany * 4);
    // With one column every cell starts its own row, and the row count 01 in the command does not
    // limit them. The cell mark before the table end must not add an empty row.
    const std::string cells = BodyOf("X=\\T0101\\=" + Repeat("\\Ca\\,", kMany) + "\\t");
    EXPECT_EQ(cells.substr(0, 26), "<table border=1 frame=box>");
    EXPECT_EQ(cells.size(),
        std::string("<table border=1 frame=box></table>").size()
            + kMany * std::string("<tr><td align=center>a</td></tr>").size());
}

} // namespace
