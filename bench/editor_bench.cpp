// The topic manager with a help file of 100,000 topics: loading it and
// filling the list (shown and painted), next to loading the same file into
// a bare TopicTable; then moving, deleting and storing one topic in it.
// Prints the median of several runs of each and the ratio to the reference.
//
//   editor_bench [RUNS]
#include "HeapReserve.h"
#include "Marquill1.h"
#include "MarquillMain.h"
#include "SyntaxHelpUnit.h"
#include "TabAssiUnit.h"
#include "TopicMemo.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int TopicCount = 100000;

// A topic line of some markup, 40 to 120 words.
std::string TopicLine(int i, std::mt19937 &rng)
{
    static const char *words[]
        = { "Register", "\\Bwert\\b", "Speicher", "\\Lmov a,b\\l", "Flagge", "Z\xE4hler", "Adresse",
              "\\AADD|\\UADD\\u\\a", "\\2gr\xFCn\\.", "Takt", "\\\\", "\\S", "\\d", "\\s" };
    char name[32];
    std::snprintf(name, sizeof name, "THEMA%06d=", i);
    std::string line = name;
    const int n = 40 + static_cast<int>(rng() % 80);
    for (int k = 0; k < n; ++k) {
        line += words[rng() % (sizeof words / sizeof *words)];
        line += ' ';
    }
    return line;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds of one call, median over runs.
double Time(int runs, const std::function<void()> &what)
{
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        what();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return Median(ms);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HeapReserve::Enable(); // as Marquill does at start
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;

    char dir[] = "/tmp/editor_bench.XXXXXX";
    if (!::mkdtemp(dir))
        return 1;
    const std::string path = std::string(dir) + "/big.SHP";
    {
        std::ofstream out(path, std::ios::binary);
        std::mt19937 rng(7);
        for (int i = 0; i < TopicCount; ++i)
            out << TopicLine(i, rng) << "\r\n";
    }
    std::ifstream sized(path, std::ios::binary | std::ios::ate);
    const double megabytes = static_cast<double>(sized.tellg()) / 1e6;

    TForm1 manager;
    THelpEditForm editor(&manager);
    TSyntaxHelpForm viewer;
    TTabAssi tabAssi(&editor);
    manager.Connect(&editor, &viewer);
    editor.Connect(&tabAssi);
    manager.show();
    QApplication::processEvents();

    // The reference replaces a table by a freshly loaded one, as the manager
    // does; the two run in turns so that both see the same machine.
    TopicTable kept;
    std::vector<double> referenceRuns, loadRuns;
    for (int r = 0; r < runs; ++r) {
        referenceRuns.push_back(Time(1, [&] {
            TopicTable loaded;
            loaded.LoadFile(path);
            kept = std::move(loaded);
        }));
        loadRuns.push_back(Time(1, [&] {
            manager.LoadTopicFile(path);
            manager.ListBox1->doItemsLayout();
            manager.repaint(); // the list painted with its first entries
        }));
    }
    const double reference = Median(referenceRuns);
    const double load = Median(loadRuns);
    if (manager.Topics.LineCount() != TopicCount)
        return 1;

    const int middle = TopicCount / 2;
    manager.SelectIndex(middle);
    int flip = 0;
    const double move = Time(runs, [&] {
        if (flip++ % 2 == 0)
            manager.Button7Click(); // Aufwärts
        else
            manager.Button8Click(); // Abwärts
        manager.repaint();
    });

    const double remove = Time(runs, [&] {
        const std::string line = manager.Topics.LineAt(middle);
        manager.SelectIndex(middle);
        manager.Button3Click(); // Löschen
        manager.repaint();
        manager.InsertTopic(middle, line); // put back for the next run
    });

    // Storing the last topic of the file: the exact-name search runs
    // through every line before it.
    const std::string lastName(manager.Topics.NameAt(TopicCount - 1));
    editor.Edit1->setText(QString::fromLatin1(lastName));
    int variant = 0;
    const double storeExisting = Time(runs, [&] {
        editor.Memo1->setPlainText(QStringLiteral("Neuer Text %1").arg(variant++));
        editor.StoreTopic();
        manager.repaint();
    });

    manager.SelectIndex(middle);
    const double storeNew = Time(runs, [&] {
        editor.Edit1->setText(QStringLiteral("NEUES THEMA"));
        editor.Memo1->setPlainText(QStringLiteral("Text"));
        editor.StoreTopic(); // lands below the selection
        manager.repaint();
        manager.SelectIndex(middle + 1);
        manager.Button3Click(); // and goes again
        manager.SelectIndex(middle);
    });

    std::printf(
        "editor_bench: %d topics, %.1f MB, medians of %d runs\n", TopicCount, megabytes, runs);
    std::printf("  %-52s %9.2f ms\n", "TopicTable::LoadFile alone (reference)", reference);
    std::printf("  %-52s %9.2f ms  (%.2f x reference)\n", "Laden: load, fill the list, paint", load,
        load / reference);
    std::printf("  %-52s %9.3f ms\n", "Aufwärts/Abwärts in the middle, painted", move);
    std::printf("  %-52s %9.3f ms\n", "Löschen in the middle, painted (+ put back)", remove);
    std::printf(
        "  %-52s %9.3f ms\n", "store an existing topic (the last of the file)", storeExisting);
    std::printf("  %-52s %9.3f ms\n", "store a new topic below the selection (+ delete)", storeNew);

    ::unlink(path.c_str());
    ::rmdir(dir);
    return 0;
}
