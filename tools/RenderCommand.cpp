// shptool render HELPFILE TOPIC [--width PIXELS] [--height PIXELS] [--png FILE] [--anchors]
//                [--find WORDS [--hits]]
//
// --png - writes the image to standard output. The image replaces its file
// only once it is whole, and never the help file itself.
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
#include "Commands.h"

#include "AtomicFile.h"
#include "Cp1252.h"
#include "HelpEngine.h"
#include "PageGeometry.h"
#include "QtSurface.h"
#include "SameFile.h"
#include "TopicLookup.h"
#include "TopicTable.h"
#include "UserError.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kMaxImageHeight = 32767;
constexpr int kMaxImageWidth = 32767;
constexpr int kMaxPageHeight = 100000; // a taller client area only adds blank page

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
};

int Fail(const std::string &message, int status)
{
    std::fprintf(stderr, "shptool render: %s\n", message.c_str());
    if (status == 2)
        std::fprintf(stderr,
            "usage: shptool render HELPFILE TOPIC [--width PIXELS] "
            "[--height PIXELS] [--png FILE] [--anchors] [--find WORDS [--hits]]\n");
    return status;
}

// A whole number 1..limit, or nothing.
std::optional<int> ParsePixels(const char *text, int limit)
{
    int value = 0;
    const char *end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || ptr != end || value < 1 || value > limit)
        return std::nullopt;
    return value;
}

// Reads the arguments; returns an error message, empty when they are good.
std::string ParseArgs(int argc, char **argv, RenderArgs &args)
{
    int positional = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--width" || arg == "--height") {
            const char *v = value();
            const int limit = arg == "--width" ? kMaxImageWidth : kMaxPageHeight;
            const auto pixels = v ? ParsePixels(v, limit) : std::nullopt;
            if (!pixels)
                return arg + " needs a whole number of pixels, at least 1 and at most "
                    + std::to_string(limit);
            if (arg == "--width")
                args.width = *pixels;
            else
                args.height = *pixels;
        } else if (arg == "--png") {
            const char *v = value();
            if (!v || !*v)
                return "--png needs a file name";
            args.png = std::strcmp(v, "-") == 0 ? "/dev/stdout" : v;
        } else if (arg == "--anchors") {
            args.anchors = true;
        } else if (arg == "--find") {
            const char *v = value();
            if (!v)
                return "--find needs the words to mark";
            args.find = v;
        } else if (arg == "--hits") {
            args.hits = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            return "unknown option " + arg;
        } else if (positional == 0) {
            args.helpFile = arg;
            ++positional;
        } else if (positional == 1) {
            args.topic = arg;
            ++positional;
        } else {
            return "too many arguments";
        }
    }
    if (positional < 2)
        return "HELPFILE and TOPIC are needed";
    return {};
}

} // namespace

int RenderCommand(int argc, char **argv)
{
    RenderArgs args;
    const std::string error = ParseArgs(argc, argv, args);
    if (!error.empty())
        return Fail(error, 2);

    if (!args.png.empty() && IsSameFile(args.helpFile, args.png))
        return Fail(Msg::SameSourceAndTarget, 1);
    TopicTable topics;
    try {
        topics.LoadFile(args.helpFile);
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
    }

    THelpEngine engine;
    engine.TopicText = PageTextOf(topics, Cp1252::FromUtf8(args.topic));
    engine.MarkedWords = args.find;
    TQtSurface surface;
    const TCoord client = args.height.value_or(0);
    engine.PaintPage(surface, args.width, client); // lays out: the page height
    const TCoord pageHeight = engine.PageHeight();
    TCoord imageHeight = args.height ? *args.height : pageHeight;
    if (imageHeight > kMaxImageHeight) {
        std::fprintf(stderr, "shptool render: the image is cut at %d of %lld pixels\n",
            kMaxImageHeight, static_cast<long long>(imageHeight));
        imageHeight = kMaxImageHeight;
    }

    QImage image(args.width, static_cast<int>(imageHeight), QImage::Format_RGB32);
    if (image.isNull())
        return Fail("not enough memory for the image", 1);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        surface.Begin(&painter, 0, 0, TRect { 0, 0, args.width, imageHeight });
        engine.PaintPage(surface, args.width, client);
        surface.End();
    }

    if (!args.png.empty()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return Fail(Msg::StreamWrite, 1);
        try {
            AtomicFileWriter file(args.png);
            file.Write(bytes.constData(), static_cast<size_t>(bytes.size()));
            file.Commit();
        } catch (const UserError &e) {
            return Fail(e.what(), 1);
        }
    }

    if (args.anchors) {
        for (const TAnchor &a : engine.Anchors)
            std::printf("%s\t%lld\t%lld\t%lld\t%lld\n", Cp1252::ToUtf8(a.Target).c_str(),
                static_cast<long long>(a.Area.Left), static_cast<long long>(a.Area.Top),
                static_cast<long long>(a.Area.Right), static_cast<long long>(a.Area.Bottom));
    }
    if (args.hits)
        for (const TRect &r : engine.Hits)
            std::printf("hit\t%lld\t%lld\t%lld\t%lld\n", static_cast<long long>(r.Left),
                static_cast<long long>(r.Top), static_cast<long long>(r.Right),
                static_cast<long long>(r.Bottom));
    if (args.anchors || args.hits)
        std::printf("height\t%lld\n", static_cast<long long>(engine.PageHeight()));
    std::fflush(stdout);
    return 0;
}
