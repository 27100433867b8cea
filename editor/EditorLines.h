#pragma once

#include <string>
#include <string_view>

namespace marquill {

// A topic text as the topic editor shows it: a line break ("\n") after
// every "\\" (the line mark of the markup), found from left to right
// without overlap, so "\\\\" ends two lines. A "\\" at the very end leaves
// an empty last line. A paragraph longer than LongLine characters is broken
// into lines as well, after its first space past LongLine characters (or,
// without one, after 2 x LongLine characters, never between a backslash and
// its command letter), so that no line of the text area grows huge. Nothing
// else changes. Storing reverses it by dropping every line break.
std::string EditorLinesOf(std::string_view topicText);

// Where byte offset (from 0) of a topic text stands in its editor lines: the
// offset plus one for every line break EditorLinesOf puts before it. An
// offset inside a "\\" stays in front of that line break.
int EditorPositionOf(std::string_view topicText, size_t offset);

// The same breaks of long lines for text that already holds line breaks
// ("\n" ends a line), as pasted into the text area; the "\\" stay as they are.
std::string BreakLongLines(std::string_view text);

constexpr std::size_t LongLine = 2000;

// Whether an edit at the caret left the paragraphs above the caret's as
// they were: `before` became `after`, the caret stands at byte `caret` of
// `after`, and the edit took place just before the caret. True when the two
// texts first differ inside the caret's paragraph (as it was in `before`)
// or at the line mark that ends the paragraph before it; also when they are
// equal. A caret past the end counts as the end.
bool SameBeforeParagraph(std::string_view before, std::string_view after, std::size_t caret);

} // namespace marquill
