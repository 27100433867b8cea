// Fuzz target of the converter: arbitrary help-file bytes become, line by
// line, topic blocks (anchor line, translated text, separator) whose HTML
// elements are properly nested, or the invalid-integer error of a table. No
// crash, no hang, never anything else.
#include "FuzzCheck.h"
#include "NestingWriter.h"
#include "TopicTable.h"
#include "TopicTranslator.h"
#include "UserError.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace shp;

namespace {

bool StartsWith(std::string_view s, std::string_view p)
{
    return s.substr(0, p.size()) == p;
}

// Every "<" of the output starts a tag (text has "<" translated); the tags of
// the markup's elements must nest.
void CheckNesting(std::string_view html)
{
    static const char *const kElements[]
        = { "big", "small", "b", "i", "u", "tt", "font", "a", "table", "tr", "td" };
    std::vector<std::string> open;
    size_t pos = 0;
    while ((pos = html.find('<', pos)) != std::string_view::npos) {
        size_t end = html.find('>', pos);
        FUZZ_CHECK(end != std::string_view::npos);
        std::string_view tag = html.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing)
            tag.remove_prefix(1);
        std::string_view name = tag.substr(0, tag.find(' '));
        bool known = false;
        for (const char *e : kElements)
            known = known || name == e;
        if (!known)
            continue; // br, hr
        if (closing) {
            FUZZ_CHECK(!open.empty() && open.back() == name);
            open.pop_back();
        } else {
            open.emplace_back(name);
        }
    }
    FUZZ_CHECK(open.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 20000)
        return 0; // keep single runs short; long inputs are covered by the tests
    TopicTable file;
    file.LoadBytes(std::string_view(reinterpret_cast<const char *>(data), size));
    folioweb::TNestingWriter writer;
    folioweb::TTopicTranslator translator(writer);
    translator.SetAssemblerFile(size > 0 && (data[0] & 1));
    for (const std::string &line : file.Lines()) {
        try {
            translator.ConvertTopic(line);
        } catch (const UserError &e) {
            FUZZ_CHECK(std::string_view(e.what()).find("ist kein g\xC3\xBCltiger Integerwert")
                != std::string_view::npos);
            return 0; // the conversion stops here
        }
        const std::string block = writer.TakeOutput();
        const std::string head = "<a name=\""
            + folioweb::TTopicTranslator::AnchorName(LineName(line)) + "\"><br></a>\r\n";
        FUZZ_CHECK(StartsWith(block, head));
        const std::string_view tail = "\r\n<br><hr>\r\n";
        FUZZ_CHECK(block.size() >= head.size() + tail.size());
        FUZZ_CHECK(block.compare(block.size() - tail.size(), tail.size(), tail) == 0);
        CheckNesting(
            std::string_view(block).substr(head.size(), block.size() - head.size() - tail.size()));
        FUZZ_CHECK(writer.OpenTags().IsEmpty() && writer.PendingTags().IsEmpty());
    }
    return 0;
}
