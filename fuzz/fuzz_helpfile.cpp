// Fuzz target of the help file: arbitrary bytes load, save and load again
// to the same lines; the saved bytes follow the line-end rules; the chunked
// line reader gives the same lines at any chunk size.
#include "FuzzCheck.h"
#include "LineReader.h"
#include "TopicTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace shp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    TopicTable table;
    table.LoadBytes(bytes);

    // Saved bytes: every line ends with CR LF, no CR or LF stands anywhere else.
    const std::string saved = table.SavedBytes();
    size_t pos = 0;
    for (const std::string &line : table.Lines()) {
        FUZZ_CHECK(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
        FUZZ_CHECK(saved.compare(pos, line.size(), line) == 0);
        pos += line.size();
        FUZZ_CHECK(saved.compare(pos, 2, "\r\n") == 0);
        pos += 2;
    }
    FUZZ_CHECK(pos == saved.size());

    // Loading the saved bytes gives the same lines.
    TopicTable again;
    again.LoadBytes(saved);
    FUZZ_CHECK(again.Lines() == table.Lines());

    // The reader gives the same lines at any chunk size.
    {
        MemoryReadableFile file(bytes);
        LineReader reader(file, 16 + (size ? data[0] % 7 : 0));
        std::string line;
        size_t i = 0;
        while (reader.Next(&line)) {
            FUZZ_CHECK(i < table.Lines().size() && line == table.Lines()[i]);
            ++i;
        }
        FUZZ_CHECK(!reader.Failed() && i == table.Lines().size());
    }
    // As views of its start: the whole line, or up to its first "=".
    {
        MemoryReadableFile file(bytes);
        LineReader reader(file, 16 + (size ? data[0] % 3 : 0));
        std::string_view head;
        size_t i = 0;
        while (reader.NextHead('=', &head)) {
            FUZZ_CHECK(i < table.Lines().size());
            const std::string &line = table.Lines()[i];
            const size_t eq = line.find('=');
            FUZZ_CHECK(head == line || (eq != std::string::npos && head == line.substr(0, eq + 1)));
            ++i;
        }
        FUZZ_CHECK(!reader.Failed() && i == table.Lines().size());
    }
    // And as views of its own bytes.
    {
        MemoryReadableFile file(bytes);
        LineReader reader(file, 16 + (size ? data[0] % 5 : 0));
        std::string_view line;
        size_t i = 0;
        while (reader.Next(&line)) {
            FUZZ_CHECK(i < table.Lines().size() && line == table.Lines()[i]);
            ++i;
        }
        FUZZ_CHECK(!reader.Failed() && i == table.Lines().size());
    }

    // A topic line is found by its own name, or an earlier line of the same name is.
    for (int i = 0; i < table.LineCount() && i < 64; ++i)
        if (table.LineAt(i).find('=') != std::string::npos) {
            const int found = table.FindName(table.NameAt(i));
            FUZZ_CHECK(found >= 0 && found <= i);
        }
    return 0;
}
