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
        m_oneLimb = m_oneLimb && word.Limbs == 1;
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
            // The needles of PassOverRuns, with the case bit set.
            const auto addNeedle = [&](std::vector<unsigned char> &set) {
                const auto needle = static_cast<unsigned char>(b | 0x20);
                if (std::find(set.begin(), set.end(), needle) == set.end())
                    set.push_back(needle);
            };
            if (face == 0 && (kind & kStarts))
                addNeedle(m_firstNeedles);
            for (std::size_t w = 0; c != 0 && face == 0 && w < m_words.size(); ++w)
                if (words.Words()[w].size() > 1 && words.Words()[w][1] == c) {
                    addNeedle(m_secondNeedles);
                    break;
                }
        }
    }
    // A word of one character has no second one to look for.
    bool anyShort = false;
    for (const TWord &word : m_words)
        anyShort = anyShort || word.Length == 1;
    if (anyShort || m_secondNeedles.size() > kMaxNeedles)
        m_secondNeedles.clear();
    m_pairs = m_words.size() <= 64;
    for (std::size_t w = 0; m_pairs && w < m_words.size(); ++w) {
        const std::u32string &chars = words.Words()[w];
        const std::uint64_t bit = std::uint64_t { 1 } << w;
        if (chars.size() == 1)
            m_shortWords |= bit;
        for (std::size_t b = 0; b < 256; ++b) {
            if (tables[0][b] == chars[0])
                m_firstOf[b] |= bit;
            if (chars.size() > 1 && tables[0][b] == chars[1])
                m_secondOf[b] |= bit;
        }
    }
    std::size_t ring = 1;
    while (ring < longest)
        ring *= 2;
    m_ring.assign(ring, TSource {});
    m_ringMask = ring - 1;
}

bool THitScanner::PassOverRuns(const unsigned char *s, const TRun *runs, std::size_t count,
    std::size_t *first, std::size_t *at)
{
    const std::size_t r = *first;
    if (runs[r].Begin == runs[r].End) {
        *first = r + 1; // nothing to pass over
        return false;
    }
    // The stretch: runs[r] and the text-face runs right after it in text.
    if (!m_stretchKnown || m_stretchLast < r) {
        m_stretchLast = r;
        while (m_stretchLast + 1 < count && !runs[m_stretchLast + 1].Symbol
            && runs[m_stretchLast + 1].Begin == runs[m_stretchLast].End
            && runs[m_stretchLast + 1].End > runs[m_stretchLast + 1].Begin)
            ++m_stretchLast;
        m_stretchKnown = true;
    }
    const std::size_t begin = runs[r].Begin;
    const std::size_t end = runs[m_stretchLast].End;
    const std::uint8_t *kinds = m_kinds[0].data();
    std::size_t k = r; // the run of the byte looked at
    // Whether a hit may start at byte j (it shows a word's first character,
    // and for a word that begins with a letter or digit, none stands before
    // it); then the run is k and m_afterWordChar what stands before.
    const auto starts = [&](std::size_t j) {
        const std::uint8_t kind = kinds[s[j]];
        if (!(kind & kStarts))
            return false;
        // The next byte (in this stretch) must go on with the same word.
        if (m_pairs && j + 1 < end && !(m_firstOf[s[j]] & (m_shortWords | m_secondOf[s[j + 1]])))
            return false;
        while (runs[k].End <= j)
            ++k;
        bool afterWordChar = false;
        if (j == runs[k].Begin && k == r)
            afterWordChar = m_afterWordChar;
        else if (j != runs[k].Begin || !runs[k].Apart)
            afterWordChar = (kinds[s[j - 1]] & kWordChar) != 0;
        if (!(kind & (afterWordChar ? kStartsAnywhere : kStarts)))
            return false;
        m_afterWordChar = afterWordChar;
        return true;
    };
    std::size_t j = begin;
    if (m_firstNeedles.empty())
        j = end; // no byte of a text face starts a word
#if defined(__SSE2__)
    // Blocks of 16 bytes: a hit may start only at a byte that shows a first
    // character of a word and is followed by one that shows a second
    // character. Compared with both bytes' case bit set, so that each ASCII
    // letter needs one comparison (other bytes that then compare equal are
    // taken too, and fall to the exact test).
    const std::size_t firsts = m_firstNeedles.size();
    const std::size_t seconds = m_secondNeedles.size();
    if (firsts > 0 && firsts <= kMaxNeedles && seconds <= kMaxNeedles) {
        const __m128i caseBit = _mm_set1_epi8(0x20);
        __m128i firstSet[kMaxNeedles];
        __m128i secondSet[kMaxNeedles];
        for (std::size_t n = 0; n < firsts; ++n)
            firstSet[n] = _mm_set1_epi8(static_cast<char>(m_firstNeedles[n]));
        for (std::size_t n = 0; n < seconds; ++n)
            secondSet[n] = _mm_set1_epi8(static_cast<char>(m_secondNeedles[n]));
        const auto showing = [&](std::size_t from, const __m128i *set, std::size_t size) {
            const __m128i block = _mm_or_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + from)), caseBit);
            __m128i eq = _mm_cmpeq_epi8(block, set[0]);
            for (std::size_t n = 1; n < size; ++n)
                eq = _mm_or_si128(eq, _mm_cmpeq_epi8(block, set[n]));
            return static_cast<unsigned>(_mm_movemask_epi8(eq));
        };
        // j + 17: the byte after the block is read too.
        for (; j + 17 <= end; j += 16) {
            unsigned mask = showing(j, firstSet, firsts);
            if (seconds > 0)
                mask &= showing(j + 1, secondSet, seconds);
            for (; mask != 0; mask &= mask - 1) {
                const std::size_t hit = j + static_cast<std::size_t>(__builtin_ctz(mask));
                if (starts(hit)) {
                    *first = k;
                    *at = hit;
                    return true;
                }
            }
        }
    }
#endif
    for (; j < end; ++j)
        if (starts(j)) {
            *first = k;
            *at = j;
            return true;
        }
    m_afterWordChar = (kinds[s[end - 1]] & kWordChar) != 0;
    *first = m_stretchLast + 1;
    return false;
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
}

} // namespace shp
