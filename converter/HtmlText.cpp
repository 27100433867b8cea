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
    for (; p != end; ++p) {
        const unsigned char b = static_cast<unsigned char>(*p);
        std::string_view entity = kEntities[b];
        if (entity.empty()) {
            if (b != ' ' || !teletype)
                continue;
            entity = "&nbsp;";
        }
        out->append(run, static_cast<size_t>(p - run));
        out->append(entity);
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
