#pragma once

// A quick reading of topic markup for the consumers that look only at the
// commands: the events of a TMarkupReader with SkipText, the same ones in
// the same order, with the common cases read straight from the bytes.
//
// Outside tables and link targets the markup is a run of pairs: the
// backslashes are found 64 bytes at a time and a command becomes its event
// with no queue in between. A link whose target holds no backslash is read here
// too. Everything else (a table, a target with a backslash in it) is handed
// to the reader itself, from the backslash that starts it, until the reader
// stands again between two pairs of plain text; then the quick reading goes
// on. Whatever the quick reading does not know for sure goes to the
// reader, so the two never differ.

#include "MarkupCommands.h"
#include "MarkupReader.h"

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace shp {

// Which events a skim passes on.
enum class TSkimEvents : std::uint8_t {
    All, // every one, as the reader
    Sparse, // all but the events of the commands that change nothing a check looks at:
            // Command events of letters that are commands (MarkupCommands::IsCommand),
            // CellCommand events other than "\T", CellEnd events of a "\," that ends
            // no link target
};

namespace MarkupSkim {

// What a command letter does outside link targets, in a paragraph's text
// (Text) and in a table's cells (Cell).
enum class TLetter : std::uint8_t {
    Command, // a Command event, of a letter that is a command
    Unknown, // a Command event, of a letter that is none
    ParagraphEnd, // "\\"
    Link, // "\A"
    Table, // "\T": a table starts (Text), is dropped (Cell)
    TableEnd, // "\t" (Cell)
    CellEnd, // "\," (Cell)
    CellCommand, // "\C", "\-", "\=" (Cell)
};

inline constexpr std::array<TLetter, 256> kLetters = [] {
    std::array<TLetter, 256> t {};
    for (int b = 0; b < 256; ++b)
        t[static_cast<std::size_t>(b)]
            = MarkupCommands::IsCommand(static_cast<char>(b)) ? TLetter::Command : TLetter::Unknown;
    t['\\'] = TLetter::ParagraphEnd;
    t['A'] = TLetter::Link;
    t['T'] = TLetter::Table;
    t['t'] = TLetter::TableEnd;
    t[','] = TLetter::CellEnd;
    t['C'] = t['-'] = t['='] = TLetter::CellCommand;
    return t;
}();

// A command letter that needs no event of a sparse skim (TSkimEvents::Sparse):
// bit 0 in a paragraph's text, bit 1 in a table's cells outside link
// targets.
inline constexpr std::array<std::uint8_t, 256> kPlain = [] {
    std::array<std::uint8_t, 256> t {};
    for (std::size_t b = 0; b < 256; ++b) {
        const TLetter what = kLetters[b];
        t[b] = static_cast<std::uint8_t>(
            (what == TLetter::Command || what >= TLetter::TableEnd ? 1 : 0)
            | (what == TLetter::Command || what == TLetter::CellEnd || what == TLetter::CellCommand
                    ? 2
                    : 0));
    }
    return t;
}();

// The three masks of TBackslashes for the 64 bytes at d, of which 65 can be
// read: bit k of masks[0] is set where d[k] is a backslash, of masks[1]
// where it is one and kPlain[d[k + 1]] has no bit 0, of masks[2] where it
// is one and kPlain[d[k + 1]] has no bit 1. Vector instructions where the
// processor has them (chosen once, at the first call); BlockMasksPortable
// elsewhere, with the same results.
void BlockMasks(const char *d, std::uint64_t masks[3]);
void BlockMasksPortable(const char *d, std::uint64_t masks[3]);

// The same masks a byte at a time, for the first bytes at d of which left
// can be read (a block, or the last one of a text): the byte after a
// backslash is looked at only where it can be read.
inline void ScalarMasks(const char *d, std::size_t left, std::uint64_t masks[3])
{
    std::uint64_t all = 0;
    for (std::size_t k = 0; k < 64 && k < left; ++k)
        all |= std::uint64_t(d[k] == '\\') << k;
    std::uint64_t plainText = 0, plainCell = 0;
    for (std::uint64_t m = all; m; m &= m - 1) {
        const auto k = static_cast<std::size_t>(__builtin_ctzll(m));
        const std::uint8_t plain = k + 1 < left ? kPlain[static_cast<unsigned char>(d[k + 1])] : 0;
        plainText |= std::uint64_t(plain & 1) << k;
        plainCell |= std::uint64_t(plain >> 1) << k;
    }
    masks[0] = all;
    masks[1] = all & ~plainText;
    masks[2] = all & ~plainCell;
}

// Finds the backslashes of a text 64 bytes at a time: a bit mask of them
// per block, read off one after the other. With kSkipPlain, NextPair also
// passes over the pairs of a plain command (kPlain), found without a branch
// per pair.
template<bool kSkipPlain> class TBackslashes
{
public:
    explicit TBackslashes(std::string_view text)
        : m_d(text.data())
        , m_n(text.size())
    {
    }

    // The first backslash at or after pos, or the length of the text.
    std::size_t Next(std::size_t pos) { return Find(pos, 0); }

    // The first backslash at or after pos that starts a pair needing an
    // event, in the cells of a table or else in the text; or the length of
    // the text. pos must start a pair (or be plain text): a backslash that
    // is the second byte of a pair is passed over only because the pair's
    // first one ("\\") needs an event.
    std::size_t NextPair(std::size_t pos, bool cell)
    {
        if constexpr (kSkipPlain)
            return Find(pos, cell ? 2 : 1);
        else
            return Find(pos, 0);
    }

private:
    std::size_t Find(std::size_t pos, int which)
    {
        for (;;) {
            if (pos - m_base < 64) {
                const std::uint64_t left = m_masks[which] & (~std::uint64_t(0) << (pos - m_base));
                if (left)
                    return m_base + static_cast<std::size_t>(__builtin_ctzll(left));
                pos = m_base + 64;
            }
            if (pos >= m_n)
                return m_n;
            Load(pos);
        }
    }

    void Load(std::size_t base)
    {
        m_base = base;
        const std::size_t left = m_n - base;
        if constexpr (kSkipPlain) {
            if (left > 64) { // the byte after the block is there to be read
                BlockMasks(m_d + base, m_masks.data());
                return;
            }
        }
        if constexpr (kSkipPlain)
            ScalarMasks(m_d + base, left, m_masks.data());
        else
            m_masks[0] = Mask(m_d + base, left);
    }

private:
    // The backslashes among the first 64 bytes at d (fewer where the text
    // has fewer left).
    static std::uint64_t Mask(const char *d, std::size_t left)
    {
        if (left < 64) {
            std::uint64_t mask = 0;
            for (std::size_t k = 0; k < left; ++k)
                mask |= std::uint64_t(d[k] == '\\') << k;
            return mask;
        }
#if defined(__SSE2__)
        const __m128i backslash = _mm_set1_epi8('\\');
        std::uint64_t mask = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + 16 * k));
            mask |= std::uint64_t(static_cast<std::uint16_t>(
                        _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, backslash))))
                << (16 * k);
        }
        return mask;
