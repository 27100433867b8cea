#include "HtmlText.h"

#include <array>

namespace {

// The entity of each byte that needs one (teletype spaces aside); empty
// for bytes written unchanged.
constexpr std::array<std::string_view, 256> MakeEntities()
{
    std::array<std::string_view, 256> e {};
    e['"'] = "&quot;";
    e['&'] = "&amp;";
    e['<'] = "&lt;";
    e['>'] = "&gt;";
    e[196] = "&Auml;";
    e[214] = "&Ouml;";
    e[220] = "&Uuml;";
    e[223] = "&szlig;";
    e[228] = "&auml;";
    e[246] = "&ouml;";
    e[252] = "&uuml;";
    return e;
}

constexpr std::array<std::string_view, 256> kEntities = MakeEntities();

// Which bytes are not written unchanged: outside teletype, and inside it
// (where spaces become "&nbsp;" as well).
constexpr std::array<bool, 256> MakeSpecial(bool teletype)
{
    std::array<bool, 256> special {};
    for (int b = 0; b < 256; ++b)
        special[b] = !kEntities[b].empty() || (teletype && b == ' ');
    return special;
}

constexpr std::array<bool, 256> kSpecial = MakeSpecial(false);
constexpr std::array<bool, 256> kSpecialTeletype = MakeSpecial(true);

constexpr std::array<char, 256> MakeAnchorTable()
{
    std::array<char, 256> t {};
    for (int b = 0; b < 256; ++b) {
        char c = '_';
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || b == '_')
            c = static_cast<char>(b);
        else if (b >= 'a' && b <= 'z')
            c = static_cast<char>(b - 'a' + 'A');
        t[b] = c;
    }
    return t;
}

constexpr std::array<char, 256> kAnchor = MakeAnchorTable();

} // namespace

void AppendHtmlText(std::string *out, std::string_view text, bool teletype)
{
    const char *p = text.data();
    const char *end = p + text.size();
    const char *run = p; // start of bytes not yet appended
    const std::array<bool, 256> &special = teletype ? kSpecialTeletype : kSpecial;
    for (; p != end; ++p) {
        const unsigned char b = static_cast<unsigned char>(*p);
        if (!special[b])
            continue;
        out->append(run, static_cast<size_t>(p - run));
        out->append(b == ' ' ? std::string_view("&nbsp;") : kEntities[b]);
        run = p + 1;
    }
    out->append(run, static_cast<size_t>(end - run));
}

void AppendAnchorName(std::string *out, std::string_view name)
{
    const size_t at = out->size();
    out->resize(at + name.size());
    char *dst = out->data() + at;
    for (char c : name)
        *dst++ = kAnchor[static_cast<unsigned char>(c)];
}
