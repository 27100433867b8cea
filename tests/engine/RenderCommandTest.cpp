// shptool render, called in-process, and the example help file.
#include "../format/TempDir.h"
#include "../tools/CommandRun.h"
#include "EngineFixture.h"
#include "PageGeometry.h"
#include "PageZoom.h"
#include "PngRows.h"
#include "QtSurface.h"
#include "TopicLookup.h"
#include "TopicTable.h"
#include "UserError.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>

using namespace shp;

namespace {

// Runs the command in this process and returns its exit status with the captured out and err
// texts, which the tests below read as r.status, r.out and r.err.
CommandRun Render(std::vector<std::string> args)
{
    return RunCommand(RenderCommand, std::move(args));
}

class RenderCommandTest : public ::testing::Test
{
protected:
    // Must stay above helpFile: members are initialised in the order they are declared, and
    // helpFile asks dir for its path.
    TempDir dir;
    std::string helpFile = dir.File("T.SHP");

    void SetUp() override
    {
        // The file holds the topic name in a single-byte encoding (C4 is Ä), while the command
        // line and the output use UTF-8. The hex escapes end where they should only because the R
        // after them is no hex digit.
        TempDir::Write(helpFile, "CONTENTS=see \\A\xC4RGER|\\Utopic\\u\\a\r\n\xC4RGER=\"x\"\r\n");
    }
};

TEST_F(RenderCommandTest, PrintsHotAreasAndPageHeightAndWritesTheImage)
{
    const std::string png = dir.File("page.png");
    const CommandRun r
        = Render({ helpFile, "contents", "--anchors", "--png", png, "--width", "300" });
    ASSERT_EQ(r.status, 0) << r.err;
    // One line per hot area, the target in UTF-8, then the page height,
    // which is also the image's height.
    const auto heightAt = r.out.find("\nheight\t");
    // The leading newline in the search string means that at least one line has to stand before
    // the height line.
    ASSERT_NE(heightAt, std::string::npos) << r.out;
    // Six bytes: Ä takes two in UTF-8, RGER four.
    EXPECT_EQ(r.out.substr(0, 6), "\xC3\x84RGER");
    // A hot-area line is the target and four numbers, each after a tab, so four tabs before the
    // height line mean exactly one hot area.
    EXPECT_EQ(std::count(r.out.begin(), r.out.begin() + heightAt, '\t'), 4);
    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 300);
    // Skips the 8 characters of "\nheight\t". The comparison runs to the end of the output, so
    // nothing may follow the height line.
    EXPECT_EQ(r.out.substr(heightAt + 8), std::to_string(image.height()) + "\n");
    // The bottom right pixel has the page colour, so the page background reaches the last row and
    // column of the image.
    EXPECT_EQ(image.pixel(299, image.height() - 1), qRgb(255, 255, 215));
}

TEST_F(RenderCommandTest, DefaultWidthIsTheViewersAndHeightCanBeGiven)
{
    const std::string png = dir.File("page.png");
    // The topic is asked for in UTF-8 and lower case (C3 A4 is ä), whereas the file has it as the
    // single byte C4 in upper case.
    ASSERT_EQ(Render({ helpFile, "\xC3\xA4rger", "--png", png, "--height", "77" }).status, 0);
    const QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.width(), kInitialPageWidth);
    EXPECT_EQ(image.height(), 77);
}

// The hot-area lines of a render, without the height line.
std::vector<std::vector<long long>> Areas(const std::string &out)
{
    std::vector<std::vector<long long>> areas;
    std::size_t at = 0;
    // Stops at the height line or at the end of the output. Each line has to end in a newline,
    // since the next one is taken to start at end + 1.
    while (at < out.size() && out.compare(at, 7, "height\t") != 0) {
        const std::size_t end = out.find('\n', at);
        std::vector<long long> numbers;
        std::size_t tab = out.find('\t', at);
        // A tab found beyond end belongs to a later line, and npos, when no tab is left, is larger
        // than any position; both finish the line. The target is skipped because numbers are read
        // only after a tab.
        while (tab < end) {
            // The substring runs to the end of the whole output, but stoll stops at the first
            // character that is no digit, here the next tab or the newline.
            numbers.push_back(std::stoll(out.substr(tab + 1)));
            tab = out.find('\t', tab + 1);
        }
        areas.push_back(numbers);
        at = end + 1;
    }
    return areas;
}

