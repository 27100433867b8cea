// shptool render HELPFILE TOPIC [--width PIXELS] [--height PIXELS] [--zoom FACTOR]
//                [--png FILE] [--anchors] [--find WORDS [--hits]]
//
// --png - writes the image to standard output. The image replaces its file
// only once it is whole, and never the help file itself. It is drawn and
// encoded a band of rows at a time, so that a page of any height needs the
// memory of one band; without --png nothing is drawn.
// Paints one topic as the help viewer shows it, with the same engine and
// fonts, onto an image; runs without a display. The default width is the
// page width of the viewer window at its initial size (kInitialPageWidth);
// the default height is the page height: the content's bottom + 20, or
// --height when that is larger. Images are cut at kMaxImageHeight pixels.
// --anchors prints one line per link hot area, "TARGET<TAB>left<TAB>top
// <TAB>right<TAB>bottom" (target in UTF-8), then "height<TAB>N".
// --find marks every occurrence of the words (UTF-8, separated by spaces) on
// the page as the viewer's find bar does; --hits prints one line per marked
// occurrence, "hit<TAB>left<TAB>top<TAB>right<TAB>bottom", after the anchors.
//
// --zoom FACTOR (0.5 to 4, or a percentage such as 150%) draws the page as
// the viewer zoomed by that factor: width and height stay pixels of the
// image, the page is laid out for the width divided by the factor and drawn
// scaled, text at the scaled font size. Hot areas and the height are given
// in pixels of the image.
#include "Commands.h"

#include "CommandLine.h"

#include "AtomicFile.h"
#include "Cp1252.h"
#include "HelpEngine.h"
#include "PageGeometry.h"
#include "PageZoom.h"
#include "PngRows.h"
#include "ProgramStart.h"
#include "QtSurface.h"
#include "SameFile.h"
#include "TopicLookup.h"
#include "TopicTable.h"
#include "UserError.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using namespace shp;

namespace {

constexpr int kMaxImageHeight = 32767;
constexpr int kMaxImageWidth = 32767;
constexpr int kMaxPageHeight = 100000; // a taller client area only adds blank page
constexpr std::size_t kBandBytes = 1 << 20; // the pixels of one band drawn at a time
constexpr int kMaxBandHeight = 256;

struct RenderArgs
{
    std::string helpFile;
    std::string topic;
    int width = kInitialPageWidth;
    std::optional<int> height;
    std::string png;
    bool anchors = false;
    std::string find; // UTF-8 words to mark
    bool hits = false;
    int zoom = PageZoom::Normal; // percent
};

int Fail(const std::string &message, int status)
{
    return CommandLine::Fail("render", kRenderUsage, message, status);
}

// A zoom factor ("2", "1.5") or percentage ("150%") in PageZoom's range,
// as percent; nothing otherwise.
std::optional<int> ParseZoom(const char *text)
{
    std::string s(text);
    const bool percent = !s.empty() && s.back() == '%';
    if (percent)
        s.pop_back();
    if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    char *end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(value))
        return std::nullopt;
    const long rounded = std::lround(percent ? value : value * 100);
    if (rounded < PageZoom::Min || rounded > PageZoom::Max)
        return std::nullopt;
    return static_cast<int>(rounded);
}

