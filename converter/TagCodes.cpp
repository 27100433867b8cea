/*
 * Turns a one-byte element code into its opening text, closing text and style flag by indexing one
 * constant table. The three lookups share that table and the same range check, so a code past its
 * end gives empty text or false.
 */
#include "TagCodes.h"

namespace folioweb {

namespace {

struct TTagTexts
{
    std::string_view open;
    std::string_view close;
    bool style;
};

// The position is the code, so the order must follow the TagCode values: Bold = 3 picks the fourth
// entry. A row inserted midway would shift the codes after it.
constexpr TTagTexts kTags[] = {
    { "", "", false }, // 0: none
    { "<big>", "</big>", true },
    { "<small>", "</small>", true },
    { "<b>", "</b>", true },
    { "<i>", "</i>", true },
    { "<u>", "</u>", true },
    { "<a>", "</a>", false },
    { "<table cellpadding=1>", "</table>", false },
    { "<tr>", "</tr>", false },
    { "<td valign=top>", "</td>", false },
    { "<tt>", "</tt>", true },
    { "<font color=\"maroon\">", "</font>", true },
    { "<font color=\"green\">", "</font>", true },
    { "<font color=\"navy\">", "</font>", true },
    { "<font color=\"teal\">", "</font>", true },
    { "<font color=\"purple\">", "</font>", true },
    { "<font color=\"red\">", "</font>", true },
    { "<font color=\"lime\">", "</font>", true },
    { "<font color=\"blue\">", "</font>", true },
    { "<font color=\"aqua\">", "</font>", true },
    { "<font color=\"fuchsia\">", "</font>", true },
    { "<font color=\"silver\">", "</font>", true },
    { "<font color=\"gray\">", "</font>", true },
    { "<table cellpadding=1>", "</table>", false },
    { "<font face=\"Symbol\">", "</font>", true },
};

// Taken from the array, so the range checks follow added rows; 25 rows admit codes 0 to 24.
constexpr size_t kTagCount = sizeof kTags / sizeof kTags[0];

} // namespace

std::string_view OpeningText(uint8_t code)
{
    return code < kTagCount ? kTags[code].open : std::string_view();
}

std::string_view ClosingText(uint8_t code)
{
    return code < kTagCount ? kTags[code].close : std::string_view();
}

bool IsStyle(uint8_t code)
{
    return code < kTagCount && kTags[code].style;
}

} // namespace folioweb
