#include "MarkupSkim.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SHP_SKIM_AVX2 1
#endif

namespace shp::MarkupSkim {

void BlockMasksPortable(const char *d, std::uint64_t masks[3])
{
    ScalarMasks(d, 65, masks);
}

namespace {

#if SHP_SKIM_AVX2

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

// 32 bytes at a time: the backslashes, and whether the byte after each
// byte is plain, looked up by its two halves (vpshufb), all at once.
__attribute__((target("avx2"))) void BlockMasksAvx2(const char *d, std::uint64_t masks[3])
{
    const __m256i lowText = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(kNibbles.text.data())));
    const __m256i lowCell = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(kNibbles.cell.data())));
    // 1 << h for the high bits h of a byte below 0x80, 0 from 0x80 on.
    const __m256i high = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0, 1,
        2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i backslash = _mm256_set1_epi8('\\');
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i zero = _mm256_setzero_si256();
    std::uint64_t all = 0, plainText = 0, plainCell = 0;
    for (int k = 0; k < 2; ++k) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + 32 * k));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + 32 * k + 1));
        const __m256i highBit
            = _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(next, 4), nibble));
        const __m256i low = _mm256_and_si256(next, nibble);
        const __m256i text = _mm256_and_si256(_mm256_shuffle_epi8(lowText, low), highBit);
        const __m256i cell = _mm256_and_si256(_mm256_shuffle_epi8(lowCell, low), highBit);
        // movemask: one bit per byte, its top bit.
        const auto shift = 32 * k;
        all |= std::uint64_t(static_cast<std::uint32_t>(
                   _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, backslash))))
            << shift;
        plainText |= std::uint64_t(static_cast<std::uint32_t>(
                         ~_mm256_movemask_epi8(_mm256_cmpeq_epi8(text, zero))))
            << shift;
        plainCell |= std::uint64_t(static_cast<std::uint32_t>(
                         ~_mm256_movemask_epi8(_mm256_cmpeq_epi8(cell, zero))))
            << shift;
    }
    masks[0] = all;
    masks[1] = all & ~plainText;
    masks[2] = all & ~plainCell;
}

#endif

using TBlockMasks = void (*)(const char *, std::uint64_t *);

TBlockMasks Chosen()
{
#if SHP_SKIM_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return BlockMasksAvx2;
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
