/*
 * Turns CP1252 text into HTML and topic names into anchor names, appending to a string the caller
 * owns. Both jobs are table lookups per byte: a table for each face holds the replacement texts,
 * and one built at compile time holds the anchor characters. The face tables are built once, on
 * first use, and only read afterwards.
 */
#include "HtmlText.h"

#include "Cp1252.h"
#include "SymbolEncoding.h"

#include <array>

using namespace shp;

namespace folioweb {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// What each byte becomes in one face; empty for a byte appended unchanged.
class TFaceTable
{
public:
    explicit TFaceTable(THtmlFace face)
    {
        for (int b = 0; b < 256; ++b)
            m_text[b] = Translate(face, static_cast<unsigned char>(b));
        // An empty text means "copy the byte", so the flag lets the copying loop test a bool
        // instead of a string.
        for (int b = 0; b < 256; ++b)
            m_special[b] = !m_text[b].empty();
    }

    bool Special(unsigned char b) const { return m_special[b]; }
    const std::string &Text(unsigned char b) const { return m_text[b]; }

private:
    static std::string Reference(char32_t c) { return "&#" + std::to_string(c) + ";"; }

    static std::string PlainText(unsigned char b)
    {
        switch (b) {
        case '"':
            return "&quot;";
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case 196:
            return "&Auml;";
        case 214:
            return "&Ouml;";
        case 220:
            return "&Uuml;";
        case 223:
            return "&szlig;";
        case 228:
            return "&auml;";
        case 246:
            return "&ouml;";
        case 252:
            return "&uuml;";
        // A character reference to U+0000 is not valid HTML, so NUL becomes "&#65533;".
        case 0:
            return Reference(kReplacement);
        // Must come before the range test below, which would turn the TAB into a numeric
        // reference.
        case '\t':
            return "";
        default:
            break;
        }
        if (b < 0x20 || b >= 0x7F)
            return Reference(Cp1252::ToUnicode(b));
        return "";
    }

    static std::string Translate(THtmlFace face, unsigned char b)
    {
        // A browser collapses runs of ordinary spaces, which would break columns in fixed-width
        // text.
        if (face == THtmlFace::Teletype && b == ' ')
            return "&nbsp;";
        // A TAB is white space in every face and stays a TAB.
        if (face == THtmlFace::Symbol && b != '\t') {
            const char32_t sign = SymbolToUnicode(b);
            if (sign == 0)
                return Reference(kReplacement);
            // A sign equal to the CP1252 character falls through to PlainText, so that "<" or "&"
            // is still escaped and a digit stays a plain byte.
            if (sign != Cp1252::ToUnicode(b))
                return Reference(sign);
        }
        return PlainText(b);
    }

    std::array<std::string, 256> m_text;
    std::array<bool, 256> m_special {};
};

const TFaceTable &TableOf(THtmlFace face)
{
    static const TFaceTable plain(THtmlFace::Plain);
    static const TFaceTable teletype(THtmlFace::Teletype);
    static const TFaceTable symbol(THtmlFace::Symbol);
    switch (face) {
    case THtmlFace::Teletype:
        return teletype;
    case THtmlFace::Symbol:
        return symbol;
    case THtmlFace::Plain:
        break;
    }
    return plain;
}

constexpr std::array<char, 256> MakeAnchorTable()
{
    std::array<char, 256> t {};
    for (int b = 0; b < 256; ++b) {
        const char upper = Cp1252::ToUpperAscii(static_cast<char>(b));
        const bool kept
            = (upper >= '0' && upper <= '9') || (upper >= 'A' && upper <= 'Z') || upper == '_';
        t[b] = kept ? upper : '_';
    }
    return t;
}

constexpr std::array<char, 256> kAnchor = MakeAnchorTable();

} // namespace

// Copies unchanged bytes in runs: "a<b" appends "a", then "&lt;", and the "b" after the loop. The
// text must not point into *out, whose buffer may move as it grows.
void AppendHtmlText(std::string *out, std::string_view text, THtmlFace face)
{
    const TFaceTable &table = TableOf(face);
    const char *p = text.data();
    const char *end = p + text.size();
    const char *run = p; // start of bytes not yet appended
    for (; p != end; ++p) {
        const unsigned char b = static_cast<unsigned char>(*p);
        if (!table.Special(b))
            continue;
        out->append(run, static_cast<size_t>(p - run));
        out->append(table.Text(b));
        run = p + 1;
    }
    out->append(run, static_cast<size_t>(end - run));
}

// Appends exactly one character per byte, so different names can collide: "a b" and "A_B" both
// give "A_B".
void AppendAnchorName(std::string *out, std::string_view name)
{
    const size_t at = out->size();
    out->resize(at + name.size());
    char *dst = out->data() + at;
    // Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
    for (char c : name)
        *dst++ = kAnchor[static_cast<unsigned char>(c)];
}

} // namespace folioweb
