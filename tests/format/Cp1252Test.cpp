#include "Cp1252.h"

#include <clocale>
#include <gtest/gtest.h>

using namespace shp;

namespace {

TEST(Cp1252, EveryByteRoundTripsThroughUnicodeAndUtf8)
{
    std::string all;
    for (int b = 0; b < 256; ++b) {
        char32_t cp = Cp1252::ToUnicode(static_cast<unsigned char>(b));
        EXPECT_EQ(Cp1252::FromUnicode(cp), b) << b;
        all += static_cast<char>(b);
    }
    bool lossy = true;
    EXPECT_EQ(Cp1252::FromUtf8(Cp1252::ToUtf8(all), &lossy), all);
    EXPECT_FALSE(lossy);
}

TEST(Cp1252, DiffersFromLatin1Between0x80And0x9F)
{
    EXPECT_EQ(Cp1252::ToUnicode(0x80), U'\u20AC'); // euro sign
    EXPECT_EQ(Cp1252::ToUnicode(0x8A), U'\u0160'); // Š
    EXPECT_EQ(Cp1252::ToUnicode(0x9F), U'\u0178'); // Ÿ
    EXPECT_EQ(Cp1252::ToUnicode(0x81), U'\u0081'); // unassigned, kept
    EXPECT_EQ(Cp1252::ToUnicode(0xE4), U'\u00E4'); // ä
    EXPECT_EQ(Cp1252::FromUnicode(0x80), -1); // the C1 control has no byte
    EXPECT_EQ(Cp1252::ToUtf8("\x80"), "€");
}

TEST(Cp1252, CharactersWithoutAByteBecomeAQuestionMark)
{
    bool lossy = false;
    EXPECT_EQ(Cp1252::FromUtf8("a\xE2\x88\x9A"
                               "b",
                  &lossy),
        "a?b"); // √ is not in the code page
    EXPECT_TRUE(lossy);
    EXPECT_EQ(Cp1252::FromUtf8("x\xC3", &lossy), "x?"); // truncated sequence
    EXPECT_TRUE(lossy);
    EXPECT_EQ(Cp1252::FromUtf8("\xF0\x9F\x98\x80", &lossy), "?");
    EXPECT_EQ(Cp1252::FromUtf8("Ärger €", &lossy), "\xC4rger \x80");
    EXPECT_FALSE(lossy);
}

struct NameCase
{
    const char *a;
    const char *b;
    bool same;
};

void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.a << " / " << c.b;
}

class NameComparison : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(NameComparison, FoldsCaseOverTheWholeCodePage)
{
    EXPECT_EQ(Cp1252::SameName(GetParam().a, GetParam().b), GetParam().same)
        << GetParam().a << " / " << GetParam().b;
}

INSTANTIATE_TEST_SUITE_P(Names, NameComparison,
    ::testing::Values(NameCase { "mov", "MOV", true }, NameCase { "\xE4", "\xC4", true }, // ä Ä
        NameCase { "\xE9t\xE9", "\xC9T\xC9", true }, // été ÉTÉ
        NameCase { "\x9A", "\x8A", true }, // š Š
        NameCase { "\x9C", "\x8C", true }, // œ Œ
        NameCase { "\x9E", "\x8E", true }, // ž Ž
        NameCase { "\xFF", "\x9F", true }, // ÿ Ÿ
        NameCase { "\xDF", "SS", false }, // ß is not SS
        NameCase { "\xF7", "\xD7", false }, // ÷ and × are no letters
        NameCase { "A B", "AB", false }, NameCase { "A.B", "A_B", false },
        NameCase { "i", "I", true }, NameCase { "", "", true }, NameCase { "ABC", "ABCD", false }));

TEST(Cp1252, LocaleDoesNotChangeTheComparison)
{
    for (const char *locale : { "C", "tr_TR.ISO-8859-9", "tr_TR.UTF-8", "de_DE.UTF-8" }) {
        // setup.sh generates these locales; without them the test proves nothing.
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale << " is not installed";
        EXPECT_TRUE(Cp1252::SameName("i", "I")) << locale;
        EXPECT_TRUE(Cp1252::SameName("\xE4", "\xC4")) << locale;
        EXPECT_EQ(Cp1252::ToUpper("i\xE4\xFF\xDF\xB5"), "I\xC4\x9F\xDF\xB5") << locale;
    }
    std::setlocale(LC_ALL, "C");
}

TEST(Cp1252, AsciiUpperCasingLeavesOtherLettersAlone)
{
    EXPECT_EQ(Cp1252::ToUpperAscii("mov.b \xE4"), "MOV.B \xE4");
    // One byte: the neighbours of a and z and the letters beyond ASCII stay.
    const std::pair<char, char> bytes[] = { { 'a', 'A' }, { 'z', 'Z' }, { '`', '`' }, { '{', '{' },
        { 'A', 'A' }, { '@', '@' }, { '\xE4', '\xE4' }, { '\xFF', '\xFF' }, { '\0', '\0' } };
    for (const auto &[byte, upper] : bytes)
        EXPECT_EQ(Cp1252::ToUpperAscii(byte), upper) << int(static_cast<unsigned char>(byte));
}

} // namespace
