#pragma once

#include "DrawSurface.h"

class QPainter;

// The page surface over QPainter. The viewer keeps one for its life, so that
// font, pen and brush persist from one paint to the next.
class TQtSurface : public TDrawSurface
{
public:
    TQtSurface();
    ~TQtSurface() override;
    TQtSurface(const TQtSurface &) = delete;
    TQtSurface &operator=(const TQtSurface &) = delete;

    // Attaches a painter for one paint: the page point (originX, originY) is the
    // painter's (0, 0); clip is in page coordinates. Without an attached painter the
    // surface only measures (drawing does nothing, ClipRect() is empty).
    void Begin(QPainter *painter, TCoord originX, TCoord originY, const TRect &clip);
    void End();

    void SetFontFace(TFontFace face) override;
    TFontFace FontFace() const override;
    void SetFontSize(int points) override;
    int FontSize() const override;
    void SetFontStyle(unsigned style) override;
    unsigned FontStyle() const override;
    void SetFontColor(TColor color) override;
    TColor FontColor() const override;
    TCoord TextWidth(std::string_view s) override;
    TCoord TextHeight(std::string_view s) override;
    void TextOut(TCoord x, TCoord y, std::string_view s) override;
    void SetPen(TColor color, int width) override;
    void SetBrush(TColor color, bool clear) override;
    void Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2) override;
    void MoveTo(TCoord x, TCoord y) override;
    void LineTo(TCoord x, TCoord y) override;
    void SetPixel(TCoord x, TCoord y, TColor color) override;
    void DrawFocusRect(const TRect &r) override;
    TRect ClipRect() const override;

private:
    QPainter *m_painter = nullptr;
    TFontFace m_face = TFontFace::SansSerif;
    int m_size = 10;
    unsigned m_style = fsNone;
    TColor m_color = 0;
    TRect m_clip;
};
