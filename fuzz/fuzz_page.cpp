// Fuzz target of the page engine, on the deterministic surface: arbitrary
// topic text and page width. Every hot area lies inside the page, the page is
// as tall as its content, and measuring a paragraph gives the height that
// drawing it gives, from the same state. No crash, no hang.
#include "FuzzCheck.h"
#include "HelpEngine.h"
#include "PageLayouter.h"
#include "Paragraphs.h"
#include "RecordingSurface.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace shp;

namespace {

struct FontState
{
    TFontFace face;
    int size;
    unsigned style;
    TColor color;
    TCoord indent;
};

FontState Save(TDrawSurface &s, const TPageLayouter &e)
{
    return { s.FontFace(), s.FontSize(), s.FontStyle(), s.FontColor(), e.Indent };
}

void Restore(TDrawSurface &s, TPageLayouter &e, const FontState &f)
{
    s.SetFontFace(f.face);
    s.SetFontSize(f.size);
    s.SetFontStyle(f.style);
    s.SetFontColor(f.color);
    e.Indent = f.indent;
}

bool SameState(const FontState &a, const FontState &b)
{
    return a.face == b.face && a.size == b.size && a.style == b.style && a.color == b.color
        && a.indent == b.indent;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3 || size > 8192)
        return 0;
    const int pageWidth = 1 + ((data[0] << 8 | data[1]) % 1200);
    const bool fractional = data[2] & 1;
    const std::string text(reinterpret_cast<const char *>(data + 3), size - 3);
    const TCoord clientHeight = 300;

    // The page as the viewer paints it.
    THelpEngine engine;
    TRecordingSurface surface;
    surface.SetFractionalAdvances(fractional);
    engine.SetTopicText(text);
    engine.PaintPage(surface, pageWidth, clientHeight);
    const TCoord pageHeight = engine.PageHeight();
    FUZZ_CHECK(pageHeight >= clientHeight);
    for (const TAnchor &a : engine.Page().Anchors) {
        FUZZ_CHECK(a.Area.Left >= 0 && a.Area.Top >= 0);
        FUZZ_CHECK(a.Area.Left < a.Area.Right && a.Area.Top < a.Area.Bottom);
        FUZZ_CHECK(a.Area.Bottom <= pageHeight);
    }

    // Paragraph by paragraph: measuring agrees with drawing, and the page
    // reaches at least 20 below the content (and fills the visible height).
    TPageLayouter probe(engine.Colors(), pageWidth < 390);
    TRecordingSurface s2;
    s2.SetFractionalAdvances(fractional);
    s2.SetFontFace(TFontFace::SansSerif);
    s2.SetFontSize(engine.BaseFontSize());
    s2.SetFontStyle(fsNone);
    s2.SetFontColor(engine.Colors().Text);
    TCoord y = 5;
    ForEachParagraph(text, [&](std::string_view paragraph) {
        const FontState before = Save(s2, probe);
        const TParagraphSize measured
            = probe.LayoutParagraph(s2, 5, y, paragraph, pageWidth - 10, false);
        const FontState afterMeasuring = Save(s2, probe);
        FUZZ_CHECK(probe.Anchors.empty());
        Restore(s2, probe, before);
        const TParagraphSize drawn
            = probe.LayoutParagraph(s2, 5, y, paragraph, pageWidth - 10, true);
        FUZZ_CHECK(measured.Height == drawn.Height);
        FUZZ_CHECK(measured.Width == drawn.Width);
        FUZZ_CHECK(SameState(afterMeasuring, Save(s2, probe)));
        FUZZ_CHECK(drawn.Height >= 0);
        y += drawn.Height;
        probe.Anchors.clear();
    });
    // (Taller only where a table cell, drawn narrower than it was measured,
    // wraps below its table.)
    FUZZ_CHECK(pageHeight >= std::max(clientHeight, y + 20));
    return 0;
}
