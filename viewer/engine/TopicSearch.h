#pragma once

#include "FindWords.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace shp {

class TopicTable;

// How well a topic matches a search; better ranks come first.
enum class TFindRank {
    Name, // the name is the words typed
    NameStart, // the name starts with the words typed
    NameHolds, // the name holds every word
    Text, // the text as the page shows it holds every word
};

// One topic found.
struct TFindResult
{
    int Line = 0; // index of the topic's line in the table (file line - 1)
    TFindRank Rank = TFindRank::Text;
    std::string Name; // the topic's name (Windows-1252)
    std::string Excerpt; // text hits: a short piece of the visible text (UTF-8); else empty
    std::vector<std::pair<std::size_t, std::size_t>> Marks; // hits in Excerpt: byte offset, length
};

// What a search found.
struct TFindOutcome
{
    std::vector<TFindResult> Results; // best rank first, file order within a rank; capped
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
};

// Searches every topic of the table: names first (the name is the words,
// starts with them, holds them all), then the texts of the other topics as
// the page shows them (VisibleText.h), each topic once at its best rank.
// A search with no words, or with a word no page can show, finds nothing.
// The table must not change during the call.
//
// Speed: the raw lines are scanned for the first character of the longest
// word, and only where the word follows (commands between its characters
// skipped) is the line's markup read.
TFindOutcome FindTopics(
    const TopicTable &topics, const TFindWords &words, const TFindOptions &options = {});

} // namespace shp
