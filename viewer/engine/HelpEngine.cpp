#include "HelpEngine.h"

bool THookBitmap::IsBlack(int, int) const { return false; }

void THelpEngine::PaintPage(TDrawSurface &, int, TCoord clientHeight) { m_pageHeight = clientHeight; }

int THelpEngine::AnchorAt(TCoord x, TCoord y) const
{
    for (size_t i = 0; i < Anchors.size(); ++i)
        if (Anchors[i].Area.Contains(x, y))
            return static_cast<int>(i);
    return -1;
}

void THelpEngine::ClearAnchors() { Anchors.clear(); }

void THelpEngine::ToggleFocusFrame(TDrawSurface &, int) { }

void THelpEngine::LayoutParagraph(TDrawSurface &, TCoord, TCoord, std::string_view, TCoord &, TCoord &height, bool)
{
    height = 0;
}

void THelpEngine::LayoutTable(TDrawSurface &, TCoord &, TCoord, std::string_view, TCoord &) { }
