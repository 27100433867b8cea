/*
 * Carries out one-letter markup commands by changing the font state of a drawing surface. Style,
 * size and face letters are handled first, and what remains is looked up as a colour. The current
 * state lives in the surface, so each command builds on the ones before it; false means the letter
 * is neither and the surface was left alone.
 */
#include "MarkupStyle.h"

#include <climits>

// Leaves color untouched when it returns false.
bool CommandColor(char letter, TColor &color)
{
    switch (letter) {
    case '0':
        color = 0xFF00FF;
        return true; // fuchsia
    case '1':
        color = 0x800000;
        return true; // maroon
    case '2':
        color = 0x008000;
        return true; // green
    case '3':
        color = 0x000080;
        return true; // navy
    case '4':
        color = 0x008080;
        return true; // teal
    case '5':
        color = 0x800080;
        return true; // purple
    case '6':
        color = 0xFF0000;
        return true; // red
    case '7':
        color = 0x00FF00;
        return true; // lime
    case '8':
        color = 0x0000FF;
        return true; // blue
    case '9':
        color = 0x00FFFF;
        return true; // aqua
    case '<':
        color = 0xC0C0C0;
        return true; // silver
    case '>':
        color = 0x808080;
        return true; // gray
    default:
        return false;
    }
}

namespace {

// Compares before adding, since signed overflow is undefined: INT_MAX - 1 with step 2 gives
// INT_MAX.
int StepSize(int size, int step)
{
    if (step > 0 && size > INT_MAX - step)
        return INT_MAX;
    if (step < 0 && size < INT_MIN - step)
        return INT_MIN;
    return size + step;
}

} // namespace

bool ApplyStyleCommand(TDrawSurface &surface, char letter, TColor textColor)
{
    switch (letter) {
    case 'B':
        surface.SetFontStyle(surface.FontStyle() | fsBold);
        return true;
    case 'b':
        // Clears one bit and keeps the other styles. Nothing is counted, so one 'b' ends bold
        // after two 'B'.
        surface.SetFontStyle(surface.FontStyle() & ~unsigned(fsBold));
        return true;
    case 'I':
        surface.SetFontStyle(surface.FontStyle() | fsItalic);
        return true;
    case 'i':
        surface.SetFontStyle(surface.FontStyle() & ~unsigned(fsItalic));
        return true;
    case 'U':
        surface.SetFontStyle(surface.FontStyle() | fsUnderline);
        return true;
    case 'u':
        surface.SetFontStyle(surface.FontStyle() & ~unsigned(fsUnderline));
        return true;
    case 'H':
        surface.SetFontSize(StepSize(surface.FontSize(), 2));
        // Relative to the current size: from 10, 'H' gives 12 and a following 'h' gives 10 again.
        return true;
    case 'h':
        surface.SetFontSize(StepSize(surface.FontSize(), -2));
        return true;
    case 'L':
        surface.SetFontFace(TFontFace::Courier);
        return true;
    case 'l':
    // Both go to the sans-serif face, not to the previous one: after 'L' and 'Y', 'y' does not
    // bring Courier back.
    case 'y':
        surface.SetFontFace(TFontFace::SansSerif);
        return true;
    case 'Y':
        surface.SetFontFace(TFontFace::Symbol);
        return true;
    case '.':
        surface.SetFontColor(textColor);
        return true;
    default:
        break;
    }
    TColor color = 0;
    if (!CommandColor(letter, color))
        return false;
    surface.SetFontColor(color);
    return true;
}
