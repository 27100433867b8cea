/*
 * Two stateless character tests: one tells whether a character is a command, the other whether a
 * text starts with two usable table counts.
 */
#include "MarkupScan.h"

namespace shp {

namespace markup_scan {

// Letter case matters: 'd' is accepted, 'D' is not.
bool IsCommand(char c)
{
    switch (c) {
    case 'B':
    case 'b':
    case 'I':
    case 'i':
    case 'U':
    case 'u':
    case 'H':
    case 'h':
    case 'L':
    case 'l':
    case 'Y':
    case 'y':
    case '.':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
    case '<':
    case '>':
    case '/':
    case 'c':
    case 'S':
    case 'd':
    case 's':
    case 'A':
    case 'a':
    case 'T':
    case 't':
    case 'C':
    case '-':
    case '=':
    case ',':
        return true;
    default:
        return false;
    }
}

bool TableCountsShown(std::string_view t)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The size test must come first to keep the four reads in bounds; characters after the fourth
    // are ignored.
    if (t.size() < 4 || !digit(t[0]) || !digit(t[1]) || !digit(t[2]) || !digit(t[3]))
        return false;
    // Only "00" spoils a pair: "0312" passes, "0300" fails.
    return !(t[0] == '0' && t[1] == '0') && !(t[2] == '0' && t[3] == '0');
}

} // namespace markup_scan

} // namespace shp
