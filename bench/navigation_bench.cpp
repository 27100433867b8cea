// Next in the help viewer across 100,000 blank lines, next to ShowTopic of
// the topic it arrives at: stepping past lines that show nothing must cost
// next to nothing. Prints medians of 15 runs in milliseconds.
#include "SyntaxHelpUnit.h"
#include "TopicTable.h"

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace shp;

namespace {

constexpr int kBlankLines = 100000;

template<typename F> double MedianMs(F run)
{
    std::vector<double> ms;
    for (int i = 0; i < 15; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::string file = "A=Erstes Thema\r\n";
    for (int i = 0; i < kBlankLines; ++i)
        file += "\r\n";
    file += "B=Zweites Thema\r\n";
    TopicTable table;
    table.LoadBytes(file);

    TSyntaxHelpForm form(shp::Env::Default());
    form.Topics.CopyFrom(table);
    form.show();
    const double next = MedianMs([&] {
        form.ShowTopic("A");
        form.NextButton()->click(); // Next: past the blank lines to B
    });
    const double show = MedianMs([&] {
        form.ShowTopic("A");
        form.ShowTopic("B");
    });
    std::printf("Next across %d blank lines: %.2f ms (ShowTopic A, Next)\n", kBlankLines, next);
    std::printf("reference ShowTopic: %.2f ms (ShowTopic A, ShowTopic B)\n", show);
    std::printf("Next alone: %.2f ms\n", std::max(0.0, next - show));
    return 0;
}
