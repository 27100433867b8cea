// FindName answers from an index that every table operation keeps exact.
// Each case runs a sequence of operations and, after every step, compares
// FindName for a set of names with a plain scan of the lines.
#include "Cp1252.h"
#include "TopicTable.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace shp;

namespace {

// The first line in file order whose name equals name with case folded.
int ScanFor(const TopicTable &table, std::string_view name)
{
    // Reads the lines themselves and no index, so it can serve as the measure for FindName. The
    // name ends at the first "=": "=x" has the empty name, while a line without "=" has none and
    // is passed over.
    for (int i = 0; i < table.LineCount(); ++i) {
        const std::string &line = table.LineAt(i);
        const size_t eq = line.find('=');
        if (eq != std::string::npos && Cp1252::SameName(std::string_view(line).substr(0, eq), name))
            return i;
    }
    return -1;
}

// Serves both for writing lines and for looking them up. The eleven spellings fold to seven names,
// and "AB" beside "A" and "B" would show a look-up that compares only part of a name.
const std::vector<std::string> kNames
    = { "", "A", "a", "B", "b", "\xC4", "\xE4", "C", "AB", "ab", "Z" };

// Names folded alike ("A" and "a", "Ä" and "ä") make duplicates frequent;
// lines without "=" and lines beginning with "=" occur too.
std::string RandomLine(std::mt19937 &rng)
{
    // Of ten values one gives a line without "=", one an empty line, and the other eight a named
    // line.
    const unsigned kind = rng() % 10;
    if (kind == 0)
        return "no name here";
    if (kind == 1)
        return "";
    return kNames[rng() % kNames.size()] + "=" + std::to_string(rng() % 100);
}

// A failed ASSERT leaves only this function, so the caller goes on with its next step; the step
// text tells which one failed.
void ExpectIndexAgreesWithScan(const TopicTable &table, const std::string &step)
{
    for (const std::string &name : kNames)
        ASSERT_EQ(table.FindName(name), ScanFor(table, name))
            << "name '" << name << "' after " << step;
    // No line in these tests carries this name, so the index must answer -1 and not some
    // neighbouring entry.
    ASSERT_EQ(table.FindName("missing"), -1) << step;
}

struct StepCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    std::string file;
    std::function<void(TopicTable &)> step;
    // Lines count from 0; -1 means that no line has the name.
    std::vector<std::pair<std::string, int>> expected; // name, FindName afterwards
};

// googletest finds this through the parameter's type; without it a failure would show the bytes of
// the struct.
void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

class IndexAfterOneStep : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(IndexAfterOneStep, FindsTheFirstLineInFileOrder)
{
    TopicTable table;
    table.LoadBytes(GetParam().file);
    // The comparison is there to make the call: -2 is neither a line number nor the -1 of a
    // missing name.
    ASSERT_NE(table.FindName("A"), -2); // builds the index before the step
    GetParam().step(table);
    for (const auto &[name, line] : GetParam().expected)
        EXPECT_EQ(table.FindName(name), line) << "name " << name;
}

