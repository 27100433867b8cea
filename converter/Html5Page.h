#pragma once

#include <string>
#include <string_view>

namespace shp {

class Env;
class TopicTable;

// The modern page of a help file, beside the exact page of the converter:
// one self-contained HTML5 document in UTF-8 that reads the markup the way
// the viewer's page does (MarkupReader.h, VisibleText.h), so that each topic's text in a
// browser is the text the viewer shows.
//
// - Every line that holds "=" is one <section>, in file order, whose id is
//   the exact page's anchor name of the topic (TTopicTranslator::AnchorName;
//   an anchor met again gets "-2", "-3", ..., an empty name no id). Its first
//   paragraph is its heading (<h2>) unless it holds a table or an indented
//   column; then a hidden heading holds its name.
// - Paragraphs are <p>; bold, italic, underline and Courier are <b>, <i>,
//   <u> and <code>; sizes and colours are classes of a <span> (the twelve
//   colours of the markup, and the link colour, in a light and a dark
//   scheme, each at least 4.5:1 against its page); check marks are "✓" and
//   text in the face "Symbol" its Unicode signs.
// - Tables are <table> (classes "rules" and "frame" for "\-" and "\="),
//   each in a box that scrolls on its own; indented lines ("\S", "\d", "\s")
//   are the rows of a two-column grid.
// - A link to a topic of the page is <a href="#ID">; a link to a name the
//   file does not hold is <a class="fehlt" title="Thema fehlt">.
// - A contents list, and a search field whose small script filters the
//   topics as the reader types (names first); without script, the field
//   stays hidden and the page is whole.
// Bytes the HTML does not allow in text (controls) are written as U+FFFD.
// Time is linear in the size of the file. WriteHtml5Page writes the page
// as it is made, a megabyte at a time: besides the file, memory holds one
// paragraph of the page (one table while it is read) and the ids of the
// topics.

// The page of topics, titled title (UTF-8; empty: HelpTitleOf, else
// "Syntaxhilfe").
std::string Html5PageOf(const TopicTable &topics, std::string_view title);

// Writes Html5PageOf to path ("/dev/stdout" and the like included), replaced
// only when complete; throws UserError like AtomicFileWriter.
void WriteHtml5Page(
    const TopicTable &topics, std::string_view title, const std::string &path, Env &env);

} // namespace shp
