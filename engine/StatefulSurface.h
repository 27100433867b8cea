#pragma once

#include "DrawSurface.h"

namespace shp {

// What every drawing surface keeps: the current font, pen and brush and the
// pen position. A surface built on it only measures and draws: it reads the
// state through State(), learns of a change through StateChanged and draws
// a line through DrawLine.
//
// Pen widths are 1 or 2: a smaller width counts as 1, a larger one as 2.
class TStatefulSurface : public TDrawSurface
{
public:
    void SetFontFace(TFontFace face) final;
    TFontFace FontFace() const final { return m_state.Face; }
    void SetFontSize(int points) final;
    int FontSize() const final { return m_state.Size; }
    void SetFontStyle(unsigned style) final;
    unsigned FontStyle() const final { return m_state.Style; }
    void SetFontColor(TColor color) final;
    TColor FontColor() const final { return m_state.FontColor; }
    void SetPen(TColor color, int width) final;
    void SetBrush(TColor color, bool clear) final;
    void MoveTo(TCoord x, TCoord y) final;
    // Moves the pen to (x, y) and draws the line from where it was.
    void LineTo(TCoord x, TCoord y) final;

protected:
    explicit TStatefulSurface(const TDrawState &initial);

    // Font, pen and brush as they are now.
    const TDrawState &State() const { return m_state; }
    // Called after a setter changed the state (not when it set what was
    // there already), with the state before the change. Does nothing unless
    // overridden.
    virtual void StateChanged(const TDrawState &before);
    // A line in the pen from (x0, y0) to (x, y), the end point not drawn.
    virtual void DrawLine(TCoord x0, TCoord y0, TCoord x, TCoord y) = 0;

private:
    // Applies edit to a copy of the state; when that differs, takes it and
    // calls StateChanged.
    template<class Edit> void Change(Edit &&edit);

    TDrawState m_state;
    TCoord m_penX = 0;
    TCoord m_penY = 0;
};

} // namespace shp
