#pragma once

#include "StatefulSurface.h"

#include <string>
#include <vector>

namespace shp {

// A surface for tests and fuzzers: fixed, simple metrics and a record of
// every drawing call, so that tests assert exact coordinates. It draws no
// pixel.
//
// Metrics: the size used is FontSize() clamped to 1..1000 points (as on the
// screen); every byte is size / 2 pixels wide (at least 1), one more when
// bold; a line is size + 3 pixels high. So at 10 points a character is 5
// wide (6 bold) and a line 13 high; at 12 points 6 and 15.
class TRecordingSurface : public TStatefulSurface
{
public:
    enum class TOpKind { Text, Rectangle, Line, Pixel, FocusRect };

    // One drawing call with the state it was made in.
    struct TOp
    {
        TOpKind Kind = TOpKind::Text;
        TCoord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0; // Text, Pixel: X1, Y1 only
        std::string Text; // Text: the bytes
        TFontFace Face = TFontFace::SansSerif;
        int Size = 0; // as set, not clamped
        unsigned Style = fsNone;
        TColor Color = 0; // Text: font colour; Pixel: its colour; others: pen colour
        int PenWidth = 1;
        TColor BrushColor = 0;
        bool BrushClear = false;

        // One line, e.g. "text 5,5 sans 10 B #000000 on #FFFFD7 |abc|",
        // "line 10,0-10,15 #000000 w1", "rect 0,0-20,20 #000000 w2 clear",
        // "pixel 3,4 #FF0000", "focus 3,3-22,20".
        std::string ToString() const;
        bool operator==(const TOp &) const = default;
    };

    TRecordingSurface();

    // The operations drawn so far, in order. Calls that lie wholly outside
    // the clip rectangle have no effect and are not recorded.
    const std::vector<TOp> &Ops() const { return m_ops; }
    std::vector<std::string> Log() const; // Ops() as ToString lines
    void ClearOps() { m_ops.clear(); }

    // Uneven metrics: each byte's advance then differs from the plain width
    // by a fraction of a pixel (-0.5 to +0.5, depending on the byte), and a
    // run is as wide as the sum of its advances rounded once. Off by default.
    void SetFractionalAdvances(bool on) { m_fractional = on; }

    // The clip rectangle; by default the whole 64-bit page.
    void SetClipRect(const TRect &clip) { m_clip = clip; }

    TCoord TextWidth(std::string_view s) override;
    TCoord TextAdvance(std::string_view s) override;
    TCoord TextHeight(std::string_view s) override;
    void TextOut(TCoord x, TCoord y, std::string_view s) override;
    void Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2) override;
    void SetPixel(TCoord x, TCoord y, TColor color) override;
    void DrawFocusRect(const TRect &r) override;
    TRect ClipRect() const override { return m_clip; }

protected:
    void DrawLine(TCoord x0, TCoord y0, TCoord x, TCoord y) override;

private:
    int UsedSize() const;
    TOp MakeOp(TOpKind kind) const;
    void Record(TOp op, const TRect &area);

    bool m_fractional = false;
    TRect m_clip { -(TCoord(1) << 60), -(TCoord(1) << 60), TCoord(1) << 60, TCoord(1) << 60 };
    std::vector<TOp> m_ops;
};

} // namespace shp
