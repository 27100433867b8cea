#pragma once

#include <string>
#include <string_view>

namespace shp {

class TopicTable;

// The page shown for a topic that is not found (Windows-1252 markup): a bold
// heading two points larger, an empty line, and a note.
extern const char *const kNotFoundPage;

// The markup the viewer shows for a topic name: the text of the first line
// whose name equals the ASCII upper-cased name with letter case ignored,
// without one pair of enclosing double quotes; kNotFoundPage when that text
// is empty (no such topic, an empty text, or only two double quotes).
// *found (when given) tells whether the topic's own text was taken.
std::string PageTextOf(const TopicTable &topics, std::string_view name, bool *found = nullptr);

// The line whose text PageTextOf shows for the name, or -1 when it shows the
// not-found page. Copies nothing: one look-up in the table's name index.
int ShownLineOf(const TopicTable &topics, std::string_view name);

// The markup the viewer shows for a topic's text: the text without one pair
// of enclosing double quotes; kNotFoundPage when that leaves it empty.
// *found (when given) tells whether the text itself was taken.
std::string PageTextOfText(std::string text, bool *found = nullptr);

// PageTextOfText without a copy: a view into text, or kNotFoundPage.
std::string_view PageTextViewOf(std::string_view text, bool *found = nullptr);

} // namespace shp
