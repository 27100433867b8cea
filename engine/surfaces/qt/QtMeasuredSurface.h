#pragma once

#include "StatefulSurface.h"

#include <memory>

namespace shp {

class TQtFontCache;
struct TQtFont;

// A surface that measures text with the screen's Qt fonts (QtFonts.h), so
// that the screen and paper break a topic into the same lines; what it draws
// is the surface's own.
class TQtMeasuredSurface : public TStatefulSurface
{
public:
    ~TQtMeasuredSurface() override;

    TCoord TextWidth(std::string_view s) final;
    TCoord TextAdvance(std::string_view s) final;
    TCoord TextHeight(std::string_view s) final;

protected:
    TQtMeasuredSurface();

    // The metrics of the current font, made on first use. A change of face,
    // size, bold or italic makes it be looked up again; underline does not
    // change the font.
    const TQtFont &Font();
    void StateChanged(const TDrawState &before) override;

private:
    std::unique_ptr<TQtFontCache> m_fonts;
    const TQtFont *m_font = nullptr; // the current font, made on first use
};

} // namespace shp
