/*
 * Checks which option FirstInfoOption reports for a command line: the first word that is exactly
 * --help or --version and stands before any "--", else None. Each row's words become an array of
 * char pointers, without a program name in front.
 */
#include "ProgramInfo.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace shp;

namespace {

struct InfoCase
{
    const char *name;
    std::vector<std::string> args;
    InfoOption expected;
};

const InfoCase kInfoCases[] = {
    { "no_arguments", {}, InfoOption::None },
    { "help_file_only", { "KIWI8.SHP" }, InfoOption::None },
    { "help_alone", { "--help" }, InfoOption::Help },
    { "version_after_files", { "KIWI8.SHP", "LDA", "--version" }, InfoOption::Version },
    { "first_of_both_wins_help", { "--help", "--version" }, InfoOption::Help },
    { "first_of_both_wins_version", { "x", "--version", "--help" }, InfoOption::Version },
    { "after_double_dash_is_a_file", { "--", "--version" }, InfoOption::None },
    { "before_double_dash_counts", { "--help", "--", "x" }, InfoOption::Help },
    { "only_whole_words", { "--versions", "-help", "--help=x", "-V" }, InfoOption::None },
};

void PrintTo(const InfoCase &c, std::ostream *os)
{
    *os << c.name;
}

class FirstInfoOptionTest : public ::testing::TestWithParam<InfoCase>
{
};

TEST_P(FirstInfoOptionTest, FindsTheFirstAnsweredOption)
{
    // A copy, since argv needs writable characters and the parameter is const. It must outlive
    // argv and stay unchanged, because argv points into its strings.
    std::vector<std::string> args = GetParam().args;
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    // In the "no_arguments" row the count is 0 and data() may be null.
    EXPECT_EQ(FirstInfoOption(static_cast<int>(argv.size()), argv.data()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstInfoOptionTest, ::testing::ValuesIn(kInfoCases),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
