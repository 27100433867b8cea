#include "MarkupSkim.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define SHP_SKIM_SSSE3 1
#endif

namespace shp::MarkupSkim {

void BlockMasksPortable(const char *d, std::uint64_t masks[3])
{
    std::uint64_t all = 0;
    for (std::size_t k = 0; k < 64; ++k)
        all |= std::uint64_t(d[k] == '\\') << k;
    std::uint64_t plainText = 0, plainCell = 0;
    for (std::uint64_t m = all; m; m &= m - 1) {
        const auto k = static_cast<std::size_t>(__builtin_ctzll(m));
        const std::uint8_t plain = kPlain[static_cast<unsigned char>(d[k + 1])];
        plainText |= std::uint64_t(plain & 1) << k;
        plainCell |= std::uint64_t(plain >> 1) << k;
    }
    masks[0] = all;
    masks[1] = all & ~plainText;
    masks[2] = all & ~plainCell;
}

namespace {

#if SHP_SKIM_SSSE3

// The plain letters as two tables of 16 bytes, one per bit of kPlain: the
// entry of a byte's low four bits has bit h set where the byte with high
// bits h is plain. Every plain letter is below 0x80, so eight bits suffice.
struct TNibbleTables
{
    std::array<std::uint8_t, 16> text {};
    std::array<std::uint8_t, 16> cell {};
};

constexpr TNibbleTables kNibbles = [] {
    TNibbleTables t;
    for (std::size_t b = 0; b < 128; ++b) {
        const auto bit = static_cast<std::uint8_t>(1u << (b >> 4));
        if (kPlain[b] & 1)
            t.text[b & 15] |= bit;
        if (kPlain[b] & 2)
            t.cell[b & 15] |= bit;
    }
    return t;
}();

constexpr bool NoPlainFrom0x80()
{
    for (std::size_t b = 0x80; b < 256; ++b)
        if (kPlain[b])
            return false;
    return true;
}
static_assert(NoPlainFrom0x80());

// 16 bytes at a time: the backslashes, and whether the byte after each
// byte is plain, looked up by its two halves (pshufb), all at once.
__attribute__((target("ssse3"))) void BlockMasksSsse3(const char *d, std::uint64_t masks[3])
{
    const __m128i lowText
        = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kNibbles.text.data()));
    const __m128i lowCell
        = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kNibbles.cell.data()));
    // 1 << h for the high bits h of a byte below 0x80, 0 from 0x80 on.
    const __m128i high = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t all = 0, plainText = 0, plainCell = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + 16 * k));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + 16 * k + 1));
        const __m128i highBit
            = _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(next, 4), nibble));
        const __m128i low = _mm_and_si128(next, nibble);
        const __m128i text = _mm_and_si128(_mm_shuffle_epi8(lowText, low), highBit);
        const __m128i cell = _mm_and_si128(_mm_shuffle_epi8(lowCell, low), highBit);
        const auto bits = [](__m128i v) {
            return std::uint64_t(static_cast<std::uint16_t>(_mm_movemask_epi8(v)));
        };
        all |= bits(_mm_cmpeq_epi8(bytes, backslash)) << (16 * k);
        plainText |= (~bits(_mm_cmpeq_epi8(text, zero)) & 0xFFFF) << (16 * k);
        plainCell |= (~bits(_mm_cmpeq_epi8(cell, zero)) & 0xFFFF) << (16 * k);
    }
    masks[0] = all;
    masks[1] = all & ~plainText;
    masks[2] = all & ~plainCell;
}

#endif

using TBlockMasks = void (*)(const char *, std::uint64_t *);

TBlockMasks Chosen()
{
#if SHP_SKIM_SSSE3
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3"))
        return BlockMasksSsse3;
#endif
    return BlockMasksPortable;
}

} // namespace

void BlockMasks(const char *d, std::uint64_t masks[3])
{
    static const TBlockMasks chosen = Chosen();
    chosen(d, masks);
}

} // namespace shp::MarkupSkim
