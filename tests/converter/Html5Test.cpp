// The modern page: valid HTML5 for every input the converter survives, the
// viewer's text in every section when a real browser (headless Chromium)
// shows it, readable colours in the light and the dark scheme, links that
// either reach a topic or say that it is missing.
#include "../format/TempDir.h"
#include "Cp1252.h"
#include "Html5Page.h"
#include "TopicLookup.h"
#include "TopicTable.h"
#include "TopicTitle.h"
#include "VisibleText.h"

#include <QImage>
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <vector>

using namespace shp;

namespace {

// SHP_SOURCE_DIR has to be a macro that expands to a string literal, since the path is joined to
// it by literal concatenation at compile time.
const char *const kExample = SHP_SOURCE_DIR "/examples/KIWI8.SHP";
const char *const kCorpus = SHP_SOURCE_DIR "/fuzz/corpus/converter";

// Uses a new TopicTable for each call, so anchor numbers such as "LDA-2" start afresh on each
// page. An empty title leaves the choice to the page, which takes it from the contents topic or
// falls back to a fixed word.
std::string PageOfBytes(std::string_view bytes, std::string_view title = "")
{
    TopicTable topics;
    topics.LoadBytes(bytes);
    return Html5PageOf(topics, title);
}

std::string PageOfFile(const std::string &path, std::string_view title = "")
{
    TopicTable topics;
    topics.LoadFile(path, shp::Env::Default());
    return Html5PageOf(topics, title);
}

// Runs the command through the shell and returns its standard output; a caller who wants the error
// output too has to add "2>&1". The status is the exit code, or -1 when the pipe could not be
// opened or the command did not exit by itself, for example when a signal ended it.
std::string RunCommand(const std::string &command, int *status)
{
    std::string out;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return out;
    }
    std::array<char, 65536> buffer;
    size_t got;
    // Reads to the end before pclose, so a command with much output can finish writing. Appending
    // by count keeps zero bytes in the output.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), got);
    // pclose waits for the command and returns a wait status, not the exit code; the macros on the
    // next line unpack it.
    const int raw = ::pclose(pipe);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// Asks the shell, so the tool is looked up in the PATH that RunCommand's later calls use. The exit
// status is the whole answer, hence the discarded output.
bool HaveTool(const char *name)
{
    int status = 0;
    RunCommand(std::string("command -v ") + name + " >/dev/null 2>&1", &status);
    return status == 0;
}

// tidy's findings on a page; empty when it found nothing at all (status 0).
std::string TidyFindings(const std::string &page, const TempDir &dir)
{
    // The file name is the same for each page, so calls that share a directory must run one after
    // the other.
    const std::string file = dir.File("tidy.html");
    TempDir::Write(file, page);
    int status = 0;
    // tidy reports on its error output, which has to be merged in to be read. It exits with 1 for
    // warnings and 2 for errors, so a mere warning fails a page as well.
    const std::string said = RunCommand("tidy -q -e '" + file + "' 2>&1", &status);
    // The "status" prefix keeps the result from being empty when tidy fails without a word, as
    // empty means a clean page to the callers.
    return status == 0 ? std::string() : "status " + std::to_string(status) + ":\n" + said;
}

// A help file with most of the markup, links that reach and links that do
// not, names that collide as anchors, and topics that show nothing.
std::string MarkupHelpFile()
{
    // The tests below count on these exact lines: LDA is there twice, MOV.B and MOV_B want the
    // same anchor, LEER has markup but no text, FEHLT is linked but has no topic, and the last
    // line has no name. Adding a topic or a link can change the expected counts. In the literals a
    // hex escape takes in each hex digit that follows, so "\xFC" may stand before "h" but could
    // not stand before "a".
    return "CONTENTS=\\H\\H\\BHandbuch <&>\\b\\h\\h\\\\\\c \\ALDA|\\Ulda\\u\\a \\c "
           "\\AFEHLT|\\Ufehlt\\u\\a\\\\ "
           "\\\\\\0a\\1b\\2c\\3d\\4e\\5f\\6g\\7h\\8i\\9j\\<k\\>l\\.m\r\n"
           "LDA=\\BLDA\\b Akku "
           "laden\\\\\\T0302\\-\\=\\Ca\\,\\Lb\\l\\,\\Ya\\yc\\,d\\,e\\,f\\,g\\t\\\\"
           "Arg:\\S\\Lnn\\l \\AMOV.B|mov\\a\\\\\\dmehr\\\\ganz\\\\\\dletzte\\s\\\\nach\\/her\r\n"
           "MOV.B=\\H\\H\\H\\H\\H\\H\\H\\H\\H\\H\\H\\H\\Hgross\\h\\h\\h\\h\\h\\h\\h\\h\\h\\h\\h\\h"
           "\\h\\h\\h\\h\\h\\h\\h\\hklein\\\\\\Ypq\\\\\\A ohne Strich\r\n"
           "MOV_B=\\T0101x\\t danach\\\\\x01\x7f\x81\x80\xE4\\d\\Sb\r\n"
           "LEER=\\B\\b\r\n"
           "BREIT=\\T0901\\-1\\,2\\,3\\,4\\,5\\,6\\,7\\,8\\,9 sehr breite Zelle ohne Ende\\t\r\n"
           "ZITAT=\"in Anf\xFChrungszeichen \\AMov_b|x\\a\"\r\n"
           "LDA=zweimal\r\n"
           "=ohne Namen \\Alda|lda\\a\r\n";
}

std::vector<std::string> CorpusFiles()
{
    // The directory iterator gives the files in no particular order. Sorting keeps the failure
    // output and the file joined by CorpusAsOneFile the same from run to run.
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(kCorpus))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Html5Page, ExampleCorpusAndMarkupPassTidy)
{
    // Without this check the shell's exit code 127 for an unknown command would be taken for a
    // finding on each page.
    if (!HaveTool("tidy"))
        GTEST_SKIP() << "tidy is not installed";
    TempDir dir;
    EXPECT_EQ(TidyFindings(PageOfFile(kExample), dir), "") << "the example";
    EXPECT_EQ(TidyFindings(PageOfBytes(MarkupHelpFile()), dir), "") << "the markup file";
    EXPECT_EQ(TidyFindings(PageOfBytes(""), dir), "") << "an empty file";
    const std::vector<std::string> files = CorpusFiles();
    // Keeps the loop from passing without having checked anything when the corpus folder is empty
    // or nearly so.
    ASSERT_GT(files.size(), 100u);
    for (const std::string &file : files)
        EXPECT_EQ(TidyFindings(PageOfFile(file), dir), "") << file;
}

