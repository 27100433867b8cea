#include "TopicSearch.h"

#include "Cp1252.h"
#include "TopicTable.h"
#include "VisibleText.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

namespace shp {

namespace {

std::string_view PageText(std::string_view text)
{
    if (!text.empty() && text.front() == '"' && text.back() == '"')
        return text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
    return text;
}

constexpr std::size_t kExcerptBefore = 24; // characters before the first hit
constexpr std::size_t kExcerptLength = 90; // characters at most

// The excerpt of a topic whose visible text is visible, or only its start
// when whole is false: then it returns false where the start is too short
// to give the excerpt of the whole text.
bool MakeExcerpt(
    const TVisibleText &visible, bool whole, const TFindWords &words, TFindResult &result)
{
    const std::u32string &folded = visible.Folded;
    std::size_t first = folded.size();
    std::size_t longest = 0;
    for (std::size_t w = 0; w < words.Words().size(); ++w) {
        first = std::min(first, words.NextHit(folded, w, 0));
        longest = std::max(longest, words.Words()[w].size());
    }
    // In a start, a hit that runs past its end could come before the first.
    if (!whole && (first >= folded.size() || first + longest > folded.size()))
        return false;
    if (first == std::u32string::npos || first >= folded.size())
        first = 0;
    std::size_t start = first > kExcerptBefore ? first - kExcerptBefore : 0;
    // Start at a word where one begins shortly before.
    for (std::size_t k = start; start > 0 && k < first; ++k)
        if (folded[k] == U' ' || folded[k] == TVisibleText::Separator) {
            start = k + 1;
            break;
        }
    if (!whole && start + kExcerptLength >= folded.size())
        return false;
    std::size_t end = std::min(folded.size(), start + kExcerptLength);
    if (end < folded.size())
        for (std::size_t k = end; k > first + 1 && k > start + kExcerptLength / 2; --k)
            if (folded[k - 1] == U' ' || folded[k - 1] == TVisibleText::Separator) {
                end = k - 1;
                break;
            }
    // Whether visible text follows the piece.
    const bool more
        = std::u32string_view(folded).find_first_not_of(U" \n", end) != std::u32string_view::npos;
    if (!whole && !more)
        return false;
    while (end > start && (folded[end - 1] == U' ' || folded[end - 1] == TVisibleText::Separator))
        --end;

    // Which characters of the piece are hits.
    std::vector<bool> hit(end - start, false);
    words.ForEachHit(
        std::u32string_view(folded).substr(0, end), [&](std::size_t w, std::size_t pos) {
            const std::size_t length = words.Words()[w].size();
            for (std::size_t k = std::max(pos, start); k < pos + length && k < end; ++k)
                hit[k - start] = true;
        });

    std::string &out = result.Excerpt;
    out.clear();
    result.Marks.clear();
    if (start > 0)
        out += "\u2026 ";
    bool inMark = false;
    std::size_t markStart = 0;
    for (std::size_t k = start; k < end; ++k) {
        if (hit[k - start] && !inMark) {
            inMark = true;
            markStart = out.size();
        } else if (!hit[k - start] && inMark) {
            inMark = false;
            result.Marks.emplace_back(markStart, out.size() - markStart);
        }
        const char32_t c = visible.Shown[k];
        Cp1252::AppendUtf8(out, c == TVisibleText::Separator || c < 0x20 ? U' ' : c);
    }
    if (inMark)
        result.Marks.emplace_back(markStart, out.size() - markStart);
    if (more)
        out += " \u2026";
    return true;
}

// The excerpt of a topic text: its visible text is read only as far as the
// excerpt needs.
void MakeExcerpt(
    std::string_view text, const TFindWords &words, TVisibleText &visible, TFindResult &result)
{
    for (std::size_t chars = 512;; chars *= 4) {
        const bool whole = VisibleTextUpTo(text, chars, visible);
        if (MakeExcerpt(visible, whole, words, result) || whole)
            return;
    }
}

using TClock = std::chrono::steady_clock;

} // namespace

struct TTopicSearch::TState
{
    TFindOutcome Outcome;
    bool Done = false; // nothing to search, or cancelled
    int NameLines = 0; // lines read by Name
    int TextLines = 0; // lines read by Text
    std::vector<TFindResult> ByRank[3][2]; // name results: rank, whole [0] or prefix [1]
    std::vector<bool> NameHit; // per line: its name matched
    std::u32string Name; // the folded name being compared
    std::size_t Names = 0; // name results listed
    std::vector<TFindResult> Texts[2]; // text results: whole [0], prefix [1], up to the cap
    std::vector<TRawWordScan> Scans;
    std::size_t Longest = 0; // the longest word
    std::array<bool, 256> NameFirst {}; // the bytes that show its first character in a name
    const char32_t *Plain = FindFold::PlainTable();
    TVisibleText Visible;
    TClock::time_point LastProgress;
    std::size_t Kept = 0; // text results kept so far
    std::size_t Reported = 0; // of them, in the last progress
};

TTopicSearch::TTopicSearch(const TFindWords &words, const TFindOptions &options)
    : m_words(words)
    , m_options(options)
    , m_state(std::make_unique<TState>())
{
    if (words.Empty() || !words.Unmatchable().empty()) {
        m_state->Outcome.Complete = true;
        m_state->Done = true;
        return;
    }
    m_state->Scans = RawWordScans(words);
    for (std::size_t w = 0; w < words.Words().size(); ++w)
        if (words.Words()[w].size() > words.Words()[m_state->Longest].size())
            m_state->Longest = w;
    const char32_t first = words.Words()[m_state->Longest].front();
    for (int b = 0; b < 256; ++b)
        m_state->NameFirst[static_cast<std::size_t>(b)] = m_state->Plain[b] == first;
}

TTopicSearch::~TTopicSearch() = default;

bool TTopicSearch::Cancelled() const
{
    return m_options.Cancel && m_options.Cancel->load(std::memory_order_relaxed);
}

bool TTopicSearch::Name(std::string_view line)
{
    const int i = m_state->NameLines++;
    m_state->NameHit.push_back(false);
    if (m_state->Done)
        return !Cancelled();
    if ((i & 4095) == 0 && Cancelled()) {
        m_state->Done = true;
        return false;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return true;
    // Every rank needs the longest word in the name: a name too short for
    // it, or with no byte that shows its first character, is passed over.
    if (eq < m_words.Words()[m_state->Longest].size())
        return true;
    const bool *first = m_state->NameFirst.data();
    std::size_t at = 0;
    while (at < eq && !first[static_cast<unsigned char>(line[at])])
        ++at;
    if (at == eq)
        return true;
    const char32_t *plain = m_state->Plain;
    std::u32string &name = m_state->Name;
    name.resize(eq);
    for (std::size_t k = 0; k < eq; ++k)
        name[k] = plain[static_cast<unsigned char>(line[k])];
    const std::u32string &phrase = m_words.Phrase();
    int rank = -1;
    TWordMatch match = TWordMatch::None;
    if (name == phrase) {
        rank = 0;
        match = TWordMatch::Whole;
    } else if (name.compare(0, phrase.size(), phrase) == 0) {
        rank = 1;
        match = m_words.Match(name);
    } else if ((match = m_words.Match(name)) != TWordMatch::None) {
        rank = 2;
    }
    if (rank < 0)
        return true;
    m_state->NameHit.back() = true;
    ++m_state->Outcome.Found;
    TFindResult r;
    r.Line = i;
    r.Rank = static_cast<TFindRank>(rank);
    r.Whole = match == TWordMatch::Whole;
    r.Name = std::string(line.substr(0, eq));
    m_state->ByRank[rank][r.Whole ? 0 : 1].push_back(std::move(r));
    return true;
}

void TTopicSearch::EndNames()
{
    if (m_state->Done)
        return;
    for (auto &rank : m_state->ByRank)
        for (auto &list : rank) {
            for (TFindResult &r : list)
                if (m_state->Outcome.Results.size() < m_options.MaxResults)
                    m_state->Outcome.Results.push_back(std::move(r));
            list = {};
        }
    m_state->Names = m_state->Outcome.Results.size();
    if (m_options.OnResult)
        for (const TFindResult &r : m_state->Outcome.Results)
            m_options.OnResult(r);
    if (m_options.Progress)
        m_options.Progress(m_state->Outcome);
    m_state->LastProgress = TClock::now();
}

// Names, then texts, up to the cap.
void TTopicSearch::Gather()
{
    TFindOutcome &outcome = m_state->Outcome;
    outcome.Results.resize(m_state->Names);
    for (const auto &list : m_state->Texts)
        for (const TFindResult &r : list)
            if (outcome.Results.size() < m_options.MaxResults)
                outcome.Results.push_back(r);
}

bool TTopicSearch::Text(std::string_view line)
{
    const int i = m_state->TextLines++;
    if (m_state->Done)
        return !Cancelled();
    if ((i & 255) == 0) {
        if (Cancelled()) {
            m_state->Done = true;
            Gather();
            return false;
        }
        // The first results go out at once, later ones in batches.
        if (m_options.Progress && m_state->Kept > m_state->Reported
            && (m_state->Reported == 0
                || TClock::now() - m_state->LastProgress
                    >= std::chrono::milliseconds(m_options.ProgressMs))) {
            Gather();
            m_options.Progress(m_state->Outcome);
            m_state->Reported = m_state->Kept;
            m_state->LastProgress = TClock::now();
        }
    }
    if (static_cast<std::size_t>(i) < m_state->NameHit.size()
        && m_state->NameHit[static_cast<std::size_t>(i)])
        return true;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return true;
    const std::string_view text = PageText(line.substr(eq + 1));
    // Whether a word is whole matters only while prefix hits may still be listed.
    const std::size_t names = m_state->Names;
    const bool wantWhole = names + m_state->Texts[0].size() < m_options.MaxResults;
    const TWordMatch match = VisibleTextMatch(text, m_words, m_state->Scans, wantWhole);
    if (match == TWordMatch::None)
        return true;
    ++m_state->Outcome.Found;
    // Once the whole hits fill the results, no later topic is listed.
    if (!wantWhole)
        return true;
    std::vector<TFindResult> &list = m_state->Texts[match == TWordMatch::Whole ? 0 : 1];
    if (names + list.size() >= m_options.MaxResults)
        return true;
    TFindResult r;
    r.Line = i;
    r.Rank = TFindRank::Text;
    r.Whole = match == TWordMatch::Whole;
    r.Name = std::string(line.substr(0, eq));
    MakeExcerpt(text, m_words, m_state->Visible, r);
    list.push_back(std::move(r));
    ++m_state->Kept;
    // Whole hits keep their place: every later one comes after them.
    if (m_options.OnResult && list.back().Whole)
        m_options.OnResult(list.back());
    return true;
}

TFindOutcome TTopicSearch::Finish()
{
    if (!m_state->Done) {
        m_state->Done = true;
        Gather();
        m_state->Outcome.Complete = true;
        if (m_options.OnResult)
            for (std::size_t k = m_state->Names + m_state->Texts[0].size();
                 k < m_state->Outcome.Results.size(); ++k)
                m_options.OnResult(m_state->Outcome.Results[k]);
    }
    return std::move(m_state->Outcome);
}

namespace {

template<typename Lines>
TFindOutcome Search(const Lines &lines, const TFindWords &words, const TFindOptions &options)
{
    TTopicSearch search(words, options);
    // The lines lie apart in memory: the start of each is asked for some
    // lines ahead, while those before it are searched.
    constexpr std::size_t kAhead = 8;
    const std::size_t count = lines.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(lines[i + kAhead].data());
        if (!search.Name(lines[i]))
            return search.Finish();
    }
    search.EndNames();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(lines[i + kAhead].data());
        if (!search.Text(lines[i]))
            return search.Finish();
    }
    return search.Finish();
}

} // namespace

TFindOutcome FindTopics(
    const TopicTable &topics, const TFindWords &words, const TFindOptions &options)
{
    return Search(topics.Lines(), words, options);
}

} // namespace shp
