#pragma once

#include <string>
#include <string_view>

namespace folioweb {

// The byte translations of the page: text to HTML characters, and topic
// names to anchor names. Both read Windows-1252 bytes and write pure ASCII,
// so the page reads the same whatever character set a browser assumes.

// The face a text is written in: it decides how spaces and signs come out.
enum class THtmlFace {
    Plain, // the page's normal face
    Teletype, // Courier: spaces become "&nbsp;"
    Symbol, // the face "Symbol": bytes show Greek letters and signs
};

// Appends text to *out.
// - '"', '&', '<' and '>' become "&quot;", "&amp;", "&lt;" and "&gt;"; the
//   German umlauts and "ß" become their entities ("&Auml;" ... "&szlig;").
// - Every other byte from 128 to 255 becomes the numeric reference of its
//   Windows-1252 character ("£" -> "&#163;", 0x80 -> "&#8364;"; the five
//   unassigned bytes give their own number). Control bytes other than TAB
//   give the reference of their code ("&#27;"), NUL gives "&#65533;".
// - Teletype: a space becomes "&nbsp;".
// - Symbol: a byte whose sign in the face "Symbol" (SymbolEncoding.h) is
//   another character than its Windows-1252 one is written as the numeric
//   reference of that sign ('a' -> "&#945;", 0xD6 -> "&#8730;"); a byte that
//   shows nothing there gives "&#65533;". The other bytes (digits, most
//   punctuation, the space, TAB) are written as in the plain face.
// Printable ASCII not named above and TAB are appended unchanged.
void AppendHtmlText(std::string *out, std::string_view text, THtmlFace face);

// Appends the anchor name of a topic name or link target to *out: a to z
// become A to Z, digits, A to Z and "_" stay, every other byte becomes "_".
// The length does not change.
void AppendAnchorName(std::string *out, std::string_view name);

} // namespace folioweb