// Moves on by one character after a hit, so overlapping hits count: "aa" is found twice in "aaa".
size_t Occurrences(const std::string &text, const std::string &what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(Html5Page, TitleWithMarkupCharactersIsEscaped)
{
    // The title is handed over as UTF-8, unlike the help file's own bytes: the last two bytes are
    // one "ä" and have to come out unchanged.
    const std::string page
        = PageOfBytes("A=x\r\n", "<b>&\"T\"</script><script>alert(1)</script>\xC3\xA4");
    EXPECT_NE(page.find("<title>&lt;b&gt;&amp;&quot;T&quot;&lt;/script&gt;&lt;script&gt;alert(1)"
                        "&lt;/script&gt;\xC3\xA4</title>"),
        std::string::npos);
    // The one pair allowed is the page's own script. Copied unescaped, the title would add one
    // more "<script>" and two more "</script>".
    EXPECT_EQ(Occurrences(page, "<script>"), 1u);
    EXPECT_EQ(Occurrences(page, "</script>"), 1u);
    EXPECT_EQ(page.find("<b>&"), std::string::npos);
}

TEST(Html5Page, TitleFallsBackToTheContentsFirstLine)
{
    // The first line of CONTENTS is "\H\H\BHandbuch <&>\b\h\h": the commands are dropped, and what
    // remains is escaped. A file without CONTENTS gets the fixed title instead.
    const std::string page = PageOfBytes(MarkupHelpFile());
    EXPECT_NE(page.find("<title>Handbuch &lt;&amp;&gt;</title>"), std::string::npos);
    EXPECT_NE(PageOfBytes("A=x\r\n").find("<title>Syntaxhilfe</title>"), std::string::npos);
}

TEST(Html5Page, SectionsCarryTheExactPagesAnchorsAndLinksSayWhenTheirTopicIsMissing)
{
    const std::string page = PageOfBytes(MarkupHelpFile());
    // Anchors are given out in file order. The dot of MOV.B becomes "_", so it takes "MOV_B" first
    // and the topic really named MOV_B gets "-2". Exact counts of 1 also prove that no id appears
    // twice.
    EXPECT_EQ(Occurrences(page, "<section id=\"LDA\">"), 1u);
    EXPECT_EQ(Occurrences(page, "<section id=\"LDA-2\">"), 1u); // LDA again
    EXPECT_EQ(Occurrences(page, "<section id=\"MOV_B\">"), 1u); // MOV.B
    EXPECT_EQ(Occurrences(page, "<section id=\"MOV_B-2\">"), 1u); // MOV_B
    EXPECT_EQ(Occurrences(page, "<section>"), 1u); // the line without a name
    // This is the link "Mov_b" in ZITAT: it finds its topic by name, ignoring case, and so reaches
    // MOV_B and not MOV.B, which holds the plain anchor.
    EXPECT_NE(page.find("<a href=\"#MOV_B-2\">"), std::string::npos);
    // With two topics named LDA, the link from CONTENTS goes to the first one.
    EXPECT_NE(
        page.find("<a href=\"#LDA\"><u><span class=\"lk\">lda</span></u></a>"), std::string::npos);
    EXPECT_NE(
        page.find("<div class=\"k\">Arg:</div><div class=\"v\"><code>nn</code> <a href=\"#MOV_B\">"
                  "<span class=\"lk\">mov</span></a></div>"),
        std::string::npos)
        << "an indented line with a link";
    // FEHLT is the one missing target. The count of 1 also means that the "\A" without a bar in
    // MOV.B is not turned into a missing link.
    EXPECT_EQ(Occurrences(page, "<a class=\"fehlt\" title=\"Thema fehlt\">"), 1u);
    EXPECT_EQ(page.find("href=\"#FEHLT\""), std::string::npos);
    // These elements are obsolete in HTML5; the page has to express their effect with classes and
    // current elements.
    EXPECT_EQ(page.find("<font"), std::string::npos);
    EXPECT_EQ(page.find("<big"), std::string::npos);
    EXPECT_EQ(page.find("<tt"), std::string::npos);
}

TEST(Html5Page, TableCommandsInACellsLinkTargetAreReadAsTheViewerReadsThem)
{
    // "\C" and "\-" in a cell's link target are the cell's: they centre it
    // and draw the grid, and the target is the rest ("LDA"). A table whose
    // head is no two counts shows nothing, its link included.
    const std::string page = PageOfBytes("LDA=lda\r\n"
                                         "TAB=\\T0201\\AL\\C\\-DA|x\\a\\,y\\t"
                                         "\\T0x01\\ALDA|z\\a\\t\r\n");
    EXPECT_NE(page.find("<table class=\"rules\"><tr><td class=\"mid\"><a href=\"#LDA\"><span "
                        "class=\"lk\">x</span></a></td><td>y</td></tr></table>"),
        std::string::npos)
        << page;
    // If the commands stayed in the target, "L\C\-DA" would be looked up instead of "LDA" and the
    // link would be marked as missing.
    EXPECT_EQ(page.find("\"fehlt\""), std::string::npos);
    // Searched with the tag brackets around it, as a bare "z" would match inside ordinary words of
    // the page.
    EXPECT_EQ(page.find(">z<"), std::string::npos);
}

// A paragraph longer than the page's writer holds at once is written while
// it is read; what only its end tells (a split of the indentation grid, a
// table, the first paragraph being no heading) still shapes all of it.
struct TLongCase
{
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores and
    // must differ from case to case.
    const char *name;
    std::string line; // "@" stands for the long text
    std::string expected; // in the page; "@" for the long text
};

// GoogleTest finds this overload by the argument's type. Without it a failure would print the raw
// bytes of the struct.
void PrintTo(const TLongCase &c, std::ostream *os)
{
    *os << c.name;
}

class Html5LongParagraph : public ::testing::TestWithParam<TLongCase>
{
};

TEST_P(Html5LongParagraph, IsWrittenAsAShortOneIs)
{
    // 20000 numbered words make 188890 bytes. As no two words are alike, a piece that is lost,
    // doubled or out of place when the text is written in parts breaks the match. The text ends
    // with a space, which has to survive too.
    std::string words;
    for (int i = 0; i < 20000; ++i)
        words += "wort" + std::to_string(i) + ' ';
    // Replaces the first "@" alone, so a line or an expectation can hold the long text once.
    auto expand = [&](std::string text) {
        const std::size_t at = text.find('@');
        return at == std::string::npos ? text : text.replace(at, 1, words);
    };
    const std::string page = PageOfBytes(expand(GetParam().line) + "\r\n");
    // Shows the start of the content on failure rather than the whole page of nearly 190 KB.
    EXPECT_NE(page.find(expand(GetParam().expected)), std::string::npos)
        << page.substr(page.find("<main>"), 300);
}

// In each case the deciding command comes after the long text. "\S" or "\d" turns the text before
// it into the left column "k"; a second "\d" is a mere space, hence "mitte ende". "\s" takes the
// paragraph out of the grid, so the grid has to be closed before the text, not after it. In the
// last case the split keeps the first paragraph from becoming the heading, and a hidden heading
// with the topic's name takes its place.
INSTANTIATE_TEST_SUITE_P(Html5Page, Html5LongParagraph,
    ::testing::Values(
        TLongCase { "split_at_its_end", "A=Kopf\\\\@\\Srechts\\\\weiter",
            "<h2>Kopf</h2>\n<div class=\"ind\">\n<div class=\"k\">@</div><div "
            "class=\"v\">rechts</div>\n<div class=\"w\">weiter</div>\n</div>\n</section>" },
        TLongCase { "second_column_mark_is_a_space", "A=Kopf\\\\a\\Sb\\\\@\\dmitte\\dende",
            "<div class=\"k\">@</div><div class=\"v\">mitte ende</div>\n</div>\n</section>" },
        TLongCase { "indent_cleared_at_its_end", "A=Kopf\\\\a\\Sb\\\\@\\sx",
            "<div class=\"v\">b</div>\n</div>\n<p>@x</p>\n</section>" },
        TLongCase { "table_at_its_end", "A=Kopf\\\\@\\T0101x\\t",
            "<div class=\"p\">@<div "
            "class=\"tbl\"><table><tr><td>x</td></tr></table></div></div>\n" },
        TLongCase { "first_paragraph_split_at_its_end", "A=@\\Srechts",
            "<section id=\"A\">\n<h2 hidden>A</h2>\n<div class=\"ind\">\n<div "
            "class=\"k\">@</div>" }),
    [](const ::testing::TestParamInfo<TLongCase> &info) { return std::string(info.param.name); });

// --- in the browser ---------------------------------------------------------

std::string FindChromium()
{
    // The first path that exists wins; an empty result makes the browser tests skip themselves.
    for (const char *candidate : { "/usr/bin/chromium", "/usr/bin/chromium-browser" })
        if (std::filesystem::exists(candidate))
            return candidate;
    return "";
}

// Builds the part of the command line that both uses share; the caller adds --dump-dom or
// --screenshot and the page's address.
std::string ChromiumCall(
    const std::string &chromium, const TempDir &dir, bool dark, const std::string &size)
{
    // "timeout" ends a browser that hangs, so the test run goes on. The profile lies in the test's
    // own directory, which keeps the user's profile out of it, but calls with the same directory
    // must not overlap. Hidden scroll bars take no width from the layout that is measured. The
    // virtual time budget lets the page's timers run ahead before the result is taken.
    return "timeout 120 " + chromium
        + " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --lang=de"
          " --disable-background-networking --disable-component-update --disable-sync"
          " --hide-scrollbars --user-data-dir="
        + dir.File("profile") + (dark ? " --force-dark-mode" : "") + " --window-size=" + size
        + " --virtual-time-budget=5000";
}

// The DOM after the page's scripts ran.
std::string DumpDom(const std::string &chromium, const std::string &page, const TempDir &dir,
    bool dark = false, const std::string &size = "1000,700")
{
    int status = 0;
    return RunCommand(ChromiumCall(chromium, dir, dark, size) + " --dump-dom 'file://" + page
            + "' 2>" + dir.File("chromium.log"),
        &status);
}

// What the page wrote between BEGIN and END, with "\uXXXX" decoded.
std::string Between(const std::string &dom)
{
    // The dump also holds the source of the script that writes the marks, but there the line break
    // is spelled as a backslash and an "n". Searching for a real line break therefore finds the
    // script's output and not its source.
    const size_t begin = dom.find("BEGIN\n");
    const size_t end = dom.find("\nEND", begin == std::string::npos ? 0 : begin);
    if (begin == std::string::npos || end == std::string::npos)
        return "";
    const std::string raw = dom.substr(begin + 6, end - begin - 6);
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 5 < raw.size() + 0 && raw[i + 1] == 'u') {
            char32_t c = static_cast<char32_t>(std::stoul(raw.substr(i + 2, 4), nullptr, 16));
            i += 5;
            if (c >= 0xD800 && c < 0xDC00 && i + 6 < raw.size() && raw[i + 1] == '\\') {
                const auto low
                    = static_cast<char32_t>(std::stoul(raw.substr(i + 3, 4), nullptr, 16));
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            }
            Cp1252::AppendUtf8(out, c);
        } else if (raw.compare(i, 5, "&amp;") == 0) {
            // The dump is serialised HTML, so these three characters come back as entities. The
            // scan goes on behind the entity, so "&amp;lt;" becomes "&lt;" and is not decoded a
            // second time.
            out += '&';
            i += 4;
        } else if (raw.compare(i, 4, "&lt;") == 0) {
            out += '<';
            i += 3;
        } else if (raw.compare(i, 4, "&gt;") == 0) {
            out += '>';
            i += 3;
        } else {
            out += raw[i];
        }
    }
    return out;
}

