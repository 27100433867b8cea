// Writes a large help file that a check finds clean: CONTENTS links to the
// first topics, every topic links to the next one and to two others, with
// the markup mix of a real syntax help (styles, colours, indents, tables).
//   check_gen FILE MEGABYTES
// Or one of the shapes that push a check to its limits, of about that size
// and with no error (warnings allowed):
//   check_gen FILE MEGABYTES single    one topic holding all of it
//   check_gen FILE MEGABYTES tiny      topics of one byte (a million in 8 MB)
//   check_gen FILE MEGABYTES links     one topic of links to the others, nothing but links
//   check_gen FILE MEGABYTES commands  topics of nothing but commands, a backslash every two bytes
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace {

int Shape(const char *path, long long target, const std::string &shape)
{
    std::ofstream out(path, std::ios::binary);
    long long written = 0;
    auto put = [&](const std::string &s) {
        out << s;
        written += static_cast<long long>(s.size());
    };
    if (shape == "single") {
        put("CONTENTS=");
        const std::string piece = "\\BWort\\b \\ACONTENTS|\\Uzur\\u\\a \\T0201a\\,b\\t Text \\\\";
        while (written < target)
            put(piece);
        put("\r\n");
        return out ? 0 : 1;
    }
    if (shape == "tiny") {
        put("CONTENTS=x\r\n");
        for (long i = 0; written < target; ++i)
            put("N" + std::to_string(i) + "=x\r\n");
        return out ? 0 : 1;
    }
    if (shape == "links") {
        const long topics = 1000;
        put("CONTENTS=");
        for (long i = 0; written < target; ++i)
            put("\\AT" + std::to_string(i % topics) + "|x\\a");
        put("\r\n");
        for (long i = 0; i < topics; ++i)
            put("T" + std::to_string(i)
                + "=\\ACONTENTS|zur\xFC"
                  "ck\\a\r\n");
        return out ? 0 : 1;
    }
    if (shape == "commands") {
        put("CONTENTS=\\AT0|x\\a\r\n");
        long i = 0;
        for (; written < target; ++i) {
            std::string line = "T" + std::to_string(i) + "=";
            for (int k = 0; k < 500; ++k)
                line += "\\B\\b\\U\\u\\\\";
            put(line + "\\AT" + std::to_string(i + 1) + "|x\\a\r\n");
        }
        put("T" + std::to_string(i) + "=\\ACONTENTS|x\\a\r\n");
        return out ? 0 : 1;
    }
    std::fprintf(stderr, "check_gen: unknown shape %s\n", shape.c_str());
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: check_gen FILE MEGABYTES [single|tiny|links|commands]\n");
        return 2;
    }
    const long long target = std::atoll(argv[2]) * 1000000LL;
    if (argc == 4)
        return Shape(argv[1], target, argv[3]);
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