// Reads the arguments; returns an error message, empty when they are good.
std::string ParseArgs(int argc, char **argv, RenderArgs &args)
{
    std::size_t positional = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--width" || arg == "--height") {
            const char *v = value();
            const int limit = arg == "--width" ? kMaxImageWidth : kMaxPageHeight;
            const auto pixels = v ? CommandLine::ParseWholeNumber(v, limit) : std::nullopt;
            if (!pixels)
                return arg + " braucht eine ganze Zahl von Pixeln, mindestens 1 und höchstens "
                    + std::to_string(limit);
            if (arg == "--width")
                args.width = *pixels;
            else
                args.height = *pixels;
        } else if (arg == "--png") {
            const char *v = value();
            if (!v || !*v)
                return "--png braucht einen Dateinamen";
            args.png = std::strcmp(v, "-") == 0 ? "/dev/stdout" : v;
        } else if (arg == "--zoom") {
            const char *v = value();
            const auto zoom = v ? ParseZoom(v) : std::nullopt;
            if (!zoom)
                return "--zoom braucht einen Faktor von 0.5 bis 4 (oder 50% bis 400%)";
            args.zoom = *zoom;
        } else if (arg == "--anchors") {
            args.anchors = true;
        } else if (arg == "--find") {
            const char *v = value();
            if (!v)
                return "--find braucht die Wörter, die markiert werden sollen";
            args.find = v;
        } else if (arg == "--hits") {
            args.hits = true;
        } else if (std::string error
                   = CommandLine::TakePositional(arg, { &args.helpFile, &args.topic }, positional);
                   !error.empty()) {
            return error;
        }
    }
    if (positional < 2)
        return "HILFEDATEI und THEMA werden gebraucht";
    return {};
}

// The pixels of the whole image as reserved address space: only the rows
// being drawn take memory; Release gives rows back once they are encoded.
class TImageSpace
{
public:
    explicit TImageSpace(std::size_t bytes)
        : m_size(bytes)
    {
        void *p = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        m_data = p == MAP_FAILED ? nullptr : static_cast<uchar *>(p);
    }
    ~TImageSpace()
    {
        if (m_data)
            ::munmap(m_data, m_size);
    }
    TImageSpace(const TImageSpace &) = delete;
    TImageSpace &operator=(const TImageSpace &) = delete;

    uchar *Data() const { return m_data; }
    // Gives back the whole pages of bytes [from, to).
    void Release(std::size_t from, std::size_t to)
    {
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        from = (from + page - 1) / page * page;
        to = to / page * page;
        if (from < to)
            ::madvise(m_data + from, to - from, MADV_DONTNEED);
    }

private:
    std::size_t m_size;
    uchar *m_data = nullptr;
};

// Draws the page in bands of rows, each encoded as soon as it is drawn, so
// that the image is never held whole: memory stays that of one band however
// tall the page. The painter draws on the image of the whole page, with the
// same transformation, clipped to the band: the pixels are those of the
// whole image drawn at once.
void WritePng(
    const RenderArgs &args, THelpEngine &engine, TQtSurface &surface, int imageHeight, Env &env)
{
    const int zoom = args.zoom;
    const int pageWidth = static_cast<int>(PageZoom::ToPage(args.width, zoom));
    const TCoord client = PageZoom::ToPage(args.height.value_or(0), zoom);
    const TCoord pageRight = PageZoom::ToPage(args.width - 1, zoom) + 1;
    const TCoord pageBottom = PageZoom::ToPage(imageHeight - 1, zoom) + 1;
    const std::size_t rowBytes = static_cast<std::size_t>(args.width) * 4;
    const int bandHeight
        = std::clamp(static_cast<int>(kBandBytes / rowBytes) / 8 * 8, 8, kMaxBandHeight);

    AtomicFileWriter file(args.png, env);
    TPngRows png(args.width, imageHeight, args.png);
    TImageSpace space(rowBytes * static_cast<std::size_t>(imageHeight));
    QImage image(space.Data(), args.width, imageHeight, static_cast<qsizetype>(rowBytes),
        QImage::Format_RGB32);
    if (!space.Data() || image.isNull())
        throw UserError(Msg::OutOfMemory);
    for (int top = 0; top < imageHeight; top += bandHeight) {
        const int rows = std::min(bandHeight, imageHeight - top);
        std::memset(image.scanLine(top), 0xFF, rowBytes * static_cast<std::size_t>(rows)); // white
        {
            QPainter painter(&image);
            painter.setClipRect(QRect(0, top, args.width, rows));
            painter.scale(zoom / 100.0, zoom / 100.0);
            // The band on the page, a little larger: whatever reaches into
            // the band is drawn, and cut by the painter's clip.
            const TRect band { 0, std::max<TCoord>(0, PageZoom::ToPage(top, zoom) - 2), pageRight,
                std::min(pageBottom, PageZoom::ToPage(top + rows, zoom) + 2) };
            surface.Begin(&painter, 0, 0, band);
            engine.PaintPage(surface, pageWidth, client);
            surface.End();
        }
        for (int y = top; y < top + rows; ++y)
            png.AddRow(reinterpret_cast<const std::uint32_t *>(image.constScanLine(y)));
        space.Release(rowBytes * static_cast<std::size_t>(top),
            rowBytes * static_cast<std::size_t>(top + rows));
        file.Write(png.Pending());
        png.TakePending();
    }
    png.Finish();
    file.Write(png.Pending());
    file.Commit();
}

} // namespace

