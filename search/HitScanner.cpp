#include "HitScanner.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace shp {

THitScanner::THitScanner(const TFindWords &words)
{
    std::size_t longest = 1;
    for (const std::u32string &w : words.Words()) {
        TWord word;
        word.Length = w.size();
        word.FirstLimb = m_limbsPerRow;
        word.Limbs = (w.size() + 63) / 64;
        word.Anywhere = !FindFold::IsWordChar(w.front());
        m_limbsPerRow += word.Limbs;
        longest = std::max(longest, w.size());
        m_words.push_back(word);
    }
    m_state.assign(m_limbsPerRow, 0);
    m_masks.assign(2 * 256 * m_limbsPerRow, 0);
    const char32_t *tables[2] = { FindFold::PlainTable(), FindFold::SymbolTable() };
    for (std::size_t face = 0; face < 2; ++face) {
        for (std::size_t b = 0; b < 256; ++b) {
            const char32_t c = tables[face][b];
            std::uint8_t kind = 0;
            if (c == 0)
                kind |= kShowsNothing;
            else if (FindFold::IsWordChar(c))
                kind |= kWordChar;
            std::uint64_t *row = m_masks.data() + (face * 256 + b) * m_limbsPerRow;
            for (std::size_t w = 0; c != 0 && w < m_words.size(); ++w) {
                const std::u32string &chars = words.Words()[w];
                if (chars.front() == c)
                    kind |= m_words[w].Anywhere ? kStartsAnywhere : kStartsAtWord;
                for (std::size_t k = 0; k < chars.size(); ++k)
                    if (chars[k] == c)
                        row[m_words[w].FirstLimb + k / 64] |= std::uint64_t { 1 } << (k % 64);
            }
            m_kinds[face][b] = kind;
            if (face == 0 && (kind & kStarts))
                m_startBytes.push_back(static_cast<unsigned char>(b));
        }
    }
    std::size_t ring = 1;
    while (ring < longest)
        ring *= 2;
    m_ring.assign(ring, TSource {});
    m_ringMask = ring - 1;
}

std::size_t THitScanner::PassOver(const unsigned char *s, std::size_t i, std::size_t n)
{
    const std::uint8_t *kinds = m_kinds[0].data();
    // Whether the byte at a hit may start there (it shows a word's first
    // character, and for a word that begins with a letter or digit, no
    // letter or digit stands before it).
    const auto starts = [&](std::size_t at) {
        const std::uint8_t kind = kinds[s[at]];
        if (kind & kStartsAnywhere)
            return true;
        const bool afterWordChar = at == i ? m_afterWordChar : (kinds[s[at - 1]] & kWordChar) != 0;
        return (kind & kStartsAtWord) && !afterWordChar;
    };
    std::size_t j = i;
    bool found = false;
    if (m_startBytes.empty()) {
        j = n;
    } else {
#if defined(__SSE2__)
        constexpr std::size_t kMaxNeedles = 8;
        const std::size_t needles = m_startBytes.size();
        if (needles <= kMaxNeedles) {
            __m128i needle[kMaxNeedles];
            for (std::size_t k = 0; k < needles; ++k)
                needle[k] = _mm_set1_epi8(static_cast<char>(m_startBytes[k]));
            for (; j + 16 <= n; j += 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + j));
                __m128i eq = _mm_cmpeq_epi8(block, needle[0]);
                for (std::size_t k = 1; k < needles; ++k)
                    eq = _mm_or_si128(eq, _mm_cmpeq_epi8(block, needle[k]));
                for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(eq)); mask != 0;
                     mask &= mask - 1) {
                    const std::size_t at = j + static_cast<std::size_t>(__builtin_ctz(mask));
                    if (starts(at)) {
                        j = at;
                        found = true;
                        break;
                    }
                }
                if (found)
                    break;
            }
        }
#endif
        for (; !found && j < n; ++j)
            if ((kinds[s[j]] & kStarts) && starts(j)) {
                found = true;
                break;
            }
    }
    if (j > i) {
        m_pos += j - i;
        m_afterWordChar = (kinds[s[j - 1]] & kWordChar) != 0;
    }
    return j;
}

void THitScanner::Restart()
{
    std::fill(m_state.begin(), m_state.end(), 0);
    m_active = false;
    m_afterWordChar = false;
    m_pos = 0;
}

void THitScanner::SetApart()
{
    std::fill(m_state.begin(), m_state.end(), 0);
    m_active = false;
    m_afterWordChar = false;
    ++m_pos;
}

} // namespace shp
