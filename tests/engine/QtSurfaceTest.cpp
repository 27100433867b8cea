// The page on the Qt surface: pixels of a painted image.
#include "QtSurface.h"
#include "HelpEngine.h"
#include "SymbolEncoding.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace shp;

namespace {

constexpr QRgb kPage = qRgb(255, 255, 215);

// A page painted onto an image; the image shows the page from (0, originY).
class QtPage
{
public:
    THelpEngine Engine;
    TQtSurface Surface;
    QImage Image;

    QImage &Paint(const std::string &text, int width = 300, int height = 120, TCoord originY = 0)
    {
        Engine.SetTopicText(text);
        Image = QImage(width, height, QImage::Format_RGB32);
        Image.fill(Qt::black);
        QPainter painter(&Image);
        Surface.Begin(&painter, 0, originY, TRect { 0, originY, width, originY + height });
        Engine.PaintPage(Surface, width, height);
        Surface.End();
        return Image;
    }

    void Toggle(int index)
    {
        QPainter painter(&Image);
        Surface.Begin(&painter, 0, 0, TRect { 0, 0, Image.width(), Image.height() });
        Engine.ToggleFocusFrame(Surface, index);
        Surface.End();
    }
};

// Pixels in the rectangle that are not the page colour.
int Ink(const QImage &image, const QRect &r)
{
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += image.pixel(x, y) != kPage;
    return count;
}

TEST(QtPagePixels, EmptyPageIsThePageColourEverywhere)
{
    QtPage page;
    const QImage &image = page.Paint("", 60, 40);
    EXPECT_EQ(Ink(image, image.rect()), 0);
    EXPECT_EQ(image.pixel(0, 0), kPage);
    EXPECT_EQ(image.pixel(59, 39), kPage);
}

TEST(QtPagePixels, CheckMarkIsDrawnInTheCurrentColour)
{
    QtPage page;
    const QImage &image = page.Paint("\\6\\c");
    THookBitmap hook;
    for (int py = 0; py < 11; ++py)
        for (int px = 0; px < 11; ++px)
            EXPECT_EQ(image.pixel(5 + px, 5 + py), hook.IsBlack(px, py) ? qRgb(255, 0, 0) : kPage)
                << px << "," << py;
}

// Whether the image is only an enlargement of a half-size one: every 2 x 2
// block of one colour.
bool PixelDoubled(const QImage &image)
{
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c
                || image.pixel(x + 1, y + 1) != c)
                return false;
        }
    return true;
}

// A page painted with a painter that scales by `scale` (a zoomed page), or
// onto an image of that device pixel ratio; width and height are page pixels.
QImage PaintScaled(
    const std::string &text, double scale, bool deviceRatio, int width = 100, int height = 40)
{
    THelpEngine engine;
    TQtSurface surface;
    engine.SetTopicText(text);
    QImage image(
        static_cast<int>(width * scale), static_cast<int>(height * scale), QImage::Format_RGB32);
    image.fill(Qt::black);
    if (deviceRatio)
        image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    if (!deviceRatio)
        painter.scale(scale, scale);
    surface.Begin(&painter, 0, 0, TRect { 0, 0, width, height });
    engine.PaintPage(surface, width, height);
    surface.End();
    return image;
}

struct ScaleCase
{
    const char *name;
    const char *text;
    double scale;
    bool deviceRatio;
};

const ScaleCase kScaleCases[] = {
    { "check_mark_zoomed_200", "\\6\\c", 2.0, false },
    { "check_mark_on_dense_screen", "\\6\\c", 2.0, true },
    { "text_zoomed_200", "Wg", 2.0, false },
    { "text_on_dense_screen", "Wg", 2.0, true },
    { "check_mark_zoomed_300", "\\6\\c", 3.0, false },
};

TEST(QtPageScaled, InkIsDrawnAtTheDeviceResolutionNotEnlarged)
{
    for (const ScaleCase &c : kScaleCases) {
        const QImage image = PaintScaled(c.text, c.scale, c.deviceRatio);
        const QImage plain = PaintScaled(c.text, 1.0, false);
        // As much ink as the plain page, scaled (within a quarter) ...
        int ink = 0;
        int plainInk = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != kPage;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                plainInk += plain.pixel(x, y) != kPage;
        const double expected = plainInk * c.scale * c.scale;
        EXPECT_GT(ink, 0.75 * expected) << c.name;
        EXPECT_LT(ink, 1.25 * expected) << c.name;
        // ... in the same place, and not as blocks of enlarged pixels.
        EXPECT_EQ(image.pixel(0, 0), kPage) << c.name;
        EXPECT_FALSE(PixelDoubled(image)) << c.name;
    }
}

