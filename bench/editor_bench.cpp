// The topic manager with a help file of 100,000 topics: loading it and
// filling the list (shown and painted), next to loading the same file into
// a bare TopicTable; then moving, deleting and storing one topic in it; then
// the memory of 10,000 undo steps next to the memory of the table. With a
// large help file given, the recovery file of it: the time the window's
// thread spends per write, next to saving the same table on that thread.
// Prints the median of several runs of each and the ratio to the reference.
//
//   editor_bench [RUNS] [LARGE_HELP_FILE]
#include "HeapReserve.h"
#include "Marquill1.h"
#include "MarquillMain.h"
#include "MarquillProgram.h"
#include "RecoveryKeeper.h"
#include "SyntaxHelpUnit.h"
#include "TabAssiUnit.h"
#include "TopicMemo.h"
#include <QPushButton>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QUndoStack>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace shp;

using namespace marquill;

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

// Bytes of the heap in use.
double HeapBytes()
{
    malloc_trim(0);
    return static_cast<double>(mallinfo2().uordblks);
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

// The recovery file of a large help file: the window's thread starts each
// write, the writing thread does it. Measured: the time the window's thread
// spends starting a write, and in a change that lands while a write runs
// (it stops the write first), next to saving the table on the window's
// thread (what a write without its own thread would cost).
void RecoveryOfALargeFile(TForm1 &manager, const std::string &bigFile, int runs)
{
    manager.LoadTopicFile(bigFile);
    TRecoveryKeeper *keeper = manager.Recovery();
    const double megabytes = static_cast<double>(std::filesystem::file_size(bigFile)) / 1e6;
    std::vector<double> start, change, plainChange, whole, save;
    for (int r = 0; r < runs; ++r) {
        manager.SelectIndex(r + 1);
        plainChange.push_back(Time(1, [&] { manager.UpButton()->click(); })); // no write running
        const auto t0 = std::chrono::steady_clock::now();
        keeper->WriteNow();
        start.push_back(keeper->LastStartMilliseconds());
        keeper->Flush(); // the whole write, on its thread
        whole.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());

        manager.SelectIndex(r + 1);
        manager.DownButton()->click();
        keeper->WriteNow();
        ::usleep(100000); // well inside the write
        change.push_back(Time(1, [&] { manager.UpButton()->click(); })); // stops the write first
        keeper->Flush();

        const std::string copy = bigFile + ".saved";
        save.push_back(Time(1, [&] { manager.Topics().SaveFile(copy, shp::Env::Default()); }));
        ::unlink(copy.c_str());
    }
    std::printf("recovery of %.1f MB (%d lines), medians of %d runs\n", megabytes,
        manager.Topics().LineCount(), runs);
    std::printf("  %-52s %9.3f ms\n", "window thread: start a recovery write", Median(start));
    std::printf("  %-52s %9.3f ms\n", "window thread: a change while a write runs", Median(change));
    std::printf("  %-52s %9.3f ms\n", "window thread: the same change, no write running",
        Median(plainChange));
    std::printf("  %-52s %9.3f ms\n", "writing thread: the whole write", Median(whole));
    std::printf("  %-52s %9.3f ms\n", "SaveFile on the window thread (reference)", Median(save));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HeapReserve::Enable(); // as Marquill does at start
    char state[] = "/tmp/editor_bench_state.XXXXXX"; // the recovery files of this run
    if (!::mkdtemp(state))
        return 1;
    qputenv("XDG_STATE_HOME", state);
    qputenv("XDG_CONFIG_HOME", state);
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

    TMarquillProgram program(shp::Env::Default());
    TForm1 &manager = program.Form1;
    THelpEditForm &editor = program.HelpEditForm;
    manager.show();
    QApplication::processEvents();

    // The reference replaces a table by a freshly loaded one, as the manager
    // does; the two run in turns so that both see the same machine.
    TopicTable kept;
    std::vector<double> referenceRuns, loadRuns;
    for (int r = 0; r < runs; ++r) {
        referenceRuns.push_back(Time(1, [&] {
            TopicTable loaded;
            loaded.LoadFile(path, shp::Env::Default());
            kept = std::move(loaded);
        }));
        loadRuns.push_back(Time(1, [&] {
            manager.LoadTopicFile(path);
            manager.TopicList()->doItemsLayout();
            manager.repaint(); // the list painted with its first entries
        }));
    }
    const double reference = Median(referenceRuns);
    const double load = Median(loadRuns);
    if (manager.Topics().LineCount() != TopicCount)
        return 1;

    const int middle = TopicCount / 2;
    manager.SelectIndex(middle);
    int flip = 0;
    const double move = Time(runs, [&] {
        if (flip++ % 2 == 0)
            manager.UpButton()->click(); // Aufwärts
        else
            manager.DownButton()->click(); // Abwärts
        manager.repaint();
    });

    const double remove = Time(runs, [&] {
        const std::string line = manager.Topics().LineAt(middle);
        manager.SelectIndex(middle);
        manager.DeleteButton()->click(); // Löschen
        manager.repaint();
        manager.InsertTopic(middle, line); // put back for the next run
    });

    // Storing the last topic of the file: the exact-name search runs
    // through every line before it.
    const std::string lastName(manager.Topics().NameAt(TopicCount - 1));
    editor.NameField()->setText(QString::fromLatin1(lastName));
    int variant = 0;
    const double storeExisting = Time(runs, [&] {
        editor.TextArea()->setPlainText(QStringLiteral("Neuer Text %1").arg(variant++));
        editor.StoreTopic();
        manager.repaint();
    });

    manager.SelectIndex(middle);
    const double storeNew = Time(runs, [&] {
        editor.NameField()->setText(QStringLiteral("NEUES THEMA"));
        editor.TextArea()->setPlainText(QStringLiteral("Text"));
        editor.StoreTopic(); // lands below the selection
        manager.repaint();
        manager.SelectIndex(middle + 1);
        manager.DeleteButton()->click(); // and goes again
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

    // Undo memory: 10,000 steps of every kind on the 100,000 topics; the
    // heap they hold (measured by clearing them) next to the heap of the
    // table alone.
    {
        const double beforeLoad = HeapBytes();
        double tableBytes;
        {
            TopicTable probe;
            probe.LoadFile(path, shp::Env::Default());
            tableBytes = HeapBytes() - beforeLoad;
        }
        manager.LoadTopicFile(path);
        std::mt19937 rng(11);
        for (int step = 0; step < 10000; ++step) {
            const int index
                = static_cast<int>(rng() % static_cast<unsigned>(manager.Topics().LineCount() - 1));
            manager.SelectIndex(index);
            switch (step % 4) {
            case 0:
                manager.DeleteButton()->click();
                break; // Löschen
            case 1:
                manager.DownButton()->click();
                break; // Abwärts
            case 2:
                manager.ReplaceTopic(index, TopicLine(index, rng));
                break; // stored in place
            case 3:
                manager.InsertTopic(index + 1, TopicLine(TopicCount + step, rng));
                break; // stored new
            }
        }
        const int steps = manager.Steps()->count();
        const double withSteps = HeapBytes();
        manager.Steps()->clear();
        const double undoBytes = withSteps - HeapBytes();
        std::printf("  %-52s %9.1f MB  (table %.1f MB, %.2f x table)\n",
            QStringLiteral("undo history: %1 steps").arg(steps).toUtf8().constData(),
            undoBytes / 1e6, tableBytes / 1e6, undoBytes / tableBytes);
    }

    ::unlink(path.c_str());
    ::rmdir(dir);

    if (argc > 2)
        RecoveryOfALargeFile(manager, argv[2], std::max(3, runs / 2));
    std::filesystem::remove_all(state);
    return 0;
}
