#pragma once

#include "HelpEngine.h"

// The engine with the layout's working state in reach, for the tests that
// call LayoutParagraph and LayoutTable directly rather than through
// PaintPage.
class LayoutProbe : public shp::THelpEngine
{
public:
    using THelpEngine::Anchors;
    using THelpEngine::Indent;
    using THelpEngine::NarrowPage;
};