TEST_F(RenderCommandTest, ZoomLaysOutForTheScaledWidthAndScalesHotAreasAndHeight)
{
    // Long enough to wrap differently at 150 and at 300 pixels.
    TempDir::Write(helpFile,
        "CONTENTS=one two three four five six seven eight nine ten \\AA|\\Ulink\\u\\a "
        "eleven twelve thirteen fourteen fifteen sixteen\r\nA=a\r\n");
    const std::string png = dir.File("zoomed.png");
    // Three spellings of the same factor. A 300 pixel image at factor 2 shows a page laid out 150
    // wide, so its lines break as in the plain render at 150 and each coordinate is exactly
    // doubled.
    for (const char *factor : { "2", "200%", "2.0" }) {
        const CommandRun plain = Render({ helpFile, "CONTENTS", "--anchors", "--width", "150" });
        const CommandRun zoomed = Render({ helpFile, "CONTENTS", "--anchors", "--width", "300",
            "--zoom", factor, "--png", png });
        ASSERT_EQ(zoomed.status, 0) << zoomed.err;
        const auto plainAreas = Areas(plain.out);
        const auto zoomedAreas = Areas(zoomed.out);
        ASSERT_EQ(plainAreas.size(), 1u) << plain.out;
        ASSERT_EQ(zoomedAreas.size(), 1u) << zoomed.out;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(zoomedAreas[0][i], 2 * plainAreas[0][i]) << factor << " " << i;
        // The 7 skipped characters are "height\t"; stoll ends at the newline.
        const long long plainHeight = std::stoll(plain.out.substr(plain.out.find("height\t") + 7));
        const long long height = std::stoll(zoomed.out.substr(zoomed.out.find("height\t") + 7));
        EXPECT_EQ(height, 2 * plainHeight) << factor;
        const QImage image(QString::fromStdString(png));
        EXPECT_EQ(image.width(), 300);
        EXPECT_EQ(image.height(), height);
    }
    // Laid out at 300 pixels unzoomed, the text wraps elsewhere: the link
    // stands on another line.
    const CommandRun wide = Render({ helpFile, "CONTENTS", "--anchors", "--width", "300" });
    const CommandRun half = Render({ helpFile, "CONTENTS", "--anchors", "--width", "150" });
    // Index 1 is the top of the hot area. If it were the same at both widths, the text would be
    // too short to wrap differently, and the comparisons above could not tell a layout at 150 from
    // one at 300.
    EXPECT_NE(Areas(wide.out)[0][1], Areas(half.out)[0][1]);
}

TEST_F(RenderCommandTest, MissingTopicShowsTheNotFoundPage)
{
    // An unknown topic is no error: the status is 0 and the height line comes first.
    const CommandRun r = Render({ helpFile, "NOPE", "--anchors" });
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, 7), "height\t"); // no hot areas
}

