#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The quick reading of raw topic text (markup, Windows-1252) for one word:
// where its characters follow one another with only commands between them.
// It finds every place where a page shows the word (and may find places
// where it does not: in a link target, in a cell no table shows). Built
// once per search; reading is a loop over the raw bytes (16 at a time where
// the word's first character has at most four bytes that show it).
class TRawWordScan
{
public:
    explicit TRawWordScan(const std::u32string &folded);

    // The first place at or after from where the word may be shown: the
    // byte of its first character, and in *end the byte after its last
    // character; npos for none.
    std::size_t Find(std::string_view text, std::size_t from, std::size_t *end) const;
    // Whether the word may be shown anywhere in text.
    bool MayHold(std::string_view text) const
    {
        std::size_t end = 0;
        return Find(text, 0, &end) != std::string_view::npos;
    }

private:
    std::size_t FollowsAt(std::string_view text, std::size_t at) const; // end, or npos

    std::vector<std::array<bool, 256>> m_sets; // per character: the bytes that show it
    std::vector<unsigned char> m_first; // the bytes that show the first character
};

// The scans of every word of a search, in the order of TFindWords::Words().
std::vector<TRawWordScan> RawWordScans(const TFindWords &words);

// Replaces out by the visible text of one topic text (markup, Windows-1252).
void VisibleTextOf(std::string_view topicText, TVisibleText &out);

// Hands the characters of TVisibleText::Shown to shown one by one, without
// holding them.
void ReadShownText(std::string_view topicText, const std::function<void(char32_t)> &shown);

// Appends the characters that bytes drawn in one face show, as the visible
// text holds them: in the face "Symbol" its signs (bytes that show nothing
// are left out), in the others the Windows-1252 characters.
void AppendShown(std::string_view bytes, bool symbolFace, std::u32string &out);

// How the visible text of a topic text holds the words (TFindWords::Match
// of its Folded). Reads only as far as the last word's first hit; with
// wantWhole, on until every word stood whole once (without it, Prefix may
// stand for Whole).
TWordMatch VisibleTextMatch(std::string_view topicText, const TFindWords &words, bool wantWhole);
// The same, reading only the characters around the places the scans of
// the words (RawWordScans) find; the result is the same. A text where the
// longest word cannot be shown, or a short one without markup, is not read
// by the markup reader at all.
TWordMatch VisibleTextMatch(std::string_view topicText, const TFindWords &words,
    const std::vector<TRawWordScan> &scans, bool wantWhole);

// Replaces out by the visible text of a topic text up to at least
// maxChars characters (all of it when it is shorter); returns whether
// out holds all of it.
bool VisibleTextUpTo(std::string_view topicText, std::size_t maxChars, TVisibleText &out);

} // namespace shp