TEST(QtPageScaled, CheckMarkKeepsItsShapeWhenZoomed)
{
    // Every device pixel in the middle of a black pixel of the mark is
    // inked, every one in the middle of a white pixel far from it is not.
    const QImage image = PaintScaled("\\6\\c", 4.0, false);
    THookBitmap hook;
    for (int py = 0; py < 11; ++py)
        for (int px = 0; px < 11; ++px) {
            bool nearInk = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    nearInk = nearInk || hook.IsBlack(px + dx, py + dy);
            const QRgb centre = image.pixel((5 + px) * 4 + 2, (5 + py) * 4 + 2);
            if (hook.IsBlack(px, py)) {
                EXPECT_NE(centre, kPage) << px << "," << py;
            } else if (!nearInk) {
                EXPECT_EQ(centre, kPage) << px << "," << py;
            }
        }
}

TEST(QtPagePixels, FrameIsTwoPixelsThickInsideItsRectangle)
{
    QtPage page;
    const QImage &image = page.Paint("\\T0202\\-\\=\\,\\,\\,\\,\\t");
    const QRgb black = qRgb(0, 0, 0);
    // The frame runs from (5, 5) to (25, 25), right and bottom exclusive.
    for (int d : { 5, 6, 23, 24 }) {
        EXPECT_EQ(image.pixel(d, 10), black) << d;
        EXPECT_EQ(image.pixel(10, d), black) << d;
    }
    for (int d : { 4, 25 }) {
        EXPECT_EQ(image.pixel(d, 10), kPage) << d;
        EXPECT_EQ(image.pixel(10, d), kPage) << d;
    }
    EXPECT_EQ(image.pixel(7, 8), kPage);
    // The grid lines through the middle, one pixel wide.
    EXPECT_EQ(image.pixel(15, 8), black);
    EXPECT_EQ(image.pixel(14, 8), kPage);
    EXPECT_EQ(image.pixel(8, 15), black);
    EXPECT_EQ(image.pixel(8, 16), kPage);
}

TEST(QtPagePixels, LineAfterAFramedTableLooksLikeAfterAnUnframedOne)
{
    // "XY" is drawn over "cd": its cells cover what lies below them.
    QtPage framed;
    QtPage plain;
    const QImage &a = framed.Paint("\\T0101\\=a\\t\\\\ab\\Scdefgh\\dXY", 500, 80);
    const QImage &b = plain.Paint("\\T0101a\\t\\\\ab\\Scdefgh\\dXY", 500, 80);
    int frameBottom = 0; // below the frame's left edge
    for (int y = 0; y < a.height(); ++y)
        if (a.pixel(5, y) == qRgb(0, 0, 0))
            frameBottom = y + 1;
    ASSERT_GT(frameBottom, 10);
    // The frame makes the table a little taller: the line after it is
    // compared wherever it matches best.
    ASSERT_GT(Ink(b, QRect(0, frameBottom, b.width(), b.height() - frameBottom)), 40);
    int best = -1;
    for (int dy = 0; dy <= 8; ++dy) {
        int differ = 0;
        for (int y = frameBottom; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differ += a.pixel(x, y) != b.pixel(x, y - dy);
        if (best < 0 || differ < best)
            best = differ;
    }
    EXPECT_EQ(best, 0);
}

TEST(QtPagePixels, SymbolFaceShowsGreekLetters)
{
    EXPECT_EQ(SymbolToUnicode('a'), U'\u03B1');
    EXPECT_EQ(SymbolToUnicode('p'), U'\u03C0');
    EXPECT_EQ(SymbolToUnicode(0xA3), U'\u2264');
    EXPECT_EQ(SymbolToUnicode(0xB3), U'\u2265');
    EXPECT_EQ(SymbolToUnicode(0xB9), U'\u2260');
    EXPECT_EQ(SymbolToUnicode(0xD6), U'\u221A');

    // The symbol bytes look like Greek drawn by Qt itself, not like Latin.
    QtPage page;
    const QImage symbol = page.Paint("\\Yabgdp", 200, 30);
    QImage greek(200, 30, QImage::Format_RGB32);
    QImage latin(200, 30, QImage::Format_RGB32);
    for (auto [image, text, family] :
        { std::tuple { &greek, QString::fromUtf8("αβγδπ"), "DejaVu Sans" },
            std::tuple { &latin, QString("abgdp"), "Liberation Sans" } }) {
        image->fill(kPage);
        QPainter painter(image);
        QFont font(family);
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(5, 5 + QFontMetrics(font).ascent()), text);
    }
    auto difference = [](const QImage &a, const QImage &b) {
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                count += (a.pixel(x, y) == kPage) != (b.pixel(x, y) == kPage);
        return count;
    };
    EXPECT_GT(Ink(symbol, symbol.rect()), 40);
    EXPECT_LT(difference(symbol, greek) * 3, difference(symbol, latin));
}

