// Full-text search of a large help file, as the viewer's find bar runs it:
//   find_bench FILE WORDS...
// Loads the file (not timed), then searches it 5 times and prints the
// medians: "first <ms> whole <ms> found <n>", first being the time until the
// first results are handed on (the find bar shows them then).
#include "TopicSearch.h"
#include "TopicTable.h"
#include "UserError.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace shp;

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: find_bench FILE WORDS...\n");
        return 2;
    }
    TopicTable topics;
    try {
        topics.LoadFile(argv[1], shp::Env::Default());
    } catch (const UserError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::string text;
    for (int i = 2; i < argc; ++i)
        text += std::string(i > 2 ? " " : "") + argv[i];
    const TFindWords words(text);

    using Clock = std::chrono::steady_clock;
    std::vector<double> first, whole;
    std::size_t found = 0;
    for (int run = 0; run < 5; ++run) {
        const Clock::time_point start = Clock::now();
        double firstMs = -1;
        TFindOptions options;
        options.Progress = [&](const TFindOutcome &sofar) {
            if (firstMs < 0 && !sofar.Results.empty())
                firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        };
        const TFindOutcome outcome = FindTopics(topics, words, options);
        const double wholeMs
            = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        whole.push_back(wholeMs);
        first.push_back(firstMs < 0 ? wholeMs : firstMs);
        found = outcome.Found;
    }
    std::sort(first.begin(), first.end());
    std::sort(whole.begin(), whole.end());
    std::printf("first %.1f whole %.1f found %zu\n", first[2], whole[2], found);
    return 0;
}