// Each section's text as the browser shows it, one line each: check marks
// as white space, white space folded.
const char *const kSectionTexts = R"(
<script>
window.addEventListener('load', function () {
  var esc = function (text) {
    var out = '';
    for (var i = 0; i < text.length; ++i) {
      var c = text.charCodeAt(i);
      out += c >= 32 && c < 127 && c !== 92 ? text.charAt(i)
                                             : '\\u' + ('000' + c.toString(16)).slice(-4);
    }
    return out;
  };
  var lines = [];
  document.querySelectorAll('main > section').forEach(function (s) {
    lines.push(esc(s.innerText.replace(/\u2713/g, ' ').replace(/\s+/g, ' ').trim()));
  });
  var pre = document.createElement('pre');
  pre.textContent = 'BEGIN\n' + lines.join('\n') + '\nEND';
  document.body.appendChild(pre);
});
</script>
)";

// The text of each topic as the viewer shows it, folded as the browser's
// is: the bytes the page writes as U+FFFD (controls) likewise.
std::vector<std::string> ViewerTexts(const TopicTable &topics)
{
    // The result has to line up with the page's sections one by one, in file order, because the
    // browser test compares them by index.
    std::vector<std::string> texts;
    for (int i = 0; i < topics.LineCount(); ++i) {
        // A line without "=" is no topic and has no section on the page.
        const std::string &line = topics.LineAt(i);
        if (line.find('=') == std::string::npos)
            continue;
        TVisibleText visible;
        VisibleTextOf(PageTextOfText(std::string(LineText(line))), visible);
        // Done before the folding; tab and Separator are let through so that FoldWhiteSpace still
        // gets them as they were.
        for (char32_t &c : visible.Shown)
            if ((c < 0x20 && c != U'\t' && c != TVisibleText::Separator) || (c >= 0x7F && c < 0xA0))
                c = 0xFFFD;
        std::string text;
        for (const char32_t c : FoldWhiteSpace(visible.Shown))
            Cp1252::AppendUtf8(text, c);
        // A topic that shows nothing, such as LEER, still adds its empty text; leaving it out
        // would shift all later comparisons.
        texts.push_back(text);
    }
    return texts;
}

