// The output of a page: raw and translated writes, element texts, and the
// rules that keep the HTML elements nested.
#include "NestingWriter.h"

#include "AtomicFile.h"
#include "HtmlText.h"
#include "TagCodes.h"

using namespace shp;

namespace folioweb {
namespace {

// Output is handed to the sink in chunks of at least this size.
constexpr size_t kDrainSize = 256 * 1024;

} // namespace

TNestingWriter::TNestingWriter() = default;
TNestingWriter::~TNestingWriter() = default;

// Output gathered earlier is not handed over here; it goes to the new sink with the next drain.
void TNestingWriter::SetSink(TSink sink)
{
    m_sink = std::move(sink);
}

std::string TNestingWriter::TakeOutput()
{
    std::string out;
    out.swap(m_out);
    return out;
}

void TNestingWriter::Drain()
{
    if (m_sink && !m_out.empty()) {
        m_sink(m_out);
        m_out.clear();
    }
}

void TNestingWriter::DrainWhenFull()
{
    // Checked after the append, so a chunk can be larger than kDrainSize. Without a sink Drain
    // does nothing and m_out keeps growing until TakeOutput.
    if (m_out.size() >= kDrainSize)
        Drain();
}

void TNestingWriter::WriteRaw(std::string_view text)
{
    m_out.append(text);
    DrainWhenFull();
}

void TNestingWriter::WriteLine(std::string_view text)
{
    m_out.append(text);
    m_out.append(kLineEnd);
    DrainWhenFull();
}

void TNestingWriter::WriteText(std::string_view text)
{
    if (!text.empty() && text != " ")
        FlushPending();
    // The face is chosen after FlushPending, because a pending SymbolFont or Teletype reaches
    // m_openTags only there. SymbolFont wins when both are open.
    THtmlFace face = THtmlFace::Plain;
    if (m_openTags.Contains(TagCode::SymbolFont))
        face = THtmlFace::Symbol;
    else if (m_openTags.Contains(TagCode::Teletype))
        face = THtmlFace::Teletype;
    AppendHtmlText(&m_out, text, face);
    DrainWhenFull();
}

void TNestingWriter::WriteAnchorName(std::string_view name)
{
    AppendAnchorName(&m_out, name);
    DrainWhenFull();
}

void TNestingWriter::WriteOpenTag(uint8_t code)
{
    WriteRaw(OpeningText(code));
}

void TNestingWriter::WriteCloseTag(uint8_t code)
{
    WriteRaw(ClosingText(code));
}

void TNestingWriter::CloseElement(uint8_t code)
{
    // Pending is looked at first: such a style has no opening text in the output, so it must not
    // get a closing text either.
    if (m_pendingTags.Contains(code)) {
        m_pendingTags.RemoveTopmost(code);
        return;
    }
    if (!m_openTags.Contains(code))
        return;
    // Close everything inside the element, innermost first, then the
    // element itself; the inner ones come back from the outermost on.
    std::vector<uint8_t> &inner = m_closeScratch;
    inner.clear();
    // The Contains check above guarantees that this loop meets code before the stack runs empty.
    while (m_openTags.Top() != code) {
        const uint8_t top = m_openTags.Top();
        inner.push_back(top);
        WriteCloseTag(top);
        m_openTags.Pop();
    }
    m_openTags.Pop();
    WriteCloseTag(code);
    // With a, b, c open and c innermost, closing a leaves inner as c, b. Going backwards brings b
    // back before c, which restores the old order.
    for (size_t i = inner.size(); i-- > 0;) {
        const uint8_t again = inner[i];
        if (IsStyle(again)) {
            m_pendingTags.Push(again);
        } else {
            WriteOpenTag(again);
            m_openTags.Push(again);
        }
    }
}

void TNestingWriter::FlushPending()
{
    if (m_flushing || m_pendingTags.IsEmpty())
        return;
    m_flushing = true;
    // From the bottom up, so the style switched on first is pushed first and becomes the
    // outermost. The list is cleared only after the loop because At(i) still reads it.
    for (size_t i = 0; i < m_pendingTags.Size(); ++i) {
        const uint8_t code = m_pendingTags.At(i);
        WriteOpenTag(code);
        m_openTags.Push(code);
    }
    m_pendingTags.Clear();
    m_flushing = false;
}

// Closes elements until a stop code is on top or the stack is empty (Top gives 0), then opens the
// new one and puts the closed ones back inside it. With Row and a style open, OpenCell closes the
// style, stops at Row, and leaves Row, Cell, style.
void TNestingWriter::OpenStructural(
    uint8_t code, std::string_view openingText, uint8_t stop1, uint8_t stop2, uint8_t stop3)
{
    // The openers never run inside one another, so one scratch stack serves
    // them all; CloseElement has its own.
    std::vector<uint8_t> &closed = m_openScratch;
    closed.clear();
    for (;;) {
        const uint8_t top = m_openTags.Top();
        if (top == 0 || top == stop1 || top == stop2 || top == stop3)
            break;
        closed.push_back(top);
        CloseElement(top);
    }
    m_openTags.Push(code);
    WriteRaw(openingText);
    // Unlike in CloseElement, styles are written again at once here and do not wait as pending.
    for (size_t i = closed.size(); i-- > 0;) {
        WriteOpenTag(closed[i]);
        m_openTags.Push(closed[i]);
    }
}

void TNestingWriter::OpenIndentTable()
{
    // Only one kind of element stops the closing, so its code fills all three places.
    OpenStructural(TagCode::IndentTable, OpeningText(TagCode::IndentTable), TagCode::IndentTable,
        TagCode::IndentTable, TagCode::IndentTable);
}

void TNestingWriter::OpenRow()
{
    OpenStructural(TagCode::Row, OpeningText(TagCode::Row), TagCode::IndentTable,
        TagCode::GridTable, TagCode::GridTable);
}

// Cell is not a stop code, so the previous cell must be closed before this call; otherwise it is
// closed and opened again inside the new one.
void TNestingWriter::OpenCell()
{
    OpenStructural(TagCode::Cell, OpeningText(TagCode::Cell), TagCode::IndentTable, TagCode::Row,
        TagCode::GridTable);
}

void TNestingWriter::OpenCentredCell()
{
    // Only the opening text differs from OpenCell; under the same code CloseElement(TagCode::Cell)
    // ends either kind.
    OpenStructural(
        TagCode::Cell, "<td align=center>", TagCode::IndentTable, TagCode::Row, TagCode::GridTable);
}

void TNestingWriter::OpenGridTable(bool frame, bool rules)
{
    std::string_view text = "<table>";
    if (frame && rules)
        text = "<table border=1>";
    else if (frame)
        text = "<table border=1 frame=box>";
    else if (rules)
        text = "<table border=1 frame=void>";
    // All four opening texts go under the one code GridTable, so closing does not depend on frame
    // or rules.
    OpenStructural(TagCode::GridTable, text, TagCode::Cell, TagCode::Cell, TagCode::Cell);
}

void TNestingWriter::OpenLink(std::string_view openingText)
{
    // Nothing is closed first, so the link starts inside whatever element is innermost, styles
    // included.
    m_openTags.Push(TagCode::Link);
    WriteRaw(openingText);
}

// The closing texts only join the gathered output; the caller still has to call Drain or
// TakeOutput to get the last bytes.
void TNestingWriter::CloseAll()
{
    while (!m_openTags.IsEmpty()) {
        WriteCloseTag(m_openTags.Top());
        m_openTags.Pop();
    }
    m_pendingTags.Clear();
}

} // namespace folioweb
