// The check reads each text once: whether the converter could meet a table
// size that is no integer is answered by the same reading (every "\T" with
// four digits after it), and only where it is not are the table sizes read
// the converter's way. That answer must agree with the bytes.
#include "MarkupScan.h"
#include "TableDigits.h"

#include <gtest/gtest.h>
#include <random>

using namespace shp;

namespace {

struct TIgnore
{
    void Link(size_t, std::string_view) { }
    void Fault(TMarkupFault, size_t, size_t) { }
};

// Every two bytes "\T" of the text are followed by four digits.
bool DigitsAfterEveryPair(std::string_view text)
{
    for (size_t at = text.find("\\T"); at != std::string_view::npos; at = text.find("\\T", at + 1))
        if (!DigitsAfter(text, at))
            return false;
    return true;
}

bool ScanSaysDigits(std::string_view text)
{
    TIgnore visitor;
    TMarkupBuffers buffers;
    return ScanMarkup(text, visitor, buffers);
}

TEST(MarkupScan, TellsWhetherEveryTableCommandHasFourDigits)
{
    struct Case
    {
        const char *text;
        bool digits;
    };
    const Case cases[] = {
        { "plain", true },
        { "\\T0201a\\,b\\t", true },
        { "\\T02x1a\\t", false },
        { "\\\\T12", false }, // after a paragraph end
        { "\\\\T1234", true },
        { "\\A\\T9|x", false }, // in a link target
        { "\\A\\T1234|x", true },
        { "\\T0102a\\T1\\t", false }, // within a table
        { "\\T0102\\A\\T1|y\\,z\\t", false }, // within a link target in a cell
        { "\\T01\\T0102", false }, // within a table's head
        { "\\T", false },
        { "x\\", true },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ScanSaysDigits(c.text), c.digits) << c.text;
        EXPECT_EQ(DigitsAfterEveryPair(c.text), c.digits) << c.text;
    }
}

// Random texts of the bytes that matter: the reading's answer is the bytes'
// answer, and where it says digits the converter refuses no table.
TEST(MarkupScan, AgreesWithTheBytesOnRandomTexts)
{
    const char alphabet[]
        = { '\\', '\\', '\\', 'T', 'T', 't', 'A', '|', ',', '0', '1', '9', 'x', '-', 'C', '=' };
    std::mt19937 rng(3);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const size_t length = rng() % 24;
        for (size_t k = 0; k < length; ++k)
            text += alphabet[rng() % sizeof alphabet];
        const bool digits = ScanSaysDigits(text);
        ASSERT_EQ(digits, DigitsAfterEveryPair(text)) << text;
        if (digits) {
            ASSERT_TRUE(RefusedTableCounts(text).empty()) << text;
        }
    }
}

} // namespace
