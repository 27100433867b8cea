/*
 * Turns one markup command letter into a change of font style, size, face or colour on the drawing
 * surface. ApplyStyleCommand returns true when it has used the letter and false when the caller
 * must interpret it, as LayoutParagraph does for its own commands. LayoutParagraph flushes the
 * pending text first, so text before the command is still drawn in the old style.
 */
#include "MarkupStyle.h"

#include <climits>

namespace shp {

namespace {

int StepSize(int size, int step)
{
    // Tested before adding, since signed overflow is undefined: INT_MAX - 1 stepped by 2 stops at
    // INT_MAX.
    if (step > 0 && size > INT_MAX - step)
        return INT_MAX;
    if (step < 0 && size < INT_MIN - step)
        return INT_MIN;
    return size + step;
}

} // namespace

bool ApplyStyleCommand(TDrawSurface &surface, char letter, TColor textColor,
    const std::array<TColor, kMarkupColorCount> &markup)
{
    switch (letter) {
    case 'B':
        surface.SetFontStyle(surface.FontStyle() | fsBold);
        return true;
    case 'b':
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
        return true;
    case 'h':
        surface.SetFontSize(StepSize(surface.FontSize(), -2));
        return true;
    case 'L':
        surface.SetFontFace(TFontFace::Courier);
        return true;
    // No earlier face is remembered: after L and then Y, a y gives SansSerif, not Courier.
    case 'l':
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
    const int index = MarkupColorIndex(letter);
    if (index < 0)
        return false;
    surface.SetFontColor(markup[static_cast<std::size_t>(index)]);
    return true;
}

} // namespace shp
