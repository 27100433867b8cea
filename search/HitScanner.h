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
// split over runs is found. While no word is under way, the bytes that
// cannot start a hit where they stand are passed over 16 at a time, across
// runs. The hits are exactly those of TFindWords::ForEachHit over the folded
// characters of all runs, with a separator before each run set apart (only
// their order differs: here a hit is reported where its last character is).
class THitScanner
{
public:
    // One run: bytes [Begin, End) of the text given to Feed.
    struct TRun
    {
        std::size_t Id = 0; // the caller's name for it
        std::size_t Begin = 0;
        std::size_t End = 0;
        bool Symbol = false; // drawn in the face "Symbol" (else a text face)
        bool Apart = false; // set apart from the run before: no hit spans them
    };

    // Where a character of a hit came from.
    struct TSource
    {
        std::size_t Run = 0; // TRun::Id
        std::size_t Byte = 0; // the byte in that run (from its Begin)
    };

    // Scans for the folded words of words (which need not outlive it).
    explicit THitScanner(const TFindWords &words);

    // The length in characters of word w (TFindWords::Words()).
    std::size_t Length(std::size_t w) const { return m_words[w].Length; }

    // Back to the start of a stream: nothing fed yet.
    void Restart();

    // Feeds runs[0, count), the next runs of the stream, their bytes in
    // text. Calls onHit(std::size_t word, std::size_t pos) for every hit
    // whose last character is in them; pos names its first character:
    // during the call, Source(pos + k) for k < Length(word) tells where the
    // hit's characters came from. A hit may begin in runs fed before.
    template<typename F>
    void Feed(std::string_view text, const TRun *runs, std::size_t count, F onHit)
    {
        const auto *s = reinterpret_cast<const unsigned char *>(text.data());
        m_stretchLast = 0;
        m_stretchKnown = false;
        std::size_t r = 0;
        while (r < count) {
            const TRun &run = runs[r];
            if (run.Apart)
                SetApart();
            std::size_t from = 0;
            if (m_active || run.Symbol) {
                FeedRun(s, run, run.Begin, onHit);
                ++r;
            } else if (PassOverRuns(s, runs, count, &r, &from)) {
                FeedRun(s, runs[r], from, onHit);
                ++r;
            }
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

    // A separator: no hit spans it.
    void SetApart();

    // Bytes s[from, run.End) of one run, from the state as it stands.
    template<typename F>
    void FeedRun(const unsigned char *s, const TRun &run, std::size_t from, F &onHit)
    {
        const std::uint8_t *kinds = m_kinds[run.Symbol ? 1 : 0].data();
        std::size_t i = from;
        while (i < run.End) {
            if (!m_active && !run.Symbol) {
                i = PassOver(s, i, run.End);
                if (i == run.End)
                    break;
            }
            const unsigned char b = s[i];
            const std::uint8_t kind = kinds[b];
            if (!(kind & kShowsNothing)) {
                m_ring[m_pos & m_ringMask] = TSource { run.Id, i - run.Begin };
                Step(run.Symbol, b, onHit);
                m_afterWordChar = (kind & kWordChar) != 0;
                ++m_pos;
            }
            ++i;
        }
    }

    // Passes over the bytes of a text face from s[i] on that start no hit,
    // with nothing under way; returns the first that may (n for none).
    std::size_t PassOver(const unsigned char *s, std::size_t i, std::size_t n)
    {
        const std::uint8_t *kinds = m_kinds[0].data();
        bool afterWordChar = m_afterWordChar;
        std::size_t j = i;
        for (; j < n; ++j) {
            const std::uint8_t kind = kinds[s[j]];
            if (kind & (afterWordChar ? kStartsAnywhere : kStarts))
                break;
            afterWordChar = (kind & kWordChar) != 0;
        }
        m_afterWordChar = afterWordChar;
        return j;
    }

    // The same over a stretch: runs[*r] (its separator already fed) and the
    // text-face runs that directly follow it in text, with nothing under
    // way. True when a hit may start: then *r is its run and *at its byte;
    // false after passing over the whole stretch: then *r is the run after
    // it.
    bool PassOverRuns(const unsigned char *s, const TRun *runs, std::size_t count, std::size_t *r,
        std::size_t *at);

    // Compares the character of byte b with every word.
    template<typename F> void Step(bool symbol, unsigned char b, F &onHit)
    {
        const std::uint64_t *mask = m_masks.data() + ((symbol ? 256u : 0u) + b) * m_limbsPerRow;
        const std::uint64_t atWordStart = m_afterWordChar ? 0u : 1u;
        std::uint64_t any = 0;
        if (m_oneLimb) { // every word 64 characters at most
            for (std::size_t w = 0; w < m_words.size(); ++w) {
                const TWord &word = m_words[w];
                std::uint64_t &state = m_state[w];
                state = ((state << 1) | word.Anywhere | atWordStart) & mask[w];
                any |= state;
                if ((state >> (word.Length - 1)) & 1u)
                    onHit(w, m_pos + 1 - word.Length);
            }
            m_active = any != 0;
            return;
        }
        for (std::size_t w = 0; w < m_words.size(); ++w) {
            const TWord &word = m_words[w];
            std::uint64_t *state = m_state.data() + word.FirstLimb;
            const std::uint64_t *m = mask + word.FirstLimb;
            for (std::size_t l = word.Limbs; l-- > 1;)
                state[l] = ((state[l] << 1) | (state[l - 1] >> 63)) & m[l];
            state[0] = ((state[0] << 1) | word.Anywhere | atWordStart) & m[0];
            for (std::size_t l = 0; l < word.Limbs; ++l)
                any |= state[l];
            const std::size_t last = word.Length - 1;
            if ((state[last / 64] >> (last % 64)) & 1u)
                onHit(w, m_pos + 1 - word.Length);
        }
        m_active = any != 0;
    }

    std::vector<TWord> m_words;
    std::size_t m_limbsPerRow = 0;
    bool m_oneLimb = true; // every word has one limb (then limb w is word w's)
    // Per face (text faces, then "Symbol") and byte: the words' characters it
    // matches, one bit per character, m_limbsPerRow limbs a row.
    std::vector<std::uint64_t> m_masks;
    std::array<std::array<std::uint8_t, 256>, 2> m_kinds {}; // per face and byte: k* flags
    // The bytes of a text face that show the first (second) character of a
    // word, with the case bit (0x20) set; the second ones only where every
    // word has two characters and they are few.
    static constexpr std::size_t kMaxNeedles = 8;
    std::vector<unsigned char> m_firstNeedles;
    std::vector<unsigned char> m_secondNeedles;
    // For up to 64 words, per byte of a text face: the words whose first
    // (second) character it shows; m_shortWords those of one character.
    bool m_pairs = false;
    std::array<std::uint64_t, 256> m_firstOf {};
    std::array<std::uint64_t, 256> m_secondOf {};
    std::uint64_t m_shortWords = 0;
    std::vector<std::uint64_t> m_state; // per word: bit k = its first k + 1 characters end here
    bool m_active = false; // some bit of m_state is set
    bool m_afterWordChar = false; // the last character fed is a letter or digit
    std::size_t m_pos = 0; // characters stepped through (the ring's index)
    std::vector<TSource> m_ring; // the sources of the last characters stepped through
    std::size_t m_ringMask = 0;
    // In Feed: the last run of the stretch PassOverRuns last passed over
    // (text-face runs whose bytes follow one another).
    std::size_t m_stretchLast = 0;
    bool m_stretchKnown = false;
};

} // namespace shp