struct TTextCase
{
    const char *name;
    std::string bytes; // the help file
};

void PrintTo(const TTextCase &c, std::ostream *os)
{
    *os << c.name;
}

// Joins the corpus so that one browser start covers it, rather than one for each file. The added
// line end keeps a file's last line from running into the next file's first topic.
std::string CorpusAsOneFile()
{
    std::string bytes;
    for (const std::string &file : CorpusFiles())
        bytes += TempDir::Read(file) + "\r\n";
    return bytes;
}

class Html5Browser : public ::testing::TestWithParam<TTextCase>
{
};

TEST_P(Html5Browser, EverySectionShowsTheViewersText)
{
    const std::string chromium = FindChromium();
    if (chromium.empty())
        GTEST_SKIP() << "chromium is not installed";
    TempDir dir;
    TopicTable topics;
    topics.LoadBytes(GetParam().bytes);
    const std::string page = dir.File("page.html");
    // The script stands behind the page's end, where an HTML parser still takes it into the body.
    // It waits for the load event, so it reads the text after the page's own scripts have run.
    TempDir::Write(page, Html5PageOf(topics, "") + kSectionTexts);
    const std::string shown = Between(DumpDom(chromium, page, dir));
    ASSERT_FALSE(shown.empty()) << "no text from the page; chromium said:\n"
                                << TempDir::Read(dir.File("chromium.log")).substr(0, 2000);
    std::vector<std::string> lines;
    std::istringstream in(shown);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::vector<std::string> expected = ViewerTexts(topics);
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the
    // expected count.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "topic " << i;
}

