#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shp {

// The words of a search and how they compare with the text of a page.
//
// The page shows characters: a byte of a text face shows its Windows-1252
// character, a byte of the face "Symbol" shows its sign (SymbolEncoding.h).
// Searching compares folded characters: letter case is ignored the way topic
// names compare (Cp1252::FoldCase), so "mov" finds "MOV" and "ä" finds "Ä";
// signs outside the code page compare as they are.
namespace FindFold {

// The folded character a byte shows in a text face; never 0.
char32_t Plain(unsigned char byte);
// The folded sign a byte shows in the face "Symbol"; 0 for a byte that shows nothing.
char32_t Symbol(unsigned char byte);
// A character folded the same way (a character outside the code page stays).
char32_t Fold(char32_t c);
// Whether a folded character belongs to a word: a letter (of the code page
// or a Greek letter of the face "Symbol") or a digit. Everything else, the
// underscore included, sets words apart.
bool IsWordChar(char32_t folded);
// Plain and Symbol as tables of 256 entries, indexed by the byte.
const char32_t *PlainTable();
const char32_t *SymbolTable();

} // namespace FindFold

// How a text holds the words of a search.
enum class TWordMatch {
    None, // some word does not start a word of the text
    Prefix, // every word starts a word of the text, some only as its beginning
    Whole, // every word stands in the text as a whole word
};

// A search as typed: words separated by white space (UTF-8). A word matches
// at the start of a word of the text (a prefix: "lda" finds "LDA" and
// "LDAX", not "Quelldatei"); where the word itself begins with no letter or
// digit ("$ff", "π"), anywhere. A page or a name matches when it holds every
// word; each such occurrence of each word is a hit. Words are compared
// folded (FindFold).
class TFindWords
{
public:
    // An empty or blank text gives no words.
    explicit TFindWords(std::string_view utf8 = {});

    bool Empty() const { return m_words.empty(); }
    // The folded words, in the order typed, duplicates dropped.
    const std::vector<std::u32string> &Words() const { return m_words; }
    // The words as typed (UTF-8) that hold a character no page can show
    // (neither a Windows-1252 character nor a sign of the face "Symbol"):
    // they never match, and a search holding one finds nothing.
    const std::vector<std::string> &Unmatchable() const { return m_unmatchable; }
    // The folded words joined by one space (the phrase a name may start with).
    const std::u32string &Phrase() const { return m_phrase; }
    // The text the words came from.
    const std::string &Text() const { return m_text; }

    // Calls onHit(std::size_t word, std::size_t pos) for every hit of every
    // word in folded text, word after word, left to right.
    template<typename F> void ForEachHit(std::u32string_view folded, F onHit) const
    {
        for (std::size_t w = 0; w < m_words.size(); ++w)
            for (std::size_t pos = NextHit(folded, w, 0); pos != std::u32string_view::npos;
                 pos = NextHit(folded, w, pos + 1))
                onHit(w, pos);
    }

    // The first hit of word w in folded text at or after from; npos for none.
    std::size_t NextHit(std::u32string_view folded, std::size_t w, std::size_t from) const;
    // Whether word w, found in folded text at pos, begins a word there (the
    // character before is none of a word, or the word begins with none).
    bool BeginsWordAt(std::u32string_view folded, std::size_t w, std::size_t pos) const;
    // Whether word w, found at pos, also ends a word there.
    bool EndsWordAt(std::u32string_view folded, std::size_t w, std::size_t pos) const;

    // How folded text holds the words.
    TWordMatch Match(std::u32string_view folded) const;
    // Whether folded text holds every word (Match is not None).
    bool AllIn(std::u32string_view folded) const { return Match(folded) != TWordMatch::None; }

private:
    std::string m_text;
    std::vector<std::u32string> m_words;
    std::vector<std::string> m_unmatchable;
    std::u32string m_phrase;
};

} // namespace shp
