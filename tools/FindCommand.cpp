// shptool find HILFEDATEI WÖRTER… [--max N]: the topics that hold the words,
// best first, as the viewer's find bar lists them: topics named by the
// words, then those whose name starts with them, then those whose name holds
// them all, then those whose text (as the page shows it) holds them all. A
// word matches at the start of a word ("lda" finds LDA and LDAX, not
// "Quelldatei"); in each group, topics where every word stands whole come
// before those where one only begins a longer word.
//
// Lines go out as the scan finds them, in that order all the same: the
// names once every name is read, a text where every word stands whole when
// it is found, the texts where a word only begins a longer one at the end.
// The first line is written at once, later ones in batches a few
// milliseconds apart.
//
// One line per topic: "NAME<TAB>LINE<TAB>EXCERPT" in UTF-8, LINE counting
// the help file's lines from 1; the excerpt (text hits only) shows each hit
// between "«" and "»". When more topics match than --max (default 1000),
// the first are listed and a note on stderr gives the count. A word with a
// character that no page can show is named on stderr; it matches nothing.
// Exit status 0 (also when nothing is found), 1 for a file that cannot be
// read, 2 for a wrong call.
#include "Commands.h"

#include "CommandLine.h"
#include "Cp1252.h"
#include "Env.h"
#include "LineReader.h"
#include "TopicSearch.h"
#include "UserError.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace shp;

namespace {

int FindUsage()
{
    std::fprintf(stderr, "Aufruf: shptool %s\n", kFindUsage);
    return 2;
}

// The excerpt with each hit between "«" and "»", appended to out.
void AppendMarkedExcerpt(const TFindResult &r, std::string &out)
{
    std::size_t at = 0;
    for (const auto &[offset, length] : r.Marks) {
        out.append(r.Excerpt, at, offset - at);
        out += "\u00AB";
        out.append(r.Excerpt, offset, length);
        out += "\u00BB";
        at = offset + length;
    }
    out.append(r.Excerpt, at, std::string::npos);
}

// The result lines on stdout. A line is written once its place is certain:
// the first at once (a reader of the pipe sees it while the scan goes on),
// later ones in batches, each out at most a few milliseconds after its
// place became certain (Add, and WriteIfDue while the scan goes on).
class TResultLines
{
public:
    void Add(const TFindResult &r)
    {
        // A name's text ends at a NUL byte, as printf("%s") ends it.
        const std::string name = Cp1252::ToUtf8(r.Name);
        m_pending.append(name.c_str());
        m_pending += '\t';
        char number[16];
        const auto [end, ec] = std::to_chars(number, number + sizeof number, r.Line + 1);
        m_pending.append(number, end);
        m_pending += '\t';
        AppendMarkedExcerpt(r, m_pending);
        m_pending += '\n';
        if (!m_wrote || m_pending.size() >= kBatchBytes || Due())
            Write();
    }

    void WriteIfDue()
    {
        if (!m_pending.empty() && Due())
            Write();
    }

    // Writes the lines not yet written.
    void Write()
    {
        if (m_pending.empty())
            return;
        std::fwrite(m_pending.data(), 1, m_pending.size(), stdout);
        std::fflush(stdout);
        m_pending.clear();
        m_wrote = true;
        m_last = TClock::now();
    }

private:
    using TClock = std::chrono::steady_clock;
    static constexpr std::size_t kBatchBytes = 1 << 16;
    static constexpr std::chrono::milliseconds kBatchTime { 10 };

    bool Due() const { return TClock::now() - m_last >= kBatchTime; }

    std::string m_pending;
    bool m_wrote = false;
    TClock::time_point m_last;
};

// Every line of the file to read, in file order, through env; false when
// the file cannot be read. Each line is a view valid during the call of
// read; with names, a long line only up to its first "=". Every so often,
// idle is called between two lines.
template<typename F, typename G>
bool ReadLines(const std::string &path, Env &env, bool names, F read, G idle)
{
    std::unique_ptr<ReadableFile> file;
    if (env.OpenRead(path, &file) != 0)
        return false;
    LineReader reader(*file);
    std::string_view line;
    for (unsigned n = 1; names ? reader.NextHead('=', &line) : reader.Next(&line); ++n) {
        if (!read(line))
            break;
        if ((n & 1023) == 0)
            idle();
    }
    return !reader.Failed();
}

} // namespace

int FindCommand(int argc, char **argv, Env &env)
{
    if (CommandLine::WantsHelp(argc, argv))
        return CommandLine::PrintHelp(kFindHelp);
    std::string helpFile;
    std::string words;
    std::size_t max = 1000;
    bool haveFile = false;
    for (int i = 0; i < argc; ++i) {
        const char *arg = argv[i];
        if (!std::strcmp(arg, "--max")) {
            if (++i == argc)
                return FindUsage();
            const char *end = argv[i] + std::strlen(argv[i]);
            const auto [ptr, ec] = std::from_chars(argv[i], end, max);
            if (ec != std::errc() || ptr != end || max == 0)
                return FindUsage();
        } else if (!haveFile) {
            helpFile = arg;
            haveFile = true;
        } else {
            if (!words.empty())
                words += ' ';
            words += arg;
        }
    }
    const TFindWords query(words);
    if (!haveFile || query.Empty())
        return FindUsage();

    // Each line goes out as soon as its place is certain (in batches).
    TResultLines lines;
    TFindOptions options;
    options.MaxResults = max;
    options.OnResult = [&lines](const TFindResult &r) { lines.Add(r); };
    // The file is read twice, a chunk at a time: the names, then the texts.
    TTopicSearch search(query, options);
    const std::string cannotOpen = MessageWith(Msg::CannotOpen, helpFile);
    const auto nothing = [] {};
    if (!ReadLines(
            helpFile, env, true, [&](std::string_view l) { return search.Name(l); }, nothing)) {
        std::fprintf(stderr, "shptool find: %s\n", cannotOpen.c_str());
        return 1;
    }
    for (const std::string &w : query.Unmatchable())
        std::fprintf(stderr,
            "shptool find: \"%s\" kann nicht vorkommen: Zeichen außerhalb von Windows-1252\n",
            w.c_str());
    search.EndNames();
    lines.Write();
    if (!ReadLines(
            helpFile, env, false, [&](std::string_view l) { return search.Text(l); },
            [&lines] { lines.WriteIfDue(); })) {
        lines.Write();
        std::fprintf(stderr, "shptool find: %s\n", cannotOpen.c_str());
        return 1;
    }
    const TFindOutcome outcome = search.Finish();
    lines.Write();
    if (outcome.Found > outcome.Results.size())
        std::fprintf(stderr, "shptool find: %zu Treffer, die ersten %zu gezeigt\n", outcome.Found,
            outcome.Results.size());
    std::fflush(stdout);
    return 0;
}
