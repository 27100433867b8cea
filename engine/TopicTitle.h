#pragma once

#include <string>
#include <string_view>

namespace shp {

class TopicTable;

// The title a reader sees for a topic: the visible text (VisibleText.h) of
// its first paragraph in UTF-8, every run of white space and separators
// folded to one space, without spaces at either end. Empty when that
// paragraph shows nothing (or the text is empty).
std::string TopicTitleOf(std::string_view topicText);

// The help's title: the title of the page the viewer shows for the topic
// CONTENTS, in UTF-8; empty when the file has no such topic or its first
// paragraph shows nothing.
std::string HelpTitleOf(const TopicTable &topics);

// Folds white space the way a browser's text does: every run of spaces,
// tabs, line ends, no-break spaces and the other Unicode spaces becomes one
// space, and none stays at either end.
std::u32string FoldWhiteSpace(std::u32string_view text);

} // namespace shp
