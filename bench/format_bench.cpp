// The help file's speed: whole-process load and load + save of a large help
// file (timed by bench/format_bench.sh next to cp), and FindName per look-up.
//
//   format_bench generate FILE MEGABYTES   writes a help file of that size
//   format_bench load FILE                 loads it
//   format_bench roundtrip FILE OUT        loads it and saves it to OUT
//   format_bench find FILE                 times FindName over its topics
#include "HeapReserve.h"
#include "TopicTable.h"
#include "UserError.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace shp;

namespace {

// Realistic topic lines: a name, "=", markup of a few hundred to a few
// thousand bytes.
std::string TopicLine(int i, std::mt19937 &rng)
{
    static const char *words[] = { "Register", "\\Bwert\\b", "Speicher", "\\Lmov a,b\\l", "Flagge",
        "\xFC"
        "ber",
        "Adresse", "\\AADD|\\UADD\\u\\a", "\\2gr\xFCn\\.", "Takt", "\\\\", "\\S", "\\d", "\\s" };
    std::string line = "TOPIC" + std::to_string(i) + "=";
    int n = 60 + static_cast<int>(rng() % 300);
    for (int k = 0; k < n; ++k) {
        line += words[rng() % (sizeof words / sizeof *words)];
        line += ' ';
    }
    return line;
}

int Generate(const char *path, long megabytes)
{
    std::ofstream out(path, std::ios::binary);
    std::mt19937 rng(42);
    long long target = megabytes * 1000000LL, written = 0;
    for (int i = 0; written < target; ++i) {
        std::string l = TopicLine(i, rng) + "\r\n";
        out.write(l.data(), static_cast<std::streamsize>(l.size()));
        written += static_cast<long long>(l.size());
    }
    return out ? 0 : 1;
}

int Find(const char *path)
{
    TopicTable table;
    auto l0 = std::chrono::steady_clock::now();
    table.LoadFile(path, shp::Env::Default());
    auto l1 = std::chrono::steady_clock::now();
    volatile int first = table.FindName("TOPIC0"); // builds the name index
    (void)first;
    auto l2 = std::chrono::steady_clock::now();
    std::printf("name index: built in %.1f ms, load %.1f ms (in process)\n",
        std::chrono::duration<double, std::milli>(l2 - l1).count(),
        std::chrono::duration<double, std::milli>(l1 - l0).count());
    const int n = table.LineCount();
    std::vector<std::string> names;
    for (int i = 0; i < n; i += std::max(1, n / 200))
        names.emplace_back(table.NameAt(i));
    names.push_back("MISSING");
    std::vector<double> us;
    for (const std::string &name : names) {
        auto t0 = std::chrono::steady_clock::now();
        volatile int found = table.FindName(name);
        (void)found;
        auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    std::printf("%d topics: FindName median %.1f us, worst %.1f us per look-up\n", n,
        us[us.size() / 2], us.back());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    HeapReserve::Enable(); // as the programs do at start
    try {
        if (argc == 4 && !std::strcmp(argv[1], "generate"))
            return Generate(argv[2], std::atol(argv[3]));
        if (argc == 3 && !std::strcmp(argv[1], "load")) {
            TopicTable t;
            t.LoadFile(argv[2], shp::Env::Default());
            return t.LineCount() > 0 ? 0 : 1;
        }
        if (argc == 4 && !std::strcmp(argv[1], "roundtrip")) {
            TopicTable t;
            t.LoadFile(argv[2], shp::Env::Default());
            t.SaveFile(argv[3], shp::Env::Default());
            return 0;
        }
        if (argc == 3 && !std::strcmp(argv[1], "find"))
            return Find(argv[2]);
    } catch (const UserError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
        "usage: format_bench generate FILE MB | load FILE | roundtrip FILE OUT | find FILE\n");
    return 2;
}
