/*
 * Splits a search into folded words and finds them in text whose characters were folded the same
 * way. Tables built at first use give the folded character of each byte, and the signs of the face
 * "Symbol" that tell whether a typed character can be shown. The constructor fills the words and
 * the phrase; after that NextHit finds places where a word may begin, and Match builds on it to
 * grade a whole text. Callers must pass text that is already folded, since the comparisons here
 * are exact.
 */
#include "FindWords.h"

#include "Cp1252.h"
#include "SymbolEncoding.h"

#include <algorithm>
#include <array>

namespace shp {

namespace {

struct TFoldTables
{
    std::array<char32_t, 256> Plain {};
    std::array<char32_t, 256> Symbol {};
    std::u32string Signs; // every sign of the face "Symbol", sorted

    TFoldTables()
    {
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            Plain[b] = Cp1252::ToUnicode(Cp1252::FoldCase(byte));
            const char32_t sign = SymbolToUnicode(byte);
            // 0 stays 0, so a byte without a sign matches no character. Signs below keeps the
            // unfolded sign, because typed characters are looked up before folding.
            Symbol[b] = sign == 0 ? 0 : FindFold::Fold(sign);
            if (sign != 0)
                Signs.push_back(sign);
        }
        // The constructor of TFindWords searches this with std::binary_search, which needs sorted
        // input.
        std::sort(Signs.begin(), Signs.end());
    }
};

const TFoldTables &Tables()
{
    // Built once, at the first call, even when several threads make it together.
    static const TFoldTables tables;
    return tables;
}

bool IsBlank(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 || c == 0x3000;
}

} // namespace

namespace FindFold {

char32_t Plain(unsigned char byte)
{
    return Tables().Plain[byte];
}

char32_t Symbol(unsigned char byte)
{
    return Tables().Symbol[byte];
}

const char32_t *PlainTable()
{
    return Tables().Plain.data();
}

const char32_t *SymbolTable()
{
    return Tables().Symbol.data();
}

// Must not read Tables(): the constructor of TFoldTables calls this while the static in Tables()
// is still being built.
char32_t Fold(char32_t c)
{
    const int byte = Cp1252::FromUnicode(c);
    if (byte < 0)
        return c;
    return Cp1252::ToUnicode(Cp1252::FoldCase(static_cast<unsigned char>(byte)));
}

bool IsWordChar(char32_t c)
{
    if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))
        return true;
    // Past the ASCII letters and digits, everything below 0xAA sets words apart.
    if (c < 0xAA)
        return false;
    if (c <= 0xFF) // Latin-1: ª µ º and the letters from À on, without × and ÷
        return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    switch (c) {
    case 0x152: // Œ œ Š š Ÿ Ž ž ƒ
    case 0x153:
    case 0x160:
    case 0x161:
    case 0x178:
    case 0x17D:
    case 0x17E:
    case 0x192:
        return true;
    default: // the Greek letters of the face "Symbol"
        return (c >= 0x391 && c <= 0x3C9) || c == 0x3D1 || c == 0x3D2 || c == 0x3D5 || c == 0x3D6;
    }
}

} // namespace FindFold

TFindWords::TFindWords(std::string_view utf8)
    : m_text(utf8)
{
    const std::u32string all = Cp1252::DecodeUtf8(utf8);
    const std::u32string &signs = Tables().Signs;
    std::size_t i = 0;
    while (i < all.size()) {
        if (IsBlank(all[i])) {
            ++i;
            continue;
        }
        // The word is [i, end) and holds at least one character, which the front() and back()
        // calls further down rely on.
        std::size_t end = i;
        while (end < all.size() && !IsBlank(all[end]))
            ++end;
        std::u32string word;
        bool showable = true;
        for (std::size_t k = i; k < end; ++k) {
            const char32_t c = all[k];
            if (Cp1252::FromUnicode(c) < 0 && !std::binary_search(signs.begin(), signs.end(), c))
                showable = false;
            word.push_back(FindFold::Fold(c));
        }
        if (!showable) {
            // The word as typed, back in UTF-8, for the message.
            std::string typed;
            for (std::size_t k = i; k < end; ++k)
                Cp1252::AppendUtf8(typed, all[k]);
            // The word still joins m_words below, so Empty() is false for such a search; Match
            // gives None because this list is not empty.
            m_unmatchable.push_back(typed);
        }
        // Compared after folding, so "MOV mov" gives one word. The phrase is extended first, since
        // the move then empties word.
        if (std::find(m_words.begin(), m_words.end(), word) == m_words.end()) {
            if (!m_phrase.empty())
                m_phrase.push_back(' ');
            m_phrase += word;
            m_words.push_back(std::move(word));
        }
        i = end;
    }
}

bool TFindWords::BeginsWordAt(std::u32string_view folded, std::size_t w, std::size_t pos) const
{
    // "23" in "123" is refused, as the digit "1" stands before it. "$1" is accepted anywhere,
    // because "$" is no word character.
    return pos == 0 || !FindFold::IsWordChar(m_words[w].front())
        || !FindFold::IsWordChar(folded[pos - 1]);
}

bool TFindWords::EndsWordAt(std::u32string_view folded, std::size_t w, std::size_t pos) const
{
    const std::size_t end = pos + m_words[w].size();
    return end >= folded.size() || !FindFold::IsWordChar(m_words[w].back())
        || !FindFold::IsWordChar(folded[end]);
}

std::size_t TFindWords::NextHit(std::u32string_view folded, std::size_t w, std::size_t from) const
{
    const std::u32string &word = m_words[w];
    // Goes on one character after the last find, not after its end, so overlapping hits count:
    // "$$" in "$$$" is found at 0 and 1.
    for (std::size_t pos = folded.find(word, from); pos != std::u32string_view::npos;
         pos = folded.find(word, pos + 1))
        if (BeginsWordAt(folded, w, pos))
            return pos;
    return std::u32string_view::npos;
}

TWordMatch TFindWords::Match(std::u32string_view folded) const
{
    if (m_words.empty() || !m_unmatchable.empty())
        return TWordMatch::None;
    TWordMatch match = TWordMatch::Whole;
    for (std::size_t w = 0; w < m_words.size(); ++w) {
        std::size_t pos = NextHit(folded, w, 0);
        if (pos == std::u32string_view::npos)
            return TWordMatch::None;
        // One occurrence that ends a word is enough. For "12" in "123 12", the hit at 0 is
        // followed by "3", but the one at 4 ends with the text, so the word is whole.
        while (pos != std::u32string_view::npos && !EndsWordAt(folded, w, pos))
            pos = NextHit(folded, w, pos + 1);
        // The word was found, but just as a beginning. The result stays Prefix from here on,
        // unless a later word is missing and gives None.
        if (pos == std::u32string_view::npos)
            match = TWordMatch::Prefix;
    }
    return match;
}

} // namespace shp
