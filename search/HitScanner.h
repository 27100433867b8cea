#pragma once

#include "FindWords.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace shp {

// The hits of a search's words in text that comes run by run, each run the
// bytes of one face, as a page draws them. Each byte is folded by the table
// of its face (FindFold) and compared with every word at once, one bit per
// character of a word that has matched so far, so a word whose letters are
// split over runs is found; while no word is under way, bytes that start no
// word where they stand are passed over, 16 at a time. The hits are exactly those of
// TFindWords::ForEachHit over the folded characters of all runs, with a
// separator wherever SetApart() was called (only their order differs: here
// a hit is reported where its last character is fed).
class THitScanner
{
public:
    // Where a character of the stream came from.
    struct TSource
    {
        std::size_t Run = 0; // the run, as the caller numbered it in Feed
        std::size_t Byte = 0; // the byte in that run
    };

    // Scans for the folded words of words (which need not outlive it).
    explicit THitScanner(const TFindWords &words);

    // The length in characters of word w (TFindWords::Words()).
    std::size_t Length(std::size_t w) const { return m_words[w].Length; }

    // Back to the start of a stream: nothing fed yet.
    void Restart();

    // No hit spans the place between what was fed before and after (the
    // separator counts as one character).
    void SetApart();

    // Feeds the bytes of one run, drawn in the face "Symbol" (symbol) or in
    // another face. Calls onHit(std::size_t word, std::size_t pos) for every
    // hit whose last character is in the run; pos is the position of its
    // first character in the stream. During the call, Source(pos + k) for
    // k < Length(word) tells where the hit's characters came from.
    template<typename F> void Feed(std::size_t run, std::string_view bytes, bool symbol, F onHit)
    {
        const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
        const std::size_t n = bytes.size();
        const std::uint8_t *kinds = m_kinds[symbol ? 1 : 0].data();
        std::size_t i = 0;
        while (i < n) {
            if (!m_active && !symbol) {
                i = PassOver(s, i, n);
                if (i == n)
                    break;
            }
            const unsigned char b = s[i];
            const std::uint8_t kind = kinds[b];
            if (!(kind & kShowsNothing)) {
                m_ring[m_pos & m_ringMask] = TSource { run, i };
                Step(symbol, b, onHit);
                m_afterWordChar = (kind & kWordChar) != 0;
                ++m_pos;
            }
            ++i;
        }
    }

    // Where the character at pos came from; valid for the characters of a
    // hit while onHit runs.
    const TSource &Source(std::size_t pos) const { return m_ring[pos & m_ringMask]; }

private:
    enum : std::uint8_t {
        kShowsNothing = 1, // a byte of the face "Symbol" that shows no sign
        kWordChar = 2, // shows a letter or a digit (FindFold::IsWordChar)
        kStartsAnywhere = 4, // shows the first character of a word that begins with neither
        kStartsAtWord = 8, // shows the first character of a word that begins with one
        kStarts = kStartsAnywhere | kStartsAtWord,
    };

    struct TWord
    {
        std::size_t Length = 0; // characters
        std::size_t FirstLimb = 0; // its bits in m_state and in each mask row
        std::size_t Limbs = 0; // 64 characters a limb
        bool Anywhere = false; // begins with no letter or digit: may start inside a word
    };

    // Passes over the bytes of a text face from s[i] on that start no hit,
    // with nothing under way; returns the first that may (n for none).
    std::size_t PassOver(const unsigned char *s, std::size_t i, std::size_t n);

    // Compares the character of byte b with every word.
    template<typename F> void Step(bool symbol, unsigned char b, F &onHit)
    {
        const std::uint64_t *mask = m_masks.data() + ((symbol ? 256u : 0u) + b) * m_limbsPerRow;
        bool active = false;
        for (std::size_t w = 0; w < m_words.size(); ++w) {
            const TWord &word = m_words[w];
            std::uint64_t *state = m_state.data() + word.FirstLimb;
            const std::uint64_t *m = mask + word.FirstLimb;
            for (std::size_t l = word.Limbs; l-- > 1;)
                state[l] = ((state[l] << 1) | (state[l - 1] >> 63)) & m[l];
            const std::uint64_t start = word.Anywhere || !m_afterWordChar ? 1u : 0u;
            state[0] = ((state[0] << 1) | start) & m[0];
            for (std::size_t l = 0; l < word.Limbs; ++l)
                active = active || state[l] != 0;
            const std::size_t last = word.Length - 1;
            if ((state[last / 64] >> (last % 64)) & 1u)
                onHit(w, m_pos + 1 - word.Length);
        }
        m_active = active;
    }

    std::vector<TWord> m_words;
    std::size_t m_limbsPerRow = 0;
    // Per face (text faces, then "Symbol") and byte: the words' characters it
    // matches, one bit per character, m_limbsPerRow limbs a row.
    std::vector<std::uint64_t> m_masks;
    std::array<std::array<std::uint8_t, 256>, 2> m_kinds {}; // per face and byte: k* flags
    std::vector<unsigned char> m_startBytes; // the bytes of a text face with kStarts
    std::vector<std::uint64_t> m_state; // per word: bit k = its first k + 1 characters end here
    bool m_active = false; // some bit of m_state is set
    bool m_afterWordChar = false; // the last character fed is a letter or digit
    std::size_t m_pos = 0; // characters fed so far
    std::vector<TSource> m_ring; // the sources of the last characters fed
    std::size_t m_ringMask = 0;
};

} // namespace shp
