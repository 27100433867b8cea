// The converter's output machinery: raw and translated writes, element
// texts, and the rules that keep the HTML elements nested.
#include "folioweb2.h"

#include "AtomicFile.h"
#include "HtmlText.h"
#include "TagCodes.h"

namespace {

// Output is handed to the target file in chunks of at least this size.
constexpr size_t kDrainSize = 256 * 1024;

} // namespace

TSHPConverter::TSHPConverter() = default;
TSHPConverter::~TSHPConverter() = default;

std::string TSHPConverter::TakeOutput()
{
    std::string out;
    out.swap(m_out);
    return out;
}

void TSHPConverter::Drain()
{
    if (m_output && !m_out.empty()) {
        m_output->Write(m_out);
        m_out.clear();
    }
}

void TSHPConverter::WriteRaw(std::string_view text)
{
    m_out.append(text);
    if (m_out.size() >= kDrainSize)
        Drain();
}

void TSHPConverter::WriteText(std::string_view text)
{
    if (!text.empty() && text != " ")
        FlushPending();
    THtmlFace face = THtmlFace::Plain;
    if (m_openTags.Contains(TagCode::SymbolFont))
        face = THtmlFace::Symbol;
    else if (m_openTags.Contains(TagCode::Teletype))
        face = THtmlFace::Teletype;
    AppendHtmlText(&m_out, text, face);
    if (m_out.size() >= kDrainSize)
        Drain();
}

void TSHPConverter::WriteOpenTag(uint8_t code)
{
    WriteRaw(OpeningText(code));
}

void TSHPConverter::WriteCloseTag(uint8_t code)
{
    WriteRaw(ClosingText(code));
}

void TSHPConverter::CloseElement(uint8_t code)
{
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
    while (m_openTags.Top() != code) {
        const uint8_t top = m_openTags.Top();
        inner.push_back(top);
        WriteCloseTag(top);
        m_openTags.Pop();
    }
    m_openTags.Pop();
    WriteCloseTag(code);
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

void TSHPConverter::FlushPending()
{
    if (m_flushing || m_pendingTags.IsEmpty())
        return;
    m_flushing = true;
    for (size_t i = 0; i < m_pendingTags.Size(); ++i) {
        const uint8_t code = m_pendingTags.At(i);
        WriteOpenTag(code);
        m_openTags.Push(code);
    }
    m_pendingTags.Clear();
    m_flushing = false;
}

void TSHPConverter::OpenStructural(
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
    for (size_t i = closed.size(); i-- > 0;) {
        WriteOpenTag(closed[i]);
        m_openTags.Push(closed[i]);
    }
}

void TSHPConverter::OpenIndentTable()
{
    OpenStructural(TagCode::IndentTable, OpeningText(TagCode::IndentTable), TagCode::IndentTable,
        TagCode::IndentTable, TagCode::IndentTable);
}

void TSHPConverter::OpenRow()
{
    OpenStructural(TagCode::Row, OpeningText(TagCode::Row), TagCode::IndentTable,
        TagCode::GridTable, TagCode::GridTable);
}

void TSHPConverter::OpenCell()
{
    OpenStructural(TagCode::Cell, OpeningText(TagCode::Cell), TagCode::IndentTable, TagCode::Row,
        TagCode::GridTable);
}

void TSHPConverter::OpenCentredCell()
{
    OpenStructural(
        TagCode::Cell, "<td align=center>", TagCode::IndentTable, TagCode::Row, TagCode::GridTable);
}

void TSHPConverter::OpenGridTable(bool frame, bool rules)
{
    std::string_view text = "<table>";
    if (frame && rules)
        text = "<table border=1>";
    else if (frame)
        text = "<table border=1 frame=box>";
    else if (rules)
        text = "<table border=1 frame=void>";
    OpenStructural(TagCode::GridTable, text, TagCode::Cell, TagCode::Cell, TagCode::Cell);
}
