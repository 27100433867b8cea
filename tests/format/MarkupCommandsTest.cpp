// Finding commands in topic text and reading table digits, as the converter
// and the checker both read them.
#include "MarkupCommands.h"

#include <gtest/gtest.h>

using namespace shp;

namespace {

constexpr size_t kNone = std::string_view::npos;

TEST(MarkupCommands, FindTakesTheFirstBackslashBeforeTheCommand)
{
    struct
    {
        std::string_view text;
        size_t from;
        char command;
        size_t at;
    } const cases[] = {
        { "ab\\Scd", 0, 'S', 2 },
        { "\\S\\S", 1, 'S', 2 }, // from inside a command
        { "\\\\S", 0, 'S', 1 }, // no escaping: the second backslash starts "\S"
        { "\\\\S", 0, '\\', 0 },
        { "abc\\", 0, 'S', kNone }, // a backslash at the end starts no command
        { "\\s", 0, 'S', kNone }, // letter case counts
        { "", 0, 'S', kNone },
    };
    for (const auto &c : cases)
        EXPECT_EQ(MarkupCommands::Find(c.text, c.from, c.command), c.at) << c.text;
}

TEST(MarkupCommands, TableNumberTakesASignAndDigitsOnly)
{
    struct
    {
        std::string_view pair;
        std::optional<int> number;
    } const cases[] = {
        { "02", 2 },
        { "12", 12 },
        { "-1", -1 },
        { "+7", 7 },
        { "5", 5 },
        { "", std::nullopt },
        { "+", std::nullopt },
        { "1-", std::nullopt },
        { " 1", std::nullopt },
        { "a1", std::nullopt },
        { "--", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(MarkupCommands::TableNumber(c.pair), c.number) << c.pair;
}

} // namespace
