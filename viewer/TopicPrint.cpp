/*
 * Prints a topic by laying it out in an engine of its own, cutting the layout into vertical bands
 * and painting one band on each printer page. Layout works in units of 1/96 inch, and the
 * painter's scale turns them into device pixels.
 */
#include "TopicPrint.h"

#include "HelpEngine.h"
#include "PagedSurface.h"
#include "QtSurface.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace shp {

int PrintTopic(QPrinter &printer, const THelpEngine &look, const std::string &markup)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    // The painter's origin is the printable area's top-left corner.
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    // At 600 dpi the scale is 6.25, so a printable width of 4800 device pixels gives a page width
    // of 768.
    const double scale = std::max(1, printer.resolution()) / 96.0;
    const int pageWidth = std::max(1, static_cast<int>(printable.width() / scale));
    const TCoord bandHeight = std::max<TCoord>(1, static_cast<TCoord>(printable.height() / scale));

    THelpEngine engine;
    TPageColors colors = engine.Colors();
    colors.Text = look.Colors().Text;
    colors.Link = look.Colors().Link;
    colors.Page = 0xFFFFFF; // the paper's own colour
    engine.SetColors(colors);
    engine.SetBaseFontSize(look.BaseFontSize());
    engine.SetTopicText(markup);
    TQtSurface surface;
    TPagedSurface paged(surface, pageWidth);
    const std::vector<TSpan> bands = BandsOfTopic(engine, paged, pageWidth, bandHeight);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // A QPrinter document starts with its first page, so newPage is needed only from the
        // second band on.
        if (i > 0 && !printer.newPage())
            break;
        painter.save();
        painter.scale(scale, scale);
        surface.Begin(&painter, 0, 0,
            TRect { 0, 0, pageWidth, std::max<TCoord>(1, bands[i].Bottom - bands[i].Top) });
        paged.DrawBand(bands[i].Top, bands[i].Bottom);
        engine.PaintPage(paged, pageWidth, 0);
        surface.End();
        painter.restore();
    }
    painter.end();
    return static_cast<int>(bands.size());
}

} // namespace shp