#else
        std::uint64_t mask = 0;
        for (std::size_t k = 0; k < 64; ++k)
            mask |= std::uint64_t(d[k] == '\\') << k;
        return mask;
#endif
    }

    const char *m_d;
    std::size_t m_n;
    std::size_t m_base = ~std::size_t(0) - 64; // no block yet: pos - m_base is never below 64
    std::array<std::uint64_t, 3> m_masks {}; // of the block: all, to read in text, in cells
};

} // namespace MarkupSkim

// Calls handler(const TMarkupEvent &) with every event a TMarkupReader
// with SkipText gives for text, positions counted from the start of text
// (with TSkimEvents::Sparse, all but those it leaves out). Linear in the
// length of text.
template<TSkimEvents kCommands = TSkimEvents::All, typename H>
void SkimMarkup(std::string_view text, H &&handler)
{
    using MarkupSkim::TLetter;
    using K = TMarkupEventKind;
    using TMode = TMarkupReaderState::TMode;
    const char *d = text.data();
    const std::size_t n = text.size();
    MarkupSkim::TBackslashes<kCommands == TSkimEvents::Sparse> backslashes(text);
    std::size_t pos = 0;
    TMode mode = TMode::Text; // Text or Cell; the reader reads the other modes
    bool inParagraph = false; // as the reader's state: a byte read since the last "\\"
    TMarkupEvent e;
    const auto emit = [&](K kind, std::size_t at, std::size_t length, char letter = 0) {
        e = TMarkupEvent {};
        e.Kind = kind;
        e.Letter = letter;
        e.Pos = static_cast<std::ptrdiff_t>(at);
        e.Length = length;
        handler(static_cast<const TMarkupEvent &>(e));
    };
    // A link whose target holds no backslash and ends at a bar: its events
    // and true; false (and nothing) for any other.
    const auto quickLink = [&](std::size_t at) {
        std::size_t end = at + 2;
        while (end < n && d[end] != '|' && d[end] != '\\')
            ++end;
        if (end == n || d[end] != '|')
            return false;
        emit(K::LinkStart, at, 2);
        if (end > at + 2)
            emit(K::LinkTarget, at + 2, end - (at + 2));
        emit(K::LinkBar, end, 1);
        pos = end + 1;
        return true;
    };
    while (pos < n) {
        inParagraph = true;
        const std::size_t at = backslashes.NextPair(pos, mode == TMode::Cell);
        if (at + 1 < n) {
            const char letter = d[at + 1];
            TLetter what = MarkupSkim::kLetters[static_cast<unsigned char>(letter)];
            if (mode == TMode::Text && what >= TLetter::TableEnd)
                what = TLetter::Command; // cell marks outside a table
            switch (what) {
            case TLetter::Command:
                if constexpr (kCommands == TSkimEvents::All)
                    emit(K::Command, at, 2, letter);
                pos = at + 2;
                continue;
            case TLetter::Unknown:
                emit(K::Command, at, 2, letter);
                pos = at + 2;
                continue;
            case TLetter::ParagraphEnd:
                if (mode == TMode::Cell) {
                    emit(K::CellEnd, at, 0);
                    emit(K::TableEnd, at, 0);
                    mode = TMode::Text;
                }
                emit(K::ParagraphEnd, at, 2);
                inParagraph = false;
                pos = at + 2;
                continue;
            case TLetter::Link:
                if (quickLink(at))
                    continue;
                break; // a backslash in the target, or no bar: the reader's
            case TLetter::Table:
                if (mode == TMode::Cell) {
                    emit(K::CellCommand, at, 2, letter);
                    pos = at + 2;
                    continue;
                }
                if (at + 6 <= n && backslashes.Next(at + 2) >= at + 6) {
                    emit(K::TableStart, at, 2);
                    e = TMarkupEvent {};
                    e.Kind = K::TableHead;
                    e.Pos = static_cast<std::ptrdiff_t>(at + 2);
                    e.Length = 4;
                    const char *h = d + at + 2;
                    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
                    if (digit(h[0]) && digit(h[1]) && digit(h[2]) && digit(h[3])) {
                        e.CountsRead = true;
                        e.Columns = (h[0] - '0') * 10 + (h[1] - '0');
                        e.Rows = (h[2] - '0') * 10 + (h[3] - '0');
                    }
                    handler(static_cast<const TMarkupEvent &>(e));
                    mode = TMode::Cell;
                    pos = at + 6;
                    continue;
                }
                break; // a head cut short or holding a backslash: the reader's
            case TLetter::TableEnd:
                emit(K::CellEnd, at, 0);
                emit(K::TableEnd, at, 2);
                mode = TMode::Text;
                pos = at + 2;
                continue;
            case TLetter::CellEnd:
                emit(K::CellEnd, at, 2);
                pos = at + 2;
                continue;
            case TLetter::CellCommand:
                emit(K::CellCommand, at, 2, letter);
                pos = at + 2;
                continue;
            }
        } else if (at == n) {
            pos = n;
            break;
        }
        // The reader, from this backslash on, until it stands again where
        // the quick reading knows its whole state: no event waiting, no
        // command open, in the text of a paragraph or the cells of a table.
        const std::size_t from = at;
        TMarkupReaderState start;
        start.Mode = mode;
        start.InParagraph = true;
        TMarkupReader reader(text.substr(from), start, true);
        reader.SkipText();
        bool ended = true;
        bool inTarget = false;
        while (reader.Next(e)) {
            e.Pos += static_cast<std::ptrdiff_t>(from);
            bool pass = true;
            if constexpr (kCommands == TSkimEvents::Sparse) {
                if (e.Kind == K::Command)
                    pass = !MarkupCommands::IsCommand(e.Letter);
                else if (e.Kind == K::CellCommand)
                    pass = e.Letter == 'T';
                else if (e.Kind == K::CellEnd && e.Length == 2)
                    pass = inTarget;
                if (e.Kind == K::LinkStart)
                    inTarget = true;
                else if (e.Kind == K::LinkBar || e.Kind == K::CellEnd || e.Kind == K::TableEnd
                    || e.Kind == K::ParagraphEnd)
                    inTarget = false;
            }
            if (pass)
                handler(static_cast<const TMarkupEvent &>(e));
            const TMarkupReaderState &s = reader.State();
            if (!reader.Waiting() && !s.Backslash
                && (s.Mode == TMode::Text || s.Mode == TMode::Cell)
                && reader.Position() < text.size() - from) {
                ended = false;
                break;
            }
        }
        if (ended)
            return; // the reader read to the end, the text's last events included
        pos = from + reader.Position();
        mode = reader.State().Mode;
        inParagraph = reader.State().InParagraph;
    }
    if (mode == TMode::Cell) {
        emit(K::CellEnd, n, 0);
        emit(K::TableEnd, n, 0);
    }
    if (inParagraph)
        emit(K::ParagraphEnd, n, 0);
}

} // namespace shp