TEST(QtPagePixels, FocusFrameDrawnTwiceLeavesThePageAsItWas)
{
    QtPage page;
    page.Paint("see \\Ax|\\Ulink\\u\\a");
    const QImage before = page.Image;
    page.Toggle(0);
    EXPECT_NE(page.Image, before);
    const TRect area = page.Engine.Page().Anchors[0].Area;
    EXPECT_NE(page.Image.pixel(area.Left, area.Top), before.pixel(area.Left, area.Top));
    page.Toggle(0);
    EXPECT_EQ(page.Image, before);
}

TEST(QtPagePixels, FarDownATallPageIsDrawnToo)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "\\H\\H\\H\\H\\H";
    text += "x"; // 20,010 points: drawn at 1,000 points
    for (int i = 0; i < 12000; ++i) // about 1,500 pixels each
        text += "\\\\x";
    QtPage page;
    page.Paint(text, 300, 120);
    const TCoord height = page.Engine.PageHeight();
    ASSERT_GT(height, TCoord(1) << 24);
    const QImage &image = page.Paint(text, 300, 1400, height - 1500);
    EXPECT_GT(Ink(image, image.rect()), 1000);
}

TEST(QtSurfaceMetrics, SoftHyphenAndControlsMeasureAsTheyDraw)
{
    TQtSurface surface;
    EXPECT_EQ(surface.TextWidth("\xAD"), surface.TextWidth("-"));
    EXPECT_GT(surface.TextWidth("-"), 0);
    EXPECT_EQ(surface.TextWidth(std::string("\x01\x09\x7F\x81\x9D", 5)), 0);
    EXPECT_EQ(surface.TextWidth(""), 0);
    EXPECT_EQ(surface.TextHeight(""), 0);

    QtPage page;
    const QImage &image = page.Paint("\xAD", 40, 30);
    EXPECT_GT(Ink(image, image.rect()), 0);
}

TEST(QtSurfaceMetrics, SizesOutsideWhatCanBeDrawnAreClampedForDrawingOnly)
{
    TQtSurface surface;
    surface.SetFontSize(1000);
    const TCoord largest = surface.TextHeight("x");
    surface.SetFontSize(50010);
    EXPECT_EQ(surface.FontSize(), 50010);
    EXPECT_EQ(surface.TextHeight("x"), largest);
    surface.SetFontSize(1);
    const TCoord smallest = surface.TextHeight("x");
    surface.SetFontSize(-3990);
    EXPECT_EQ(surface.FontSize(), -3990);
    EXPECT_EQ(surface.TextHeight("x"), smallest);
    EXPECT_GT(largest, 1000);
    surface.SetFontSize(10);
    EXPECT_EQ(surface.TextHeight("x") > 12 && surface.TextHeight("x") < 18, true);
}

TEST(QtSurfaceMetrics, WithoutAPainterThePageIsLaidOutButNotDrawn)
{
    THelpEngine engine;
    TQtSurface surface;
    EXPECT_EQ(surface.ClipRect(), TRect {});
    engine.SetTopicText("a \\Ax|link\\a");
    engine.PaintPage(surface, 300, 0);
    EXPECT_EQ(engine.Page().Anchors.size(), 1u);
    EXPECT_GT(engine.PageHeight(), 25);
}

} // namespace