TEST_F(RenderCommandTest, BadArgumentsAndFilesFailWithAMessage)
{
    // One bad call: its arguments, the exit status (2 for a wrong command line, 1 for a file that
    // cannot be used) and a piece of the text expected on the error output.
    struct Bad
    {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Topic A is not in the help file, but an unknown topic alone gives status 0, so each failure
    // comes from the argument under test. Some values lie just past a limit (100001 for the
    // height, 32768 for the width), others have characters left over after the number (12px,
    // 20%x). "./T.SHP" names the help file by a differently spelled path, so comparing the strings
    // would not reveal that source and target are the same.
    const Bad cases[] = {
        { {}, 2, "HILFEDATEI und THEMA werden gebraucht" },
        { { helpFile }, 2, "HILFEDATEI und THEMA werden gebraucht" },
        { { helpFile, "A", "B" }, 2, "zu viele Argumente" },
        { { helpFile, "A", "--width" }, 2, "--width braucht eine ganze Zahl" },
        { { helpFile, "A", "--width", "0" }, 2, "--width braucht eine ganze Zahl" },
        { { helpFile, "A", "--height", "12px" }, 2, "--height braucht eine ganze Zahl" },
        { { helpFile, "A", "--png" }, 2, "--png braucht einen Dateinamen" },
        { { helpFile, "A", "--colour" }, 2, "unbekannte Option '--colour'" },
        { { helpFile, "A", "--zoom" }, 2, "--zoom braucht einen Faktor" },
        { { helpFile, "A", "--zoom", "4.5" }, 2, "--zoom braucht einen Faktor" },
        { { helpFile, "A", "--zoom", "0.4" }, 2, "--zoom braucht einen Faktor" },
        { { helpFile, "A", "--zoom", "20%x" }, 2, "--zoom braucht einen Faktor" },
        { { helpFile, "A", "--zoom", "-2" }, 2, "--zoom braucht einen Faktor" },
        { { dir.File("missing.SHP"), "A" }, 1,
            "Datei " + dir.File("missing.SHP") + " kann nicht geöffnet werden" },
        { { helpFile, "A", "--png", dir.File("no/such/folder.png") }, 1,
            "Datei " + dir.File("no/such/folder.png") + " kann nicht erstellt werden" },
        { { helpFile, "A", "--png", dir.File("./T.SHP") }, 1,
            "Quelldatei und Zieldatei sind dieselbe Datei." },
        { { helpFile, "A", "--height", "100001" }, 2,
            "--height braucht eine ganze Zahl von Pixeln, mindestens 1 und höchstens 100000" },
        { { helpFile, "A", "--width", "32768" }, 2,
            "--width braucht eine ganze Zahl von Pixeln, mindestens 1 und höchstens 32767" },
    };
    for (const Bad &bad : cases) {
        const CommandRun r = Render(bad.args);
        EXPECT_EQ(r.status, bad.status) << bad.message;
        EXPECT_NE(r.err.find(bad.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << bad.message;
    }
    // The help file refused as the image's target is untouched.
    EXPECT_EQ(TempDir::Read(helpFile).substr(0, 9), "CONTENTS=");
}

TEST_F(RenderCommandTest, ImageGoesToStandardOutputForADash)
{
    // Neither hot areas nor hits are asked for; the output has to start directly with the eight
    // bytes of the PNG signature, with no text line before them.
    const CommandRun r = Render({ helpFile, "contents", "--png", "-" });
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.out.size(), 8u);
    EXPECT_EQ(r.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
    QImage image;
    EXPECT_TRUE(image.loadFromData(
        reinterpret_cast<const uchar *>(r.out.data()), static_cast<int>(r.out.size()), "PNG"));
    EXPECT_EQ(image.width(), kInitialPageWidth);
}

// The image of a page taller than many bands of rows is the whole page drawn
// at once: the same pixels, at every zoom, with marked words, and with a
// client area taller than the page.
TEST_F(RenderCommandTest, ATallPageIsTheWholePageDrawnAtOnce)
{
    TopicTable example;
    example.LoadFile(SHP_SOURCE_DIR "/examples/KIWI8.SHP", shp::Env::Default());
    std::string text;
    // Strings the example's topics together, starting again at the first after the last, until the
    // text has at least 20000 bytes. The check comes before each addition, so the last topic is
    // added whole.
    for (int i = 0; text.size() < 20000; i = (i + 1) % example.LineCount())
        text += (text.empty() ? "" : "\\\\") + PageTextOf(example, example.NameAt(i));
    TempDir::Write(helpFile, "TALL=" + text + "\r\n");
    struct Case
    {
        // Width and height are in image pixels, after zooming; the layout below converts them to
        // page units.
        int width;
        int zoom; // percent
        const char *find;
        int height; // 0: the page's
    };
    const Case cases[] = {
        { 300, 100, "", 0 },
        { 400, 130, "", 0 },
        { 200, 75, "akku lda", 0 },
        { 400, 250, "", 0 },
        { 600, 100, "", 12000 },
    };
    for (const Case &c : cases) {
        const std::string png = dir.File("tall.png");
        std::vector<std::string> args = { helpFile, "TALL", "--png", png, "--width",
            std::to_string(c.width), "--zoom", std::to_string(c.zoom) + "%", "--find", c.find };
        // Without the option the command takes the page's own height, which the reference image
        // below has to work out for itself.
        if (c.height) {
            args.push_back("--height");
            args.push_back(std::to_string(c.height));
        }
        const CommandRun r = Render(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Both images need the same 32-bit format, or comparing their rows byte by byte would mean
        // nothing.
        const QImage written
            = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);

        // The reference: the same text given straight to an engine and drawn in a single pass,
        // without the command.
        THelpEngine engine;
        engine.SetTopicText(text);
        engine.SetMarkedWords(c.find);
        TQtSurface surface;
        // The layout width is in page units: an image 400 wide at 250% shows a page 160 wide.
        const int pageWidth = static_cast<int>(PageZoom::ToPage(c.width, c.zoom));
        const TCoord client = PageZoom::ToPage(c.height, c.zoom);
        // This first pass runs before the surface has a painter. It is needed because PageHeight()
        // must be known before the image can be created.
        engine.PaintPage(surface, pageWidth, client);
        // A given height is used as it stands; the page's own height is scaled to the screen and
        // capped at 32767.
        const int height = c.height ? c.height
                                    : static_cast<int>(std::min<TCoord>(
                                        32767, PageZoom::ToScreen(engine.PageHeight(), c.zoom)));
        ASSERT_GT(height, 2000) << "taller than many bands";
        QImage whole(c.width, height, QImage::Format_RGB32);
        // A new QImage has undefined contents, so it is filled before anything is drawn on it.
        whole.fill(Qt::white);
        {
            // The enclosing block ends the painter before the pixels of the image are compared.
            QPainter painter(&whole);
            painter.scale(c.zoom / 100.0, c.zoom / 100.0);
            // The last pixel is converted and 1 added, which puts the right and bottom edges one
            // past it: for a width of 300 at 100%, 299 + 1 = 300.
            surface.Begin(&painter, 0, 0,
                TRect { 0, 0, PageZoom::ToPage(c.width - 1, c.zoom) + 1,
                    PageZoom::ToPage(height - 1, c.zoom) + 1 });
            engine.PaintPage(surface, pageWidth, client);
            surface.End();
        }
        // The row comparison reads both images with the width and height of the case, so different
        // sizes have to stop the test here.
        ASSERT_EQ(written.size(), whole.size()) << c.zoom;
        // Stays -1 while the rows agree. The search ends at the first row that differs, which
        // gives one failure with a row number instead of thousands.
        int firstRow = -1;
        for (int y = 0; y < height && firstRow < 0; ++y)
            if (std::memcmp(written.constScanLine(y), whole.constScanLine(y),
                    static_cast<std::size_t>(c.width) * 4)
                != 0)
                firstRow = y;
        EXPECT_EQ(firstRow, -1) << "width " << c.width << ", zoom " << c.zoom << "%";
    }
}

TEST(PngRowsTest, RowsComeOutAsGivenAndTheirNumberIsChecked)
{
    // The third pixel has alpha 0. Rows are taken as opaque, so it has to come back as FF000000,
    // which is why the check below sets the top byte.
    const std::uint32_t rows[2][3]
        = { { 0xFF102030, 0xFFFFFFFF, 0x00000000 }, { 0xFFABCDEF, 0xFF000001, 0xFF7F8081 } };
    std::string bytes;
    {
        TPngRows png(3, 2, "x.png");
        for (const auto &row : rows) {
            png.AddRow(row);
            // What is pending is collected after each row and then dropped; left in place, it
            // would be appended a second time with the next row.
            bytes += png.Pending();
            png.TakePending();
        }
        // Finishing produces the end of the stream, so the pending bytes are fetched once more
        // afterwards.
        png.Finish();
        bytes += png.Pending();
    }
    QImage image;
    ASSERT_TRUE(image.loadFromData(
        reinterpret_cast<const uchar *>(bytes.data()), static_cast<int>(bytes.size()), "PNG"));
    ASSERT_EQ(image.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y), rows[y][x] | 0xFF000000u) << x << "," << y;
    // 96 / 0.0254 m is 3779.5, rounded to 3780.
    EXPECT_EQ(image.dotsPerMeterX(), 3780); // 96 pixels per inch
    EXPECT_EQ(image.dotsPerMeterY(), 3780);

    const std::string message
        = "Stream-Write-Fehler: x.png (das Bild kann nicht als PNG kodiert werden)";
    // Two rows announced, one given: the lack shows only in Finish(). The message carries the name
    // passed to the constructor.
    TPngRows tooFew(3, 2, "x.png");
    tooFew.AddRow(rows[0]);
    try {
        tooFew.Finish();
        ADD_FAILURE() << "a row short";
    } catch (const UserError &e) {
        EXPECT_EQ(e.what(), message);
    }
    // One row announced: the second is refused by AddRow() itself, without waiting for Finish().
    TPngRows tooMany(3, 1, "x.png");
    tooMany.AddRow(rows[0]);
    EXPECT_THROW(tooMany.AddRow(rows[1]), UserError);
}

// --- the example help file --------------------------------------------------------

TEST(ExampleHelpFile, EveryLinkLeadsToATopicAndEveryTopicPaints)
{
    TopicTable topics;
    topics.LoadFile(SHP_SOURCE_DIR "/examples/KIWI8.SHP", shp::Env::Default());
    // Keeps the loop below from passing on an empty or nearly empty table.
    ASSERT_GE(topics.LineCount(), 30);
    ASSERT_GE(topics.FindName("CONTENTS"), 0);
    int links = 0;
    for (int i = 0; i < topics.LineCount(); ++i) {
        bool found = false;
        // A fresh page for each topic, so no engine state carries over from the one before.
        EnginePage page;
        page.Paint(PageTextOf(topics, topics.NameAt(i), &found), kInitialPageWidth);
        EXPECT_TRUE(found) << topics.NameAt(i);
        // The anchors are read after Paint(), which lays out the page they belong to.
        for (const TAnchor &a : page.Engine.Page().Anchors) {
            EXPECT_GE(topics.FindName(a.Target), 0) << topics.NameAt(i) << " -> " << a.Target;
            ++links;
        }
    }
    // Proves that the check of the targets really ran on many links.
    EXPECT_GT(links, 100);
}

} // namespace

TEST_F(RenderCommandTest, FindMarksTheWordsBehindTheGlyphs)
{
    const std::string png = dir.File("page.png");
    // The word occurs once plain and once bold, in lower case, while the search is for MOV: both
    // have to be found.
    TempDir::Write(helpFile, "T=one mov two \\Bmov\\b three\r\n");
    const CommandRun r = Render({ helpFile, "T", "--find", "MOV", "--hits", "--png", png });
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::array<long long, 4>> hits;
    std::istringstream lines(r.out);
    std::string word;
    // The word that ends the loop stays in word, so the check below can tell that the hits are
    // followed by the height line.
    while (lines >> word && word == "hit") {
        std::array<long long, 4> h {};
        lines >> h[0] >> h[1] >> h[2] >> h[3];
        hits.push_back(h);
    }
    ASSERT_EQ(hits.size(), 2u) << r.out;
    EXPECT_EQ(word, "height");
    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    // Inside each hit the highlight shows around the glyphs; just left of it
    // the page colour.
    for (const auto &h : hits) {
        int marked = 0;
        for (long long y = h[1]; y < h[3]; ++y)
            for (long long x = h[0]; x < h[2]; ++x)
                marked += image.pixel(static_cast<int>(x), static_cast<int>(y))
                    == qRgb(0xFF, 0xC0, 0x4D);
        // The glyphs cover part of the highlight, so only more than a third of the area has to
        // show its colour: for a hit of 15 by 12 pixels, more than 60 of 180.
        EXPECT_GT(marked, (h[2] - h[0]) * (h[3] - h[1]) / 3);
        // Both hits have text to their left, so the column before them lies inside the image.
        EXPECT_EQ(
            image.pixel(static_cast<int>(h[0] - 1), static_cast<int>(h[1])), qRgb(255, 255, 215));
    }
}
