/*
 * Splits a search text into folded words and tests whether a folded text contains them all. Page
 * bytes are folded through lookup tables, one for plain text and one for the face "Symbol", while
 * typed characters go through Fold; both take the same Windows-1252 case folding, so the results
 * can be compared directly.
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
            // Fold must not use Tables(): it is called here while the static tables are still
            // being built.
            Symbol[b] = sign == 0 ? 0 : FindFold::Fold(sign);
            if (sign != 0)
                Signs.push_back(sign);
        }
        std::sort(Signs.begin(), Signs.end());
    }
};

const TFoldTables &Tables()
{
    // Built on the first call and kept until the program ends, so the table pointers handed out
    // below stay valid.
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

char32_t Fold(char32_t c)
{
    // Characters outside Windows-1252, such as Greek letters, come back unchanged and therefore
    // match by exact case.
    const int byte = Cp1252::FromUnicode(c);
    if (byte < 0)
        return c;
    return Cp1252::ToUnicode(Cp1252::FoldCase(static_cast<unsigned char>(byte)));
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
        std::size_t end = i;
        while (end < all.size() && !IsBlank(all[end]))
            ++end;
        std::u32string word;
        bool showable = true;
        for (std::size_t k = i; k < end; ++k) {
            const char32_t c = all[k];
            // Tests the character as typed, because Signs holds unfolded signs.
            if (Cp1252::FromUnicode(c) < 0 && !std::binary_search(signs.begin(), signs.end(), c))
                showable = false;
            word.push_back(FindFold::Fold(c));
        }
        if (!showable) {
            // The word as typed, back in UTF-8, for the message.
            std::string typed;
            for (std::size_t k = i; k < end; ++k)
                Cp1252::AppendUtf8(typed, all[k]);
            m_unmatchable.push_back(typed);
        }
        // Compared after folding, so words that differ only in case count once, in the list and in
        // the phrase. The phrase takes its copy before the word is moved away.
        if (std::find(m_words.begin(), m_words.end(), word) == m_words.end()) {
            if (!m_phrase.empty())
                m_phrase.push_back(' ');
            m_phrase += word;
            m_words.push_back(std::move(word));
        }
        i = end;
    }
}

bool TFindWords::AllIn(std::u32string_view folded) const
{
    // A search without words matches nothing, and a single word that cannot be shown rules out
    // every text.
    if (m_words.empty() || !m_unmatchable.empty())
        return false;
    // Order and word boundaries do not matter: "art" is also found inside "start".
    for (const std::u32string &w : m_words)
        if (folded.find(w) == std::u32string_view::npos)
            return false;
    return true;
}

} // namespace shp