// GoogleTest evaluates these values while it registers the tests, so the example and the corpus
// are read before any test runs, even where no browser is installed.
INSTANTIATE_TEST_SUITE_P(Pages, Html5Browser,
    ::testing::Values(TTextCase { "example", TempDir::Read(kExample) },
        TTextCase { "markup", MarkupHelpFile() }, TTextCase { "fuzz_corpus", CorpusAsOneFile() }),
    [](const ::testing::TestParamInfo<TTextCase> &info) { return std::string(info.param.name); });

// Every element that holds text of its own: its colour against the first
// background behind it that is not transparent, and whether the page is
// wider than the window (it must not be; a wide table scrolls in its box).
const char *const kLookCheck = R"(
<script>
window.addEventListener('load', function () {
  var rgb = function (s) { var m = s.match(/[\d.]+/g).map(Number); return { c: m.slice(0, 3), a: m.length > 3 ? m[3] : 1 }; };
  var lum = function (c) {
    var f = function (v) { v /= 255; return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * f(c[0]) + 0.7152 * f(c[1]) + 0.0722 * f(c[2]);
  };
  var behind = function (el) {
    for (; el; el = el.parentElement) { var b = rgb(getComputedStyle(el).backgroundColor); if (b.a > 0) return b.c; }
    return [255, 255, 255];
  };
  var out = [];
  var checked = 0;
  document.querySelectorAll('body *').forEach(function (el) {
    var own = Array.prototype.some.call(el.childNodes, function (n) { return n.nodeType === 3 && n.data.trim() !== ''; });
    if (!own || el.getClientRects().length === 0 || el.tagName === 'SCRIPT' || el.tagName === 'STYLE') return;
    var fg = rgb(getComputedStyle(el).color).c, bg = behind(el);
    var a = lum(fg) + 0.05, b = lum(bg) + 0.05, ratio = Math.max(a, b) / Math.min(a, b);
    ++checked;
    if (ratio < 4.5) out.push('LOW ' + el.tagName + '.' + el.className + ' ' + ratio.toFixed(2) + ' ' + fg + ' on ' + bg);
  });
  out.push('CHECKED ' + checked);
  out.push('DARK ' + matchMedia('(prefers-color-scheme: dark)').matches);
  out.push('WIDE ' + (document.documentElement.scrollWidth > document.documentElement.clientWidth));
  var pre = document.createElement('pre');
  pre.textContent = 'BEGIN\n' + out.join('\n') + '\nEND';
  pre.hidden = true;
  document.body.appendChild(pre);
});
</script>
)";

