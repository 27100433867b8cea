#pragma once

#include "FindWords.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shp {

class TopicTable;

// How well a topic matches a search; better ranks come first, and within a
// rank the topics where every word stands whole come before those where a
// word only begins a longer one.
enum class TFindRank {
    Name, // the name is the words typed
    NameStart, // the name starts with the words typed
    NameHolds, // every word begins a word of the name
    Text, // every word begins a word of the text as the page shows it
};

// One topic found.
struct TFindResult
{
    int Line = 0; // index of the topic's line in the table (file line - 1)
    TFindRank Rank = TFindRank::Text;
    bool Whole = false; // every word stands whole in the name (or the text) that matched
    std::string Name; // the topic's name (Windows-1252)
    std::string Excerpt; // text hits: a short piece of the visible text (UTF-8); else empty
    std::vector<std::pair<std::size_t, std::size_t>> Marks; // hits in Excerpt: byte offset, length
};

// What a search found.
struct TFindOutcome
{
    std::vector<TFindResult> Results; // best rank first, whole before prefix, file order; capped
    std::size_t Found = 0; // topics that match, also those beyond the cap
    bool Complete = false; // the whole table was searched (false: cancelled, or still going)
};

struct TFindOptions
{
    std::size_t MaxResults = 1000; // Results holds at most this many
    // Set (from any thread) to stop the search soon; it then returns what it
    // found so far with Complete false.
    const std::atomic<bool> *Cancel = nullptr;
    // Called on the searching thread with the results so far: once the names
    // are searched, then while the texts are searched as soon as the first
    // results came in and then whenever new ones did (at most every
    // ProgressMs). Not called for the final outcome.
    std::function<void(const TFindOutcome &)> Progress;
    int ProgressMs = 40;
    // Called on the searching thread with each result of the final Results,
    // in their order, as soon as its place is certain: the names once every
    // name is read, a text where every word stands whole when it is found,
    // the texts where a word only begins a longer one when the scan ends.
    // Not called for what a cancelled search would have listed later.
    std::function<void(const TFindResult &)> OnResult;
};

// A search fed the lines of a help file in two passes, in file order:
// every line to Name, then EndNames, then every line again to Text, then
// Finish. FindTopics runs it over lines in memory; shptool find over a file
// it reads twice in chunks (it then needs no memory for the whole file).
// Results, ranks, the cap, Progress, OnResult and Cancel are as FindTopics
// describes; Line counts the lines given.
class TTopicSearch
{
public:
    // words and options must outlive the search.
    TTopicSearch(const TFindWords &words, const TFindOptions &options);
    ~TTopicSearch();
    TTopicSearch(const TTopicSearch &) = delete;
    TTopicSearch &operator=(const TTopicSearch &) = delete;

    // The next line, first pass: only its bytes up to the first "=" count
    // (the rest may be left out). False once the search is cancelled.
    bool Name(std::string_view line);
    // The first pass is over: the name results are listed.
    void EndNames();
    // The next line, second pass (the same lines). False once cancelled.
    bool Text(std::string_view line);
    // The outcome: Complete unless the search was cancelled.
    TFindOutcome Finish();

private:
    bool Cancelled() const;
    void Gather();

    const TFindWords &m_words;
    const TFindOptions &m_options;
    struct TState;
    std::unique_ptr<TState> m_state;
};

// Searches every topic of the table: names first (the name is the words,
// starts with them, holds them all), then the texts of the other topics as
// the page shows them (VisibleText.h), each topic once at its best rank.
// Words match at the start of a word (TFindWords).
// A search with no words, or with a word no page can show, finds nothing.
// The table must not change during the call.
//
// Speed: the raw lines are scanned for the first character of each word
// (TRawWordScan), and the line's markup is read only up to where a word
// follows (commands between its characters skipped); only the characters
// there are compared.
TFindOutcome FindTopics(
    const TopicTable &topics, const TFindWords &words, const TFindOptions &options = {});

} // namespace shp
