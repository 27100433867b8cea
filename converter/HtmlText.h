#pragma once

#include <string>
#include <string_view>

// The byte translations of the page: text to HTML characters, and topic
// names to anchor names. Both work on Windows-1252 bytes.

// Appends text to *out: '"', '&', '<' and '>' become "&quot;", "&amp;",
// "&lt;" and "&gt;"; the German umlauts and "ß" become their entities
// ("&Auml;" ... "&szlig;"); a space becomes "&nbsp;" when teletype is true.
// Every other byte is appended unchanged.
void AppendHtmlText(std::string *out, std::string_view text, bool teletype);

// Appends the anchor name of a topic name or link target to *out: a to z
// become A to Z, digits, A to Z and "_" stay, every other byte becomes "_".
// The length does not change.
void AppendAnchorName(std::string *out, std::string_view name);