TEST(Html5Look, LightAndDarkSchemesAreReadableAndNarrowScreensDoNotScroll)
{
    const std::string chromium = FindChromium();
    if (chromium.empty())
        GTEST_SKIP() << "chromium is not installed";
    TempDir dir;
    const std::string bytes = TempDir::Read(kExample) + MarkupHelpFile();
    const std::string page = dir.File("page.html");
    TempDir::Write(page, PageOfBytes(bytes) + kLookCheck);
    struct TLook
    {
        bool dark;
        const char *size;
        QRgb page; // the screenshot's corner
    };
    // Two schemes at desktop size, then the light one at the width of a phone, where a table that
    // does not fit would show up as WIDE.
    for (const TLook look : { TLook { false, "1000,900", qRgb(255, 255, 255) },
             TLook { true, "1000,900", qRgb(0x1E, 0x1E, 0x1E) },
             TLook { false, "360,740", qRgb(255, 255, 255) } }) {
        SCOPED_TRACE(std::string(look.dark ? "dark " : "light ") + look.size);
        const std::string result = Between(DumpDom(chromium, page, dir, look.dark, look.size));
        ASSERT_FALSE(result.empty()) << TempDir::Read(dir.File("chromium.log")).substr(0, 2000);
        std::istringstream in(result);
        for (std::string line; std::getline(in, line);) {
            // Requires more than 200 checked elements, so a script that found hardly any text
            // cannot pass for a readable page.
            if (line.rfind("CHECKED ", 0) == 0)
                EXPECT_GT(std::stoi(line.substr(8)), 200);
            else if (line.rfind("DARK ", 0) == 0)
                EXPECT_EQ(line, look.dark ? "DARK true" : "DARK false");
            else if (line.rfind("WIDE ", 0) == 0)
                EXPECT_EQ(line, "WIDE false");
            else
                ADD_FAILURE() << line;
        }

        // The screenshot shows the scheme's page.
        const std::string shot = dir.File("shot.png");
        // The rounds share this file name. A picture left from the round before would hide that
        // the browser wrote none this time.
        std::filesystem::remove(shot);
        int status = 0;
        RunCommand(ChromiumCall(chromium, dir, look.dark, look.size) + " --screenshot=" + shot
                + " 'file://" + page + "' >/dev/null 2>&1",
            &status);
        QImage image(QString::fromStdString(shot));
        ASSERT_FALSE(image.isNull()) << "no screenshot";
        // The pixel lies near the window's corner, where the bare page background is expected. The
        // mask drops the alpha byte that qRgb sets, so 0xFF1E1E1E is compared as 0x1E1E1E.
        EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, look.page & 0xFFFFFF);
    }
}