// The index is built from the names' hashes taken while the file was read;
// a change before the first look-up must not leave them in use.
TEST_P(IndexAfterOneStep, FindsTheFirstLineWhenTheStepComesBeforeTheFirstLookUp)
{
    TopicTable table;
    table.LoadBytes(GetParam().file);
    GetParam().step(table);
    for (const auto &[name, line] : GetParam().expected)
        EXPECT_EQ(table.FindName(name), line) << "name " << name;
    // Goes beyond the names the case lists, so a stale entry for another name shows too.
    ExpectIndexAgreesWithScan(table, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(TopicTable, IndexAfterOneStep,
    ::testing::Values(
        StepCase { "insert_before_shifts_later_names", "A=1\nB=2\n",
            [](TopicTable &t) { t.InsertLine(0, "C=0"); }, { { "C", 0 }, { "A", 1 }, { "B", 2 } } },
        StepCase { "insert_of_a_duplicate_before_the_first_takes_its_place", "X=1\nA=1\n",
            [](TopicTable &t) { t.InsertLine(1, "a=0"); }, { { "A", 1 }, { "X", 0 } } },
        StepCase { "insert_of_a_duplicate_after_the_first_changes_nothing", "A=1\nB=2\n",
            [](TopicTable &t) { t.InsertLine(2, "a=0"); }, { { "A", 0 }, { "B", 1 } } },
        StepCase { "delete_of_the_first_of_two_finds_the_second", "A=1\nB=2\na=3\n",
            [](TopicTable &t) { t.DeleteLine(0); }, { { "A", 1 }, { "B", 0 } } },
        StepCase { "delete_of_the_only_one_forgets_the_name", "A=1\nB=2\n",
            [](TopicTable &t) { t.DeleteLine(0); }, { { "A", -1 }, { "B", 0 } } },
        StepCase { "replace_renaming_the_first_finds_the_second", "A=1\nA=2\n",
            [](TopicTable &t) { t.ReplaceLine(0, "B=1"); }, { { "A", 1 }, { "B", 0 } } },
        StepCase { "replace_keeping_the_name_in_other_case_keeps_the_line", "A=1\nB=2\n",
            [](TopicTable &t) { t.ReplaceLine(0, "a=new"); }, { { "A", 0 } } },
        StepCase { "replace_by_a_line_without_equals_removes_the_name", "A=1\n",
            [](TopicTable &t) { t.ReplaceLine(0, "A"); }, { { "A", -1 }, { "", -1 } } },
        StepCase { "replace_by_a_line_starting_with_equals_gives_the_empty_name", "A=1\n",
            [](TopicTable &t) { t.ReplaceLine(0, "=x"); }, { { "A", -1 }, { "", 0 } } },
        StepCase { "exchange_moves_the_first_behind_its_duplicate", "A=1\nX=2\na=3\nY=4\n",
            [](TopicTable &t) { t.ExchangeLines(0, 3); }, { { "A", 2 }, { "Y", 0 }, { "X", 1 } } },
        StepCase { "exchange_moves_a_duplicate_in_front", "A=1\nX=2\na=3\n",
            [](TopicTable &t) { t.ExchangeLines(2, 0); }, { { "A", 0 }, { "X", 1 } } },
        StepCase { "exchange_of_two_lines_of_one_name_keeps_the_upper_one", "A=1\na=2\n",
            [](TopicTable &t) { t.ExchangeLines(0, 1); }, { { "A", 0 } } },
        StepCase { "load_replaces_the_index", "A=1\n",
            [](TopicTable &t) { t.LoadBytes("B=1\nA=2\n"); }, { { "A", 1 }, { "B", 0 } } },
        StepCase { "copy_takes_the_other_tables_names", "A=1\n",
            [](TopicTable &t) {
                TopicTable other;
                other.LoadBytes("X=1\nA=2\n");
                // The source has answered a look-up before it is copied. If the copy shared its
                // index, the deletion below would move "A" from 1 to 0 in the copy as well.
                other.FindName("A");
                t.CopyFrom(other);
                other.DeleteLine(0); // the copy does not follow its source
            },
            { { "A", 1 }, { "X", 0 } } }),
    [](const auto &info) { return std::string(info.param.name); });

// Long random sequences of every operation, looked up after each step.
TEST(TopicTableIndex, AgreesWithAScanAfterEveryOperation)
{
    // Fixed seeds make a failure repeatable, and the seed stands in every message. Each one starts
    // from twelve random lines and runs 150 steps.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        TopicTable table;
        std::string file;
        for (int i = 0; i < 12; ++i)
            file += RandomLine(rng) + "\n";
        table.LoadBytes(file);
        ExpectIndexAgreesWithScan(table, "load, seed " + std::to_string(seed));
        for (int step = 0; step < 150; ++step) {
            // Taken anew in each step, because inserts and deletes change it.
            const int count = table.LineCount();
            const unsigned op = rng() % 6;
            std::string what;
            // An empty table always gets an insert: delete, replace and exchange draw a line with
            // "% count", which would divide by zero.
            if (op == 0 || count == 0) {
                // One more than count, so that at can equal count and the line is added at the
                // end.
                const int at = static_cast<int>(rng() % static_cast<unsigned>(count + 1));
                table.InsertLine(at, RandomLine(rng));
                what = "insert at " + std::to_string(at);
            } else if (op == 1) {
                const int at = static_cast<int>(rng() % static_cast<unsigned>(count));
                table.DeleteLine(at);
                what = "delete " + std::to_string(at);
            } else if (op == 2 || op == 3) {
                // Replacing has two of the six values, since it can rename a line, keep its name
                // or take the name away.
                const int at = static_cast<int>(rng() % static_cast<unsigned>(count));
                table.ReplaceLine(at, RandomLine(rng));
                what = "replace " + std::to_string(at);
            } else if (op == 4) {
                // Both may be the same line; exchanging it with itself must leave the index right
                // too.
                const int a = static_cast<int>(rng() % static_cast<unsigned>(count));
                const int b = static_cast<int>(rng() % static_cast<unsigned>(count));
                table.ExchangeLines(a, b);
                what = "exchange " + std::to_string(a) + " " + std::to_string(b);
            } else {
                // The copy answers a look-up and then takes the table's place, so the later steps
                // work on a table that was itself copied and assigned.
                TopicTable copy;
                copy.CopyFrom(table);
                copy.FindName("A");
                table = std::move(copy);
                what = "copy";
            }
            // Checked after every step, so a failure names the operation that broke the index and
            // not a later one.
            ExpectIndexAgreesWithScan(table, what + ", seed " + std::to_string(seed));
        }
    }
}

} // namespace
