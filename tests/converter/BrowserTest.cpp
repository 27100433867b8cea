// The converted page in a real browser (headless Chromium): every link of a
// help file leads to an anchor on the page, and following one scrolls there.
#include "../format/TempDir.h"
#include "folioweb2.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

using namespace shp;

namespace {

// Runs in the page once it has loaded: lists links without anchor, then
// follows the link whose anchor stands nearest to the middle of the page's
// scroll range and checks that the anchor is then at the top of the window.
const char *const kPageCheck = R"(
<script>
window.addEventListener('load', function () {
  var out = [];
  var names = {};
  document.querySelectorAll('a[name]').forEach(function (a) { names[a.name] = a; });
  var links = document.querySelectorAll('a[href]');
  var middle = (document.documentElement.scrollHeight - window.innerHeight) / 2;
  var chosen = null;
  var distance = function (anchor) { return Math.abs(anchor.getBoundingClientRect().top - middle); };
  links.forEach(function (a) {
    var href = a.getAttribute('href');
    if (href.charAt(0) !== '#') { out.push('FOREIGN ' + href); return; }
    var anchor = names[href.substring(1)];
    if (!anchor) { out.push('MISSING ' + href.substring(1)); return; }
    if (!chosen || distance(anchor) < distance(chosen.anchor))
      chosen = { link: a, anchor: anchor };
  });
  out.push('LINKS ' + links.length);
  if (chosen) {
    chosen.link.click();
    setTimeout(function () {
      var top = chosen.anchor.getBoundingClientRect().top;
      var ok = window.scrollY > 0 && Math.abs(top) <= 2;
      out.push('SCROLL ' + (ok ? 'ok' : 'wrong') + ' y=' + Math.round(window.scrollY) +
               ' top=' + Math.round(top) + ' to=' + chosen.link.getAttribute('href'));
      var pre = document.createElement('pre');
      pre.id = 'check';
      pre.textContent = 'BEGIN\n' + out.join('\n') + '\nEND';
      document.body.appendChild(pre);
    }, 300);
  }
});
</script>
)";

std::string FindChromium()
{
    for (const char *candidate : { "/usr/bin/chromium", "/usr/bin/chromium-browser" })
        if (std::filesystem::exists(candidate))
            return candidate;
    return "";
}

// Runs in the page once it has loaded: writes the page's visible text with
// every character outside printable ASCII as \uXXXX, so that it comes out
// of the browser unchanged whatever the encoding of the dump.
const char *const kTextDump = R"(
<script>
window.addEventListener('load', function () {
  var text = document.body.innerText;
  var out = '';
  for (var i = 0; i < text.length; ++i) {
    var c = text.charCodeAt(i);
    out += (c >= 32 && c < 127) || c === 10 ? text.charAt(i)
                                            : '\\u' + ('000' + c.toString(16)).slice(-4);
  }
  var pre = document.createElement('pre');
  pre.textContent = 'BEGIN\n' + out + '\nEND';
  document.body.appendChild(pre);
});
</script>
)";

// The DOM after the page's scripts ran, in a browser of the language lang.
std::string DumpDom(const std::string &chromium, const std::string &page, const TempDir &dir,
    const std::string &lang = "de")
{
    const std::string command = "timeout 120 " + chromium
        + " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --lang=" + lang
        + " --disable-features=TranslateUI"
          " --disable-background-networking --disable-component-update --disable-sync"
          " --user-data-dir="
        + dir.File("profile")
        + " --window-size=1000,700 --virtual-time-budget=5000 --dump-dom 'file://" + page + "' 2>"
        + dir.File("chromium.log");
    std::string dom;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return dom;
    std::array<char, 65536> buffer;
    size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        dom.append(buffer.data(), got);
    ::pclose(pipe);
    return dom;
}

// A help file of many topics linking to one another, most markup included.
std::string LinkedHelpFile()
{
    std::string file;
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        const std::string next = std::to_string((i + 1) % 40);
        file += "TOPIC" + n + "=\\B\\HTopic " + n + "\\h\\b\\\\ \\\\Next: \\Atopic" + next
            + "|\\Unext\\u\\a, contents: \\ACONTENTS|\\U\\6contents\\u\\a\\."
              "\\\\\\T0202\\-\\=a\\,\\AB|b\\a\\,\\AMOV.B|\\Umov.b\\u\\a\\,d\\,\\t\\\\"
              "Arg:\\S\\Ldescription\\l \\AMOV.B|here\\a\\\\\\dmore\\\\\\s\\\\\r\n";
    }
    file += "CONTENTS=\\ATOPIC0|\\Ufirst\\u\\a \\ATOPIC39|\\Ulast\\u\\a\r\n";
    file += "MOV.B=Move a byte. \\AB|b\\a\r\n";
    file += "B=\\Ynothing\\y\r\n";
    return file;
}