int RenderCommand(int argc, char **argv, Env &env)
{
    if (CommandLine::WantsHelp(argc, argv))
        return CommandLine::PrintHelp(kRenderHelp);
    RenderArgs args;
    const std::string error = ParseArgs(argc, argv, args);
    if (!error.empty())
        return Fail(error, 2);

    if (!args.png.empty() && IsSameFile(args.helpFile, args.png, env))
        return Fail(Msg::SameSourceAndTarget, 1);
    TopicTable topics;
    try {
        topics.LoadFile(args.helpFile, env);
    } catch (const UserError &e) {
        return Fail(e.what(), 1);
    }

    // Drawing needs a GUI application; an image needs no display.
    std::unique_ptr<QGuiApplication> app;
    static int appArgc = 1;
    static char appName[] = "shptool";
    static char *appArgv[] = { appName, nullptr };
    if (!QCoreApplication::instance()) {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<QGuiApplication>(appArgc, appArgv);
        StartProgram(*app);
    }

    THelpEngine engine;
    engine.SetTopicText(PageTextOf(topics, Cp1252::FromUtf8(args.topic)));
    engine.SetMarkedWords(args.find);
    TQtSurface surface;
    const int zoom = args.zoom;
    const int pageWidth = static_cast<int>(PageZoom::ToPage(args.width, zoom));
    const TCoord client = PageZoom::ToPage(args.height.value_or(0), zoom);
    engine.PaintPage(surface, pageWidth, client); // lays out: the page height
    const TCoord pageHeight
        = std::max<TCoord>(args.height.value_or(0), PageZoom::ToScreen(engine.PageHeight(), zoom));
    TCoord imageHeight = args.height ? *args.height : pageHeight;
    if (imageHeight > kMaxImageHeight) {
        std::fprintf(stderr, "shptool render: das Bild wird bei %d von %lld Pixeln abgeschnitten\n",
            kMaxImageHeight, static_cast<long long>(imageHeight));
        imageHeight = kMaxImageHeight;
    }

    if (!args.png.empty()) {
        try {
            WritePng(args, engine, surface, static_cast<int>(imageHeight), env);
        } catch (const UserError &e) {
            return Fail(e.what(), 1);
        }
    }

    if (args.anchors) {
        for (const TAnchor &a : engine.Page().Anchors) {
            const TRect r = PageZoom::ToScreen(a.Area, zoom);
            std::printf("%s\t%lld\t%lld\t%lld\t%lld\n", Cp1252::ToUtf8(a.Target).c_str(),
                static_cast<long long>(r.Left), static_cast<long long>(r.Top),
                static_cast<long long>(r.Right), static_cast<long long>(r.Bottom));
        }
    }
    if (args.hits)
        for (const TRect &hit : engine.Page().Hits) {
            const TRect r = PageZoom::ToScreen(hit, zoom);
            std::printf("hit\t%lld\t%lld\t%lld\t%lld\n", static_cast<long long>(r.Left),
                static_cast<long long>(r.Top), static_cast<long long>(r.Right),
                static_cast<long long>(r.Bottom));
        }
    if (args.anchors || args.hits)
        std::printf("height\t%lld\n", static_cast<long long>(pageHeight));
    std::fflush(stdout);
    return 0;
}
