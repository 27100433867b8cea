#pragma once

#include <string>
#include <string_view>

// A topic text as the topic editor shows it: a line break ("\n") after
// every "\\" (the line mark of the markup), found from left to right
// without overlap, so "\\\\" ends two lines. Nothing else changes; a "\\"
// at the very end leaves an empty last line. Storing reverses it by
// dropping every line break.
std::string EditorLinesOf(std::string_view topicText);

// Where byte offset (from 0) of a topic text stands in its editor lines: the
// offset plus one for every line break EditorLinesOf puts before it. An
// offset inside a "\\" stays in front of that line break.
int EditorPositionOf(std::string_view topicText, size_t offset);