// Typing in the search field shows the topics whose name holds the words
// first, then those whose text does, and hides the rest.
const char *const kSearchCheck = R"(
<script>
window.addEventListener('load', function () {
  var field = document.getElementById('q');
  var out = ['FORM ' + (document.getElementById('suche').hidden ? 'hidden' : 'shown')];
  field.value = 'lda';
  field.dispatchEvent(new Event('input'));
  var shown = Array.prototype.filter.call(document.querySelectorAll('main > section'), function (s) { return !s.hidden; });
  shown.sort(function (a, b) { return a.getBoundingClientRect().top - b.getBoundingClientRect().top; });
  out.push('ORDER ' + shown.map(function (s) { return s.id || '-'; }).join(' '));
  out.push('COUNT ' + document.getElementById('treffer').textContent);
  var pre = document.createElement('pre');
  pre.textContent = 'BEGIN\n' + out.join('\n') + '\nEND';
  document.body.appendChild(pre);
});
</script>
)";

// The script types "lda" and sorts the visible sections by their position on the screen, so the
// order tested is the one a reader sees and not the one in the document.
TEST(Html5Look, SearchFieldFiltersTopicsNamesFirst)
{
    const std::string chromium = FindChromium();
    if (chromium.empty())
        GTEST_SKIP() << "chromium is not installed";
    TempDir dir;
    const std::string page = dir.File("page.html");
    // A has the word in its text alone and comes first in the file, yet is expected last, behind
    // the two topics with it in their names. B has it nowhere and must disappear.
    TempDir::Write(page,
        PageOfBytes("A=Erstes\\\\mit LDA im Text\r\nLDA=Akku\r\nB=nichts\r\nLDAX=noch einer\r\n")
            + kSearchCheck);
    EXPECT_EQ(
        Between(DumpDom(chromium, page, dir)), "FORM shown\nORDER LDA LDAX A\nCOUNT 3 Themen");
}

} // namespace