struct TPageCase
{
    const char *name;
    std::string helpFile; // a file in the source tree, or empty for the built one
};

void PrintTo(const TPageCase &c, std::ostream *os)
{
    *os << c.name;
}

class BrowserPage : public ::testing::TestWithParam<TPageCase>
{
};

TEST_P(BrowserPage, EveryLinkReachesItsAnchorAndScrollsThere)
{
    const std::string chromium = FindChromium();
    if (chromium.empty())
        GTEST_SKIP() << "chromium is not installed";
    TempDir dir;
    std::string source = GetParam().helpFile;
    if (source.empty()) {
        source = dir.File("links.shp");
        TempDir::Write(source, LinkedHelpFile());
    } else {
        ASSERT_TRUE(std::filesystem::exists(source)) << source;
    }
    const std::string page = dir.File("page.html");
    {
        folioweb::TSHPConverter converter;
        converter.Convert(source, page, "Test", shp::Env::Default());
    }
    TempDir::Write(page, TempDir::Read(page) + kPageCheck);

    const std::string dom = DumpDom(chromium, page, dir);
    const size_t begin = dom.find("BEGIN\n");
    const size_t end = dom.find("\nEND");
    ASSERT_TRUE(begin != std::string::npos && end != std::string::npos)
        << "no result from the page; chromium said:\n"
        << TempDir::Read(dir.File("chromium.log")).substr(0, 2000);
    std::istringstream lines(dom.substr(begin + 6, end - begin - 6));
    std::string line;
    int links = 0;
    bool scrolled = false;
    while (std::getline(lines, line)) {
        if (line.rfind("LINKS ", 0) == 0)
            links = std::atoi(line.c_str() + 6);
        else if (line.rfind("SCROLL ok", 0) == 0)
            scrolled = true;
        else
            ADD_FAILURE() << line;
    }
    EXPECT_GT(links, 0);
    EXPECT_TRUE(scrolled) << dom.substr(begin, end - begin);
}

// What the page wrote between BEGIN and END of the dump.
std::string Between(const std::string &dom)
{
    const size_t begin = dom.find("BEGIN\n");
    const size_t end = dom.find("\nEND", begin == std::string::npos ? 0 : begin);
    if (begin == std::string::npos || end == std::string::npos)
        return "";
    return dom.substr(begin + 6, end - begin - 6);
}

size_t Occurrences(const std::string &text, const std::string &what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The page declares no character set, so each browser guesses one, from its
// language or from the bytes: the example page must read the same under every
// guess, with its check marks as square roots and its symbol-face letters as
// Greek. Besides two languages, a copy of the page that names another
// character set stands for a browser that guesses that one.
TEST(BrowserText, ExamplePageReadsTheSameWhateverEncodingIsGuessed)
{
    const std::string chromium = FindChromium();
    if (chromium.empty())
        GTEST_SKIP() << "chromium is not installed";
    const std::string source = SHP_SOURCE_DIR "/examples/KIWI8.SHP";
    ASSERT_TRUE(std::filesystem::exists(source)) << source;
    TempDir dir;
    const std::string page = dir.File("page.html");
    {
        folioweb::TSHPConverter converter;
        converter.Convert(source, page, "Beispiel \xA3 \x80", shp::Env::Default());
    }
    const std::string written = TempDir::Read(page);
    TempDir::Write(page, written + kTextDump);
    const std::string other = dir.File("koi8.html");
    TempDir::Write(other, "<meta charset=\"koi8-r\">" + written + kTextDump);

    struct TReading
    {
        const char *lang;
        std::string file;
    };
    std::vector<std::string> texts;
    for (const TReading &reading :
        { TReading { "de", page }, TReading { "ru", page }, TReading { "de", other } }) {
        const std::string text = Between(DumpDom(chromium, reading.file, dir, reading.lang));
        ASSERT_FALSE(text.empty()) << "no text from " << reading.file << " in language "
                                   << reading.lang << "; chromium said:\n"
                                   << TempDir::Read(dir.File("chromium.log")).substr(0, 2000);
        texts.push_back(text);
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(texts[0], texts[2]);
    EXPECT_GE(Occurrences(texts[0], "\\u221a"), 19u); // the check marks
    EXPECT_GT(Occurrences(texts[0], "\\u03b1"), 0u); // alpha from the symbol face
}

INSTANTIATE_TEST_SUITE_P(Converter, BrowserPage,
    ::testing::Values(TPageCase { "linked_topics", "" },
        TPageCase { "example_help_file", SHP_SOURCE_DIR "/examples/KIWI8.SHP" }),
    [](const ::testing::TestParamInfo<TPageCase> &info) { return std::string(info.param.name); });

} // namespace
