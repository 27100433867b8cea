// Page engine benchmark: painting topics of 4 KB, 100 KB and 1 MB of help
// text with the Qt surface at page width 400 onto an image (the top 600
// pixels, as the viewer shows them), next to QTextDocument laying out and
// painting the same text as simple HTML, in the same run.
//
// "paint" lays the page out anew and paints it (the first paint of a topic,
// or after a change of width); "repaint" paints again from the kept layout
// (scrolling, exposing). QTextDocument is timed for its layout and paint
// after a change of width (its HTML parsed beforehand) and with parsing.
// A last row paints the 100 KB topic with every occurrence of two words
// marked (a search), alternating with the same paint without marks.
// Prints medians in milliseconds and the ratios the goals speak of:
// paint <= 5 ms up to 4 KB, <= 50 ms for 100 KB, 1 MB <= 12 x 100 KB, and at
// least 3 times faster than QTextDocument.
//
// On the 4 KB topic also, zoomed to 200 %: a zoom step (the page laid out
// for the other zoom's width and painted scaled) and a switch between the
// light and the dark page (laid out and painted anew), each within one frame
// (16 ms), next to the plain paint at 100 % of the same run.
#include "HelpEngine.h"
#include "PageColors.h"
#include "PageZoom.h"
#include "Paragraphs.h"
#include "QtSurface.h"
#include "TopicTable.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace shp;

