#pragma once

#include "TagStack.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace folioweb {

// The output of a page and the rules that keep its HTML elements nested.
//
// Markup switches styles on and off in any order, while HTML elements must
// nest. The writer therefore keeps two tag stacks: the elements whose opening
// text is written (OpenTags, top innermost) and the style elements switched
// on but not written yet (PendingTags, bottom switched on first). Pending
// styles are written just before the next visible text; closing an element
// that is not the innermost closes everything inside it first and opens that
// again afterwards (styles at the next text, structural elements at once).
//
// Output gathers in the writer. With a sink set, every full chunk goes to the
// sink as it fills and Drain hands over the rest; without one, TakeOutput
// returns what gathered. All text is Windows-1252 bytes in, pure ASCII out.
class TNestingWriter
{
public:
    // Receives output in call order. May throw; the writer then keeps
    // nothing of the chunk it was handing over.
    using TSink = std::function<void(std::string_view bytes)>;

    TNestingWriter();
    ~TNestingWriter();
    TNestingWriter(const TNestingWriter &) = delete;
    TNestingWriter &operator=(const TNestingWriter &) = delete;

    // Output goes to sink from now on (an empty sink: gathers for
    // TakeOutput again).
    void SetSink(TSink sink);

    // Hands everything gathered to the sink; nothing without a sink.
    void Drain();

    // The output gathered and not handed to a sink; clears it.
    std::string TakeOutput();

    // Appends bytes unchanged.
    void WriteRaw(std::string_view text);

    // Appends bytes unchanged and ends the line (CR LF, kLineEnd).
    void WriteLine(std::string_view text);

    // Writes the pending styles (unless text is empty or one space), then
    // text with the page's character translation (HtmlText.h) in the face
    // that is open: the face "Symbol" or Courier, else the plain face.
    void WriteText(std::string_view text);

    // Appends the anchor name of a topic name or link target.
    void WriteAnchorName(std::string_view name);

    // The opening or closing text of an element code; nothing for others.
    void WriteOpenTag(uint8_t code);
    void WriteCloseTag(uint8_t code);

    // Closes one element: a pending one is dropped silently; an open one is
    // closed with everything inside it, and those inner elements come back
    // (styles at the next text, structural elements at once). A code that is
    // neither pending nor open: nothing happens.
    void CloseElement(uint8_t code);

    // Writes all pending styles, the one switched on first outermost. A call
    // made while it runs does nothing.
    void FlushPending();

    // Open a structural element inside the nearest fitting parent: closes
    // what stands in between and opens it again inside the new element. A
    // row goes into the nearest table, a cell into the nearest row or table,
    // a grid table into the nearest cell; with none, everything is closed.
    void OpenIndentTable();
    void OpenRow();
    void OpenCell();
    void OpenCentredCell();
    void OpenGridTable(bool frame, bool rules);

    // Opens a link: pushes it on OpenTags and writes openingText (pending
    // styles follow at the next text, inside the link).
    void OpenLink(std::string_view openingText);

    // Writes the closing text of every open element, innermost first, and
    // drops the pending styles: both stacks end empty.
    void CloseAll();

    TTagStack &OpenTags() { return m_openTags; }
    TTagStack &PendingTags() { return m_pendingTags; }
    const TTagStack &OpenTags() const { return m_openTags; }
    const TTagStack &PendingTags() const { return m_pendingTags; }

private:
    void OpenStructural(
        uint8_t code, std::string_view openingText, uint8_t stop1, uint8_t stop2, uint8_t stop3);
    void DrainWhenFull();

    TSink m_sink; // where full chunks go; empty: gather for TakeOutput
    std::string m_out; // bytes not yet handed to the sink
    TTagStack m_openTags; // elements whose opening text is written
    TTagStack m_pendingTags; // styles switched on, not yet written
    bool m_flushing = false; // FlushPending is running
    std::vector<uint8_t> m_closeScratch; // CloseElement's temporary stack
    std::vector<uint8_t> m_openScratch; // the openers' temporary stack
};

} // namespace folioweb
