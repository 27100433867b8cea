// Fuzz target of the modern page: arbitrary help-file bytes become a page
// whose elements all nest (every element closed in order, the void ones
// excepted), with no control character and no "<" that starts anything but a
// tag. No crash, no hang, never anything else.
#include "FuzzCheck.h"
#include "Html5Page.h"
#include "TopicTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace shp;

namespace {

void CheckPage(std::string_view page)
{
    for (const char c : page)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t');
    // The style sheet and the script hold no markup of the file.
    const std::size_t styleEnd = page.find("</style>");
    const std::size_t scriptStart = page.rfind("<script>");
    FUZZ_CHECK(styleEnd != std::string_view::npos && scriptStart != std::string_view::npos);
    std::vector<std::string_view> open;
    std::size_t pos = page.find("<body>");
    FUZZ_CHECK(pos != std::string_view::npos && pos > styleEnd);
    while ((pos = page.find('<', pos)) < scriptStart) {
        const std::size_t end = page.find('>', pos);
        FUZZ_CHECK(end != std::string_view::npos);
        std::string_view tag = page.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing)
            tag.remove_prefix(1);
        const std::string_view name = tag.substr(0, tag.find(' '));
        FUZZ_CHECK(!name.empty());
        for (const char c : name)
            FUZZ_CHECK((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
        if (name == "input" || name == "meta" || name == "br")
            continue;
        if (closing) {
            FUZZ_CHECK(!open.empty() && open.back() == name);
            open.pop_back();
        } else {
            open.push_back(name);
        }
    }
    FUZZ_CHECK(open.size() == 1 && open.back() == "body");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 20000)
        return 0; // keep single runs short; long inputs are covered by the tests
    TopicTable file;
    file.LoadBytes(std::string_view(reinterpret_cast<const char *>(data), size));
    CheckPage(Html5PageOf(file, ""));
    return 0;
}