namespace {

constexpr int kWidth = 400;
constexpr int kVisible = 600;

double MedianMs(int runs, const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Help text of about `bytes` bytes: the example file's topics one after
// the other, as paragraphs of one topic.
std::string HelpText(const TopicTable &topics, std::size_t bytes)
{
    std::string text;
    for (int i = 0; text.size() < bytes; i = (i + 1) % topics.LineCount()) {
        std::string topic(topics.Lines()[i].substr(topics.Lines()[i].find('=') + 1));
        if (topic.size() >= 2 && topic.front() == '"' && topic.back() == '"')
            topic = topic.substr(1, topic.size() - 2);
        if (!text.empty())
            text += "\\\\";
        text += topic;
    }
    return text;
}

// The same text as simple HTML: paragraphs, bold, italic, underline,
// monospace, colours, links and tables; other commands dropped.
QString Html(const std::string &text)
{
    std::string html = "<html><body>";
    ForEachParagraph(text, [&](std::string_view p) {
        html += "<p>";
        for (std::size_t i = 0; i < p.size(); ++i) {
            const char c = p[i];
            if (c == '<')
                html += "&lt;";
            else if (c == '&')
                html += "&amp;";
            else if (c != '\\' || i + 1 >= p.size())
                html += c;
            else {
                switch (p[++i]) {
                case 'B':
                    html += "<b>";
                    break;
                case 'b':
                    html += "</b>";
                    break;
                case 'I':
                    html += "<i>";
                    break;
                case 'i':
                    html += "</i>";
                    break;
                case 'U':
                    html += "<u>";
                    break;
                case 'u':
                    html += "</u>";
                    break;
                case 'L':
                    html += "<tt>";
                    break;
                case 'l':
                    html += "</tt>";
                    break;
                case '6':
                    html += "<font color=\"#ff0000\">";
                    break;
                case '.':
                    html += "</font>";
                    break;
                case '/':
                    html += "\\";
                    break;
                case 'A': {
                    const std::size_t bar = p.find('|', i + 1);
                    if (bar == std::string_view::npos) {
                        i = p.size();
                        break;
                    }
                    html += "<a href=\"#" + std::string(p.substr(i + 1, bar - i - 1)) + "\">";
                    i = bar;
                    break;
                }
                case 'a':
                    html += "</a>";
                    break;
                case 'T':
                    html += "<table border=\"1\"><tr><td>";
                    i += 4;
                    break;
                case ',':
                    html += "</td><td>";
                    break;
                case 't':
                    html += "</td></tr></table>";
                    break;
                default:
                    break;
                }
            }
        }
        html += "</p>";
    });
    html += "</body></html>";
    return QString::fromLatin1(html.data(), static_cast<int>(html.size()));
}

struct Row
{
    std::size_t bytes;
    double paint, repaint, docLayout, docParse;
};

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    // --engine-only leaves QTextDocument out (for profiling the engine);
    // --marks-only [pairs] times only the marked words, with as many pairs
    // of paints as asked (41 by default).
    const bool engineOnly = argc > 1 && std::string(argv[1]) == "--engine-only";
    const bool marksOnly = argc > 1 && std::string(argv[1]) == "--marks-only";
    const int markPairs = marksOnly && argc > 2 ? std::max(1, std::atoi(argv[2])) : 41;

    TopicTable topics;
    topics.LoadFile(SHP_SOURCE_DIR "/examples/KIWI8.SHP", shp::Env::Default());

    QImage image(kWidth, kVisible, QImage::Format_RGB32);
    std::vector<Row> rows;
    const struct
    {
        std::size_t bytes;
        int runs, docRuns;
    } sizes[] = { { 4 * 1024, 101, 41 }, { 100 * 1024, 31, 11 }, { 1024 * 1024, 9, 3 } };

    for (const auto &size : sizes) {
        if (marksOnly)
            break;
        const std::string text = HelpText(topics, size.bytes);
        Row row { text.size(), 0, 0, 0, 0 };

        THelpEngine engine;
        TQtSurface surface;
        bool wide = false;
        auto paint = [&](bool relayout) {
            if (relayout)
                wide = !wide; // a change of width: the page is laid out anew
            QPainter painter(&image);
            surface.Begin(&painter, 0, 0, TRect { 0, 0, kWidth, kVisible });
            engine.PaintPage(surface, wide ? kWidth : kWidth - 1, kVisible);
            surface.End();
        };
        engine.SetTopicText(text);
        paint(true); // fonts made once
        row.paint = MedianMs(size.runs, [&] { paint(true); });
        row.repaint = MedianMs(size.runs, [&] { paint(false); });

        rows.push_back(row);
        if (engineOnly)
            continue;
        QTextDocument doc;
        doc.setDefaultFont(QFont("Liberation Sans"));
        const QString html = Html(text);
        doc.setHtml(html);
        bool docWide = false;
        auto docPaint = [&] {
            docWide = !docWide;
            doc.setTextWidth(docWide ? kWidth : kWidth - 1);
            doc.documentLayout()->documentSize();
            QPainter painter(&image);
            doc.drawContents(&painter, QRectF(0, 0, kWidth, kVisible));
        };
        docPaint();
        row.docLayout = MedianMs(size.docRuns, docPaint);
        row.docParse = MedianMs(size.docRuns, [&] {
            doc.setHtml(html);
            docPaint();
        });
        rows.back() = row;
        std::fprintf(stderr, "%zu bytes done\n", row.bytes);
    }

    // Marked words: the paint of a page laid out anew, with and without marks.
    double plainMs = 0;
    double markedMs = 0;
    double plainTenth = 0;
    double markedTenth = 0;
    std::size_t hits = 0;
    std::size_t markedBytes = 0;
    {
        const std::string text = HelpText(topics, 100 * 1024);
        markedBytes = text.size();
        THelpEngine engine;
        TQtSurface surface;
        engine.SetTopicText(text);
        bool wide = false;
        auto paint = [&](const char *words) {
            wide = !wide;
            engine.SetMarkedWords(words);
            QPainter painter(&image);
            surface.Begin(&painter, 0, 0, TRect { 0, 0, kWidth, kVisible });
            engine.PaintPage(surface, wide ? kWidth : kWidth - 1, kVisible);
            surface.End();
        };
        paint("register akku");
        hits = engine.Page().Hits.size();
        std::vector<double> plain, marked;
        for (int i = 0; i < markPairs; ++i) {
            plain.push_back(MedianMs(1, [&] { paint(""); }));
            marked.push_back(MedianMs(1, [&] { paint("register akku"); }));
        }
        std::sort(plain.begin(), plain.end());
        std::sort(marked.begin(), marked.end());
        plainMs = plain[plain.size() / 2];
        markedMs = marked[marked.size() / 2];
        plainTenth = plain[plain.size() / 10];
        markedTenth = marked[marked.size() / 10];
    }
    if (marksOnly) {
        // Also the fastest tenth of each (a busy machine delays some paints
        // of either kind by whole time slices).
        std::printf("marks: %zu bytes, %zu hits: paint %.2f ms, with marks %.2f ms, %.2f x; "
                    "10th percentiles %.2f ms, %.2f ms, %.2f x\n",
            markedBytes, hits, plainMs, markedMs, markedMs / plainMs, plainTenth, markedTenth,
            markedTenth / plainTenth);
        return 0;
    }
    // Zoomed: the viewer's page area kWidth x kVisible screen pixels.
    double zoomStep = 0;
    double darkSwitch = 0;
    {
        const std::string text = HelpText(topics, 4 * 1024);
        THelpEngine engine;
        TQtSurface surface;
        engine.SetTopicText(text);
        auto paintAt = [&](int zoom) {
            QPainter painter(&image);
            painter.scale(zoom / 100.0, zoom / 100.0);
            const TCoord width = PageZoom::ToPage(kWidth, zoom);
            const TCoord height = PageZoom::ToPage(kVisible, zoom);
            surface.Begin(&painter, 0, 0, TRect { 0, 0, width, height });
            engine.PaintPage(surface, static_cast<int>(width), height);
            surface.End();
        };
        bool at200 = false;
        paintAt(200);
        zoomStep = MedianMs(101, [&] {
            at200 = !at200;
            paintAt(at200 ? 200 : PageZoom::Step(200, -1));
        });
        bool dark = false;
        paintAt(200);
        darkSwitch = MedianMs(101, [&] {
            dark = !dark;
            engine.SetColors(dark ? DarkPageColors() : LightPageColors());
            paintAt(200);
        });
    }

    std::printf("Page engine, Qt surface, page width %d, top %d px painted; medians in ms\n\n",
        kWidth, kVisible);
    std::printf("%10s %10s %10s %14s %14s %12s\n", "bytes", "paint", "repaint", "QTextDoc",
        "QTextDoc+parse", "QTextDoc /");
    std::printf("%10s %10s %10s %14s %14s %12s\n", "", "", "", "layout+paint", "", "paint");
    for (const Row &r : rows)
        std::printf("%10zu %10.2f %10.3f %14.2f %14.2f %11.1fx\n", r.bytes, r.paint, r.repaint,
            r.docLayout, r.docParse, r.docLayout / r.paint);
    std::printf("\nGoals: paint <= 5 ms up to 4 KB: %.2f ms (%s)\n", rows[0].paint,
        rows[0].paint <= 5 ? "met" : "MISSED");
    std::printf("       paint <= 50 ms for 100 KB: %.2f ms (%s)\n", rows[1].paint,
        rows[1].paint <= 50 ? "met" : "MISSED");
    const double growth = rows[2].paint / rows[1].paint;
    std::printf(
        "       1 MB <= 12 x 100 KB: %.1f x (%s)\n", growth, growth <= 12 ? "met" : "MISSED");
    bool faster = true;
    for (const Row &r : rows)
        faster = faster && r.docLayout >= 3 * r.paint;
    std::printf("       >= 3 x faster than QTextDocument layout+paint at every size: %s\n",
        faster ? "met" : "MISSED");
    std::printf("\nmarks: %zu bytes, %zu hits: paint %.2f ms, with marks %.2f ms, %.2f x "
                "(goal <= 1.10 x: %s)\n",
        markedBytes, hits, plainMs, markedMs, markedMs / plainMs,
        markedMs <= 1.1 * plainMs ? "met" : "MISSED");
    std::printf("\nzoom200 %zu bytes: zoom step %.2f ms, dark page switch %.2f ms, plain paint at "
                "100 %% %.2f ms (goal <= 16 ms each: %s)\n",
        rows[0].bytes, zoomStep, darkSwitch, rows[0].paint,
        zoomStep <= 16 && darkSwitch <= 16 ? "met" : "MISSED");
    return 0;
}
