// The topic editor with its real windows (offscreen): the live preview's
// time from a key press to the repainted viewer for a 4 KB and a 100 KB
// topic, next to a plain preview (ShowTopic) of the same text; and one key
// press in a 1 MB topic with the markup coloured, next to the same key
// press with the colouring switched off. The 1 MB topic is tried in two
// shapes: as the editor shows an ordinary topic (a line per "\\") and as
// one paragraph without any "\\" (one line of the text area).
//
//   topic_editor_bench [RUNS]
#include "MarkupHighlighter.h"
#include "Marquill1.h"
#include "MarquillMain.h"
#include "MarquillProgram.h"
#include "SyntaxHelpUnit.h"
#include "TabAssiUnit.h"
#include "TopicMemo.h"
#include "TopicTable.h"
#include <QPushButton>
#include <QTemporaryDir>
#include <fstream>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace shp;

using namespace marquill;

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The example file's topics one after the other as paragraphs of one topic,
// about `bytes` long.
std::string HelpText(const TopicTable &topics, std::size_t bytes, const char *separator)
{
    std::string text;
    for (int i = 0; text.size() < bytes; i = (i + 1) % topics.LineCount()) {
        std::string topic(topics.Lines()[i].substr(topics.Lines()[i].find('=') + 1));
        if (topic.size() >= 2 && topic.front() == '"' && topic.back() == '"')
            topic = topic.substr(1, topic.size() - 2);
        // Within one paragraph the topic's own line marks become spaces.
        if (std::string(separator) != "\\\\")
            for (std::size_t p; (p = topic.find("\\\\")) != std::string::npos;)
                topic.replace(p, 2, " ");
        if (!text.empty())
            text += separator;
        text += topic;
    }
    return text;
}

struct Windows
{
    TMarquillProgram program { shp::Env::Default() };
    TForm1 &manager = program.Form1;
    THelpEditForm &editor = program.HelpEditForm;
    TSyntaxHelpForm &viewer = program.SyntaxHelpForm;

    // Loads a help file of these bytes into the manager.
    void Load(const std::string &bytes)
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("bench.shp")).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        manager.LoadTopicFile(path);
    }
};

// Milliseconds from a key press in the text area to the viewer showing the
// new text, median over runs.
double LiveLatency(Windows &w, const std::string &text, int runs)
{
    w.Load("LIVE=" + text + "\r\n");
    w.editor.TextArea()->SetTopicText(text);
    w.editor.TextArea()->moveCursor(QTextCursor::End);
    w.editor.show();
    w.editor.LivePreviewBox()->setChecked(true);
    QTest::qWait(200);
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        const std::size_t before = w.viewer.Engine().TopicText().size();
        QElapsedTimer t;
        t.start();
        QTest::keyClick(w.editor.TextArea(), Qt::Key_X);
        if (!QTest::qWaitFor([&] { return w.viewer.Engine().TopicText().size() != before; }, 5000))
            std::fprintf(stderr, "the live preview did not follow the key\n");
        ms.push_back(t.nsecsElapsed() / 1e6);
        QTest::qWait(20);
    }
    w.editor.LivePreviewBox()->setChecked(false);
    w.editor.hide();
    return Median(ms);
}

// Milliseconds of the plain preview of the same text (one character longer
// every other time, so that each is laid out anew).
double ShowTopicTime(Windows &w, const std::string &text, int runs)
{
    w.Load("LIVE=" + text + "\r\nLIVE2=" + text + "x\r\n");
    w.manager.ShowPreview("LIVE");
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        w.viewer.ShowTopic(r % 2 ? "LIVE" : "LIVE2");
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return Median(ms);
}

struct KeyTimes
{
    double withColours; // the key press, colouring included
    double colouring; // the colouring of that key press alone
    double withoutColours; // the key press with no colouring
};

// A key press in the middle of a 1 MB topic.
KeyTimes KeyPress(Windows &w, const std::string &text, int runs)
{
    KeyTimes times {};
    THelpEditForm &e = w.editor;
    w.Load(std::string("A=1\r\n"));
    e.Highlighter()->SetTopics(w.manager.Topics());
    e.TextArea()->SetTopicText(text);
    e.show();
    QTest::qWait(100);
    QTextCursor middle(e.TextArea()->document());
    middle.setPosition(e.TextArea()->document()->characterCount() / 2);
    e.TextArea()->setTextCursor(middle);

    std::vector<double> with, alone, without;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(e.TextArea(), Qt::Key_X);
        with.push_back(t.nsecsElapsed() / 1e6);
        // The colouring of the line the key went into, as the key press did it.
        const QTextBlock block = e.TextArea()->textCursor().block();
        t.restart();
        e.Highlighter()->rehighlightBlock(block);
        alone.push_back(t.nsecsElapsed() / 1e6);
        QApplication::processEvents();
    }
    e.Highlighter()->setDocument(nullptr);
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(e.TextArea(), Qt::Key_X);
        without.push_back(t.nsecsElapsed() / 1e6);
        QApplication::processEvents();
    }
    e.Highlighter()->setDocument(e.TextArea()->document());
    e.hide();
    times.withColours = Median(with);
    times.colouring = Median(alone);
    times.withoutColours = Median(without);
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    TopicTable example;
    example.LoadFile(SHP_SOURCE_DIR "/examples/KIWI8.SHP", shp::Env::Default());
    Windows w;

    for (std::size_t bytes : { std::size_t(4096), std::size_t(102400) }) {
        const std::string text = HelpText(example, bytes, "\\\\");
        const double live = LiveLatency(w, text, runs);
        const double show = ShowTopicTime(w, text, runs);
        std::printf(
            "live %zu bytes: key to repaint %.2f ms; ShowTopic %.2f ms\n", text.size(), live, show);
    }
    struct Shape
    {
        const char *name;
        const char *separator;
    };
    for (const Shape &shape : { Shape { "lines", "\\\\" }, Shape { "paragraph", " " } }) {
        const std::string text = HelpText(example, 1 << 20, shape.separator);
        const KeyTimes t = KeyPress(w, text, runs);
        std::printf("key %s %zu bytes: with colours %.3f ms; colouring %.3f ms; without colours "
                    "%.3f ms\n",
            shape.name, text.size(), t.withColours, t.colouring, t.withoutColours);
    }
    return 0;
}
