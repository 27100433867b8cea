// The history of shown topics: the length rule and the newest entry.
#include "TopicHistory.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace shp;

namespace {

// One row of the length-rule table: the names given to a fresh history in this order, and the
// entries that must be left afterwards, oldest first.
struct HistoryCase
{
    const char *name;
    std::vector<std::string> appended;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. A failure then prints the row's name instead of its contents.
void PrintTo(const HistoryCase &c, std::ostream *os)
{
    *os << c.name;
}

const std::string k100(100, 'X'); // "|" + 100 characters: an entry of 101

// Returns times copies of name and then last, so times + 1 entries. The rows use it for input and
// expectation alike: ten copies going in and nine expected means that exactly one entry was
// dropped.
std::vector<std::string> Repeat(const std::string &name, int times, const std::string &last)
{
    std::vector<std::string> v(static_cast<size_t>(times), name);
    v.push_back(last);
    return v;
}

// Each entry counts one for its "|" plus its characters. In the 1025 row that is 10 x 101 + 15;
// without the oldest entry 924 remain. The table has to stay below k100, because the objects of
// one source file are initialized from top to bottom and the rows copy that string.
const HistoryCase kHistoryCases[] = {
    { "names_kept_in_order", { "A", "B", "C" }, { "A", "B", "C" } },
    { "pipe_in_name_stays_one_entry", { "A", "X|Y", "||" }, { "A", "X|Y", "||" } },
    // 10 x 101 + "|ABCDEFGHIJKLM" (14) = 1024: not longer than the limit.
    { "exactly_1024_keeps_all", Repeat(k100, 10, "ABCDEFGHIJKLM"),
        Repeat(k100, 10, "ABCDEFGHIJKLM") },
    // 1025: the oldest entry goes, and only that one.
    { "1025_drops_only_the_oldest", Repeat(k100, 10, "ABCDEFGHIJKLMN"),
        Repeat(k100, 9, "ABCDEFGHIJKLMN") },
    // Far over the limit after one addition: still only one entry goes.
    { "one_entry_dropped_per_addition", { "A", "B", std::string(2000, 'C') },
        { "B", std::string(2000, 'C') } },
    // A single name longer than the limit is the topic on display: it stays.
    { "lone_long_name_stays", { std::string(1500, 'L') }, { std::string(1500, 'L') } },
    { "long_name_gives_way_to_the_next", { std::string(1500, 'L'), "B" }, { "B" } },
};

class HistoryTable : public ::testing::TestWithParam<HistoryCase>
{
};

TEST_P(HistoryTable, AppendKeepsTheLengthRule)
{
    TTopicHistory history;
    for (const std::string &name : GetParam().appended)
        history.Append(name);
    EXPECT_EQ(history.Entries(), GetParam().expected);
    // The length is added up again from the entries that are left, so a drop that removes an entry
    // without taking its length off is caught. In the row that ends with "B" alone the sum is 2.
    size_t length = 0;
    for (const std::string &name : history.Entries())
        length += 1 + name.size();
    EXPECT_EQ(history.Length(), length);
}

// The row name becomes part of the test name, so it must be unique in its table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(TopicHistory, HistoryTable, ::testing::ValuesIn(kHistoryCases),
    [](const auto &info) { return std::string(info.param.name); });

// The appends after the call on the empty history show that it left the length at zero: a count
// that had slipped would still be wrong at the end.
TEST(TopicHistory, DropLastOnEmptyDoesNothing)
{
    TTopicHistory history;
    history.DropLast();
    EXPECT_TRUE(history.Empty());
    history.Append("A");
    history.Append("B");
    history.DropLast();
    EXPECT_EQ(history.Last(), "A");
    // One for the "|" and one for "A".
    EXPECT_EQ(history.Length(), 2u);
}

} // namespace

namespace {

struct RecentCase
{
    const char *name;
    std::vector<std::string> appended;
    std::size_t count;
    std::vector<std::string> expected; // newest first
};

void PrintTo(const RecentCase &c, std::ostream *os)
{
    *os << c.name;
}

// Both ends are included, and the sign of step picks the comparison that ends the loop; step must
// not be zero. Numbered(30, 11, -1) gives the twenty names T30 down to T11.
std::vector<std::string> Numbered(int from, int to, int step)
{
    std::vector<std::string> v;
    for (int i = from; step > 0 ? i <= to : i >= to; i += step)
        v.push_back("T" + std::to_string(i));
    return v;
}

// For A, B, A, C, B the list read from the end gives B, C, A; the earlier B and A are repeats and
// are left out. With a count of 2, the row A, B, A, B, C stops after C and B.
const RecentCase kRecentCases[] = {
    { "newest_first", { "A", "B", "C" }, 20, { "C", "B", "A" } },
    { "empty_history_lists_nothing", {}, 20, {} },
    { "repeated_name_stands_where_shown_last", { "A", "B", "A", "C", "B" }, 20, { "B", "C", "A" } },
    { "only_the_last_count_names", Numbered(1, 30, 1), 20, Numbered(30, 11, -1) },
    { "count_counts_distinct_names", { "A", "B", "A", "B", "C" }, 2, { "C", "B" } },
    { "names_differing_in_case_are_two", { "a", "A" }, 20, { "A", "a" } },
};

class RecentTable : public ::testing::TestWithParam<RecentCase>
{
};

TEST_P(RecentTable, ListsDistinctNamesNewestFirst)
{
    TTopicHistory history;
    for (const std::string &name : GetParam().appended)
        history.Append(name);
    // A copy taken before the call: listing must neither reorder nor shorten the stored history.
    const std::vector<std::string> before = history.Entries();
    EXPECT_EQ(history.Recent(GetParam().count), GetParam().expected);
    EXPECT_EQ(history.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(TopicHistory, RecentTable, ::testing::ValuesIn(kRecentCases),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
