#pragma once

#include <string>
#include <string_view>

namespace shp {

// The text of a topic as the page shows it: markup commands removed, link
// targets left out, a "\/" as the backslash it shows, bytes of the face
// "Symbol" as their signs, the cells of a table in order (only the cells the
// table shows; nothing of a table whose counts are not two numbers). The
// face carries from paragraph to paragraph as on the page.
//
// Paragraphs, table cells, tables, check marks and the two columns of an
// indented line ("\S", "\d") are set apart by a separator ('\n'), so that
// no word is found across them.
struct TVisibleText
{
    static constexpr char32_t Separator = U'\n';

    std::u32string Shown; // the characters as shown
    std::u32string Folded; // the same characters folded for searching (FindWords.h)

    void Clear()
    {
        Shown.clear();
        Folded.clear();
    }
};

class TFindWords;
enum class TWordMatch;

// Replaces out by the visible text of one topic text (markup, Windows-1252).
void VisibleTextOf(std::string_view topicText, TVisibleText &out);

// Appends the characters that bytes drawn in one face show, as the visible
// text holds them: in the face "Symbol" its signs (bytes that show nothing
// are left out), in the others the Windows-1252 characters.
void AppendShown(std::string_view bytes, bool symbolFace, std::u32string &out);

// How the visible text of a topic text holds the words (TFindWords::Match
// of its Folded). Reads only as far as the last word's first hit; with
// wantWhole, on until every word stood whole once (without it, Prefix may
// stand for Whole).
TWordMatch VisibleTextMatch(std::string_view topicText, const TFindWords &words, bool wantWhole);

} // namespace shp
