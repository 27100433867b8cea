// Writes the two inputs of the converter benchmark: a help file of realistic
// topics using all markup, and a Markdown document of the same size and
// similar content (headings, emphasis, code, links, lists, indented
// blocks) in UTF-8, for cmark.
//
//   convert_gen HELPFILE MARKDOWN MEGABYTES
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace {

const char *const kWords[] = { "Register", "Akku", "Speicher", "Adresse", "Flagge", "Takt",
    "Operand", "Wert", "Marke", "Sprung", "Befehl", "Zeile",
    "gr\xF6\xDF"
    "er",
    "\xFC"
    "ber",
    "Stapel", "Zeiger" };
constexpr int kWordCount = sizeof kWords / sizeof *kWords;

class Writer
{
public:
    explicit Writer(unsigned seed)
        : m_rng(seed)
    {
    }

    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }
    std::string Words(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i) {
            if (i)
                s += ' ';
            s += kWords[Pick(kWordCount)];
        }
        return s;
    }

    // One help file topic: title, text with styles and colours, links, an
    // indented list, a table, check marks.
    std::string Topic(int i, int topics)
    {
        const std::string name = "BEFEHL" + std::to_string(i);
        std::string t = name + "=\\B\\H" + name + "\\h\\b\\\\";
        for (int p = 0; p < 3; ++p) {
            t += Words(8) + " \\I" + Words(2) + "\\i " + Words(5) + " \\U" + Words(1) + "\\u, \\L"
                + "ld a,(hl)" + "\\l " + Words(6) + " \\" + std::to_string(Pick(10)) + Words(2)
                + "\\. siehe \\A" + "befehl" + std::to_string(Pick(topics)) + "|\\U" + Words(1)
                + "\\u\\a & <" + Words(1) + "> \\/ " + Words(4) + ".\\\\";
        }
        t += " \\\\";
        for (int r = 0; r < 3; ++r)
            t += "\\c " + Words(1) + "\\S" + Words(7) + "\\\\\\d" + Words(5) + "\\\\";
        t += "\\s\\\\\\T0203\\-\\=";
        for (int c = 0; c < 6; ++c)
            t += (c % 2 ? "" : "\\C") + Words(2) + "\\,";
        t += "\\t\\\\\\Y" + Words(1) + "\\y \\<" + Words(3) + "\\.";
        return t;
    }

    // The same kind of content in Markdown.
    std::string Section(int i, int topics)
    {
        const std::string name = "BEFEHL" + std::to_string(i);
        std::string t = "## " + name + "\n\n";
        for (int p = 0; p < 3; ++p) {
            t += Words(8) + " *" + Words(2) + "* " + Words(5) + " _" + Words(1) + "_, `ld a,(hl)` "
                + Words(6) + " **" + Words(2) + "** siehe [" + Words(1) + "](#befehl"
                + std::to_string(Pick(topics)) + ") & <" + Words(1) + "> \\\\ " + Words(4)
                + ".\n\n";
        }
        for (int r = 0; r < 3; ++r)
            t += "- **" + Words(1) + "**: " + Words(7) + "\n  " + Words(5) + "\n";
        t += "\n";
        for (int row = 0; row < 3; ++row)
            t += "    " + Words(2) + " | " + Words(2) + "\n";
        t += "\n> " + Words(1) + " " + Words(3) + "\n\n---\n\n";
        return t;
    }

private:
    std::mt19937 m_rng;
};

// Markdown is UTF-8; the help file's Windows-1252 letters used here are all
// Latin-1.
std::string Utf8(const std::string &latin1)
{
    std::string out;
    out.reserve(latin1.size() + latin1.size() / 16);
    for (char c : latin1) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

bool WriteFile(const char *path, long long bytes, bool markdown)
{
    std::ofstream out(path, std::ios::binary);
    Writer writer(42);
    const int topics = static_cast<int>(bytes / 1500) + 1;
    long long written = 0;
    for (int i = 0; written < bytes; ++i) {
        std::string block
            = markdown ? Utf8(writer.Section(i, topics)) : writer.Topic(i, topics) + "\r\n";
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        written += static_cast<long long>(block.size());
    }
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: convert_gen HELPFILE MARKDOWN MEGABYTES\n");
        return 2;
    }
    const long long bytes = std::atoll(argv[3]) * 1000000LL;
    if (!WriteFile(argv[1], bytes, false) || (argv[2][0] && !WriteFile(argv[2], bytes, true))) {
        std::fprintf(stderr, "convert_gen: cannot write\n");
        return 1;
    }
    return 0;
}
