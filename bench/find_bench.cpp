// Full-text search of a large help file, as the viewer's find bar runs it:
//   find_bench FILE WORDS...
// Loads the file (not timed), then searches it 5 times and prints the
// medians: "first <ms> whole <ms> found <n>", first being the time until the
// first results are handed on (the find bar shows them then).
//
//   find_bench --first-line COMMAND ARGS...
// Runs the command 5 times with its output into a pipe read here, and
// prints the medians "first_line <ms> all <ms>": the time from the start
// until its first line arrives, and until its output ends and it exits.
#include "TopicSearch.h"
#include "TopicTable.h"
#include "UserError.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace shp;

namespace {

int FirstLine(char **command)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> first, all;
    for (int run = 0; run < 5; ++run) {
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        const Clock::time_point start = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            execvp(command[0], command);
            _exit(127);
        }
        close(fds[1]);
        double firstMs = -1;
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            if (firstMs < 0 && std::memchr(buffer, '\n', static_cast<std::size_t>(got)))
                firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        const double allMs
            = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        all.push_back(allMs);
        first.push_back(firstMs < 0 ? allMs : firstMs);
    }
    std::sort(first.begin(), first.end());
    std::sort(all.begin(), all.end());
    std::printf("first_line %.1f all %.1f\n", first[2], all[2]);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && !std::strcmp(argv[1], "--first-line"))
        return FirstLine(argv + 2);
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
