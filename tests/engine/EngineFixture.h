#pragma once

#include "HelpEngine.h"
#include "RecordingSurface.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// A page on the recording surface: paint markup, then read what was drawn.
// Metrics of the surface at 10 points: 5 pixels a character (6 bold), 13 a
// line; paragraphs start at x 5, y 5 and wrap at page width - 5.
class EnginePage
{
public:
    shp::THelpEngine Engine;
    shp::TRecordingSurface Surface;

    // Paints the markup as the whole page; forgets what was drawn before.
    void Paint(std::string_view text, int pageWidth = 400, shp::TCoord clientHeight = 0)
    {
        Surface.ClearOps();
        Engine.SetTopicText(std::string(text));
        Engine.PaintPage(Surface, pageWidth, clientHeight);
    }

    // Text drawn, one "x,y:text" per call.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto &op : Surface.Ops())
            if (op.Kind == shp::TRecordingSurface::TOpKind::Text)
                out.push_back(std::to_string(op.X1) + "," + std::to_string(op.Y1) + ":" + op.Text);
        return out;
    }

    // The drawing calls of one kind, as TOp::ToString lines.
    std::vector<std::string> Ops(shp::TRecordingSurface::TOpKind kind) const
    {
        std::vector<std::string> out;
        for (const auto &op : Surface.Ops())
            if (op.Kind == kind)
                out.push_back(op.ToString());
        return out;
    }

    // Hot areas, one "target left,top,right,bottom" each.
    std::vector<std::string> Anchors() const { return AnchorLines(Engine.Page().Anchors); }

    static std::vector<std::string> AnchorLines(const std::vector<shp::TAnchor> &anchors)
    {
        std::vector<std::string> out;
        for (const shp::TAnchor &a : anchors)
            out.push_back(a.Target + " " + std::to_string(a.Area.Left) + ","
                + std::to_string(a.Area.Top) + "," + std::to_string(a.Area.Right) + ","
                + std::to_string(a.Area.Bottom));
        return out;
    }
};
