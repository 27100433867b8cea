// Writes a large help file that a check finds clean: CONTENTS links to the
// first topics, every topic links to the next one and to two others, with
// the markup mix of a real syntax help (styles, colours, indents, tables).
//   check_gen FILE MEGABYTES
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_gen FILE MEGABYTES\n");
        return 2;
    }
    const long long target = std::atoll(argv[2]) * 1000000LL;
    const int topics = static_cast<int>(target / 1500) + 1;
    static const char *words[] = { "Register", "\\Bwert\\b", "Speicher", "\\Lmov a,b\\l", "Flagge",
        "\xFC"
        "ber",
        "Adresse",
        "\\2gr\xFC"
        "n\\.",
        "Takt", "\\\\", "\\S", "\\d", "\\s", "\\c", "\\T0201\\-a\\,b\\t" };
    std::mt19937 rng(7);
    std::ofstream out(argv[1], std::ios::binary);
    std::string line = "CONTENTS=\\H\\BInhalt\\b\\h\\\\";
    for (int i = 0; i < 50 && i < topics; ++i)
        line += "\\AT" + std::to_string(i) + "|\\UThema " + std::to_string(i) + "\\u\\a ";
    out << line << "\r\n";
    auto link = [&](int to) {
        return "\\AT" + std::to_string(to) + "|\\UT" + std::to_string(to) + "\\u\\a ";
    };
    for (int i = 0; i < topics; ++i) {
        line = "T" + std::to_string(i) + "=";
        const int n = 60 + static_cast<int>(rng() % 300);
        for (int k = 0; k < n; ++k) {
            if (k % 25 == 24)
                line += link(static_cast<int>(rng() % static_cast<unsigned>(topics)));
            line += words[rng() % (sizeof words / sizeof *words)];
            line += ' ';
        }
        line += link((i + 1) % topics);
        out << line << "\r\n";
    }
    return out ? 0 : 1;
}
