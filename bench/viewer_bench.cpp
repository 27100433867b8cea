// ShowTopic of the help viewer, layout and paint included, on every topic of
// the example help file, next to a reference: one repaint of a plain widget
// of the page's size that only fills it with the page colour. Also one key
// typed into the find bar until its results are listed and the page marks
// the words. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.
//
//   viewer_bench [HELPFILE] [benchmark flags]
#include "FindBar.h"
#include "PageArea.h"
#include "SyntaxHelpUnit.h"
#include "TopicTable.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

using namespace shp;

namespace {

TSyntaxHelpForm *g_form = nullptr;
std::vector<std::string> g_names; // topic names of the file, in file order

// A widget that paints nothing but the page colour: the cost of a paint
// that has no text to lay out.
class TPlainPage : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 215));
    }
};
TPlainPage *g_plain = nullptr;

// Every topic in turn, one ShowTopic per iteration: each one a new layout.
void BM_ShowTopic(benchmark::State &state)
{
    size_t i = 0;
    const int paints = g_form->PageArea()->PaintCount();
    for (auto _ : state) {
        g_form->ShowTopic(g_names[i]);
        i = (i + 1) % g_names.size();
    }
    state.counters["topics"] = static_cast<double>(g_names.size());
    // Paints per ShowTopic: 1 when each one painted at once.
    state.counters["paints"] = benchmark::Counter(
        g_form->PageArea()->PaintCount() - paints, benchmark::Counter::kAvgIterations);
}

// The largest topic, shown again and again: the engine may keep its layout,
// so this is mostly the paint.
void BM_ShowLargestTopicAgain(benchmark::State &state)
{
    size_t best = 0;
    for (size_t i = 0; i < g_names.size(); ++i)
        if (g_form->Topics.TextOf(g_names[i]).size() > g_form->Topics.TextOf(g_names[best]).size())
            best = i;
    for (auto _ : state)
        g_form->ShowTopic(g_names[best]);
    state.SetLabel(g_names[best]);
}

// Reference: one synchronous repaint of a plain widget of the page's size.
void BM_ReferencePlainRepaint(benchmark::State &state)
{
    for (auto _ : state)
        g_plain->repaint();
}

// One key typed into the find bar (the words grow from "r" to "register"
// and start again), until the results are listed: the search on the worker,
// the list, the marks on the page.
void BM_FindBarKey(benchmark::State &state)
{
    TFindBar *bar = g_form->FindBar();
    if (!bar->isVisible())
        g_form->FindItem()->trigger();
    const QString word = QStringLiteral("register");
    int typed = 0;
    for (auto _ : state) {
        if (typed == word.size()) {
            state.PauseTiming();
            bar->Edit()->clear();
            while (bar->Searching())
                QCoreApplication::processEvents();
            typed = 0;
            state.ResumeTiming();
        }
        QTest::keyClick(bar->Edit(), word[typed].toLatin1());
        ++typed;
        while (bar->Searching())
            QCoreApplication::processEvents();
    }
    state.counters["results"] = static_cast<double>(bar->Results().size());
}

BENCHMARK(BM_ShowTopic);
BENCHMARK(BM_FindBarKey);
BENCHMARK(BM_ShowLargestTopicAgain);
BENCHMARK(BM_ReferencePlainRepaint);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string path = SHP_SOURCE_DIR "/examples/KIWI8.SHP";
    if (argc > 1 && argv[1][0] != '-') {
        path = argv[1];
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    TopicTable table;
    table.LoadFile(path, shp::Env::Default());
    for (int i = 0; i < table.LineCount(); ++i)
        if (!table.NameAt(i).empty())
            g_names.emplace_back(table.NameAt(i));
    if (g_names.empty())
        return 1;

    TSyntaxHelpForm form(shp::Env::Default());
    g_form = &form;
    form.Topics.CopyFrom(table);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.ShowTopic(g_names.front());

    TPlainPage plain;
    g_plain = &plain;
    plain.resize(form.PageArea()->viewport()->size());
    plain.show();
    if (!QTest::qWaitForWindowExposed(&plain))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
