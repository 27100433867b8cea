/*
 * Converts between single bytes of the code page and Unicode, and folds case on those bytes for
 * comparing names. Text going out passes byte by byte through ToUnicode into AppendUtf8; text
 * coming in is split into code points by DecodeUtf8, and FromUtf8 then looks each one up with
 * FromUnicode. Both directions read the same constant table, so a changed entry alters them
 * together. Case mapping works on the bytes directly, without a detour through Unicode.
 */
#include "Cp1252.h"

namespace shp {

namespace Cp1252 {
namespace {

// Code points of the bytes 0x80 to 0x9F, where the code page differs from
// Latin-1. The unassigned bytes stand for the C1 control of their value.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

} // namespace

void AppendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x20AC gives E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return byte;
}

int FromUnicode(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    // Code points 0x80 to 0x9F are searched here too: 0x81 is in the table and returns 0x81, while
    // 0x80 is not and returns -1, because byte 0x80 stands for 0x20AC.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp)
            return 0x80 + i;
    return -1;
}

std::string ToUtf8(std::string_view bytes)
{
    std::string out;
    // The extra quarter is only an estimate; a byte can need up to three (0x80 does), and the
    // string then grows.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (unsigned char b : bytes)
        AppendUtf8(out, ToUnicode(b));
    return out;
}

std::u32string DecodeUtf8(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out += kMalformed;
            ++i;
            continue;
        }
        // A sequence cut off by the end of the input fails here, before the loop could read past
        // it.
        bool ok = i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out += kMalformed;
            // Only the lead byte is skipped, so the bytes after it are examined afresh: E2 82 41
            // gives kMalformed twice, then "A".
            ++i;
            continue;
        }
        i += 1 + extra;
        out += cp;
    }
    return out;
}

std::string FromUtf8(std::string_view utf8, bool *lossy)
{
    std::string out;
    out.reserve(utf8.size());
    bool lost = false;
    for (const char32_t cp : DecodeUtf8(utf8)) {
        // A U+FFFD that was validly encoded in the input equals kMalformed, so it also becomes "?"
        // and counts as a loss.
        const int b = cp == kMalformed ? -1 : FromUnicode(cp);
        if (b < 0) {
            out += '?';
            lost = true;
        } else {
            out += static_cast<char>(b);
        }
    }
    // Written on success as well, so the caller need not preset it.
    if (lossy)
        *lossy = lost;
    return out;
}

unsigned char FoldCase(unsigned char b)
{
    if (b >= 'A' && b <= 'Z')
        return b + 32;
    // 0xD7 is the multiplication sign; adding 32 would turn it into the division sign 0xF7.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
        return b + 32;
    switch (b) {
    case 0x8A:
        return 0x9A; // Š -> š
    case 0x8C:
        return 0x9C; // Œ -> œ
    case 0x8E:
        return 0x9E; // Ž -> ž
    case 0x9F:
        return 0xFF; // Ÿ -> ÿ
    default:
        return b;
    }
}

const std::array<unsigned char, 256> &FoldTable()
{
    // Filled once, on the first call; the returned reference stays valid until the program ends.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t {};
        for (int b = 0; b < 256; ++b)
            t[static_cast<size_t>(b)] = FoldCase(static_cast<unsigned char>(b));
        return t;
    }();
    return table;
}

unsigned char ToUpper(unsigned char b)
{
    if (b >= 'a' && b <= 'z')
        return b - 32;
    // Stops at 0xFE because 0xFF - 32 is 0xDF, "ß"; the capital of "ÿ" is 0x9F, handled below.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
        return b - 32;
    switch (b) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return b; // "ß" (0xDF) and "µ" (0xB5) have no capital here
    }
}

std::string ToUpper(std::string_view bytes)
{
    std::string out(bytes);
    for (char &c : out)
        c = static_cast<char>(ToUpper(static_cast<unsigned char>(c)));
    return out;
}

std::string ToUpperAscii(std::string_view bytes)
{
    std::string out(bytes);
    for (char &c : out)
        c = ToUpperAscii(c);
    return out;
}

bool SameName(std::string_view a, std::string_view b)
{
    // Folding maps one byte to one byte, so names of different length can't match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(static_cast<unsigned char>(a[i]))
            != FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace Cp1252

} // namespace shp
