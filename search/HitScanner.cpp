#include "HitScanner.h"

#include <algorithm>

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
                    kind |= kStarts;
                for (std::size_t k = 0; k < chars.size(); ++k)
                    if (chars[k] == c)
                        row[m_words[w].FirstLimb + k / 64] |= std::uint64_t { 1 } << (k % 64);
            }
            m_kinds[face][b] = kind;
        }
    }
    std::size_t ring = 1;
    while (ring < longest)
        ring *= 2;
    m_ring.assign(ring, TSource {});
    m_ringMask = ring - 1;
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
