/*
 * Converts text between code page bytes and QString in both directions and checks the flag that
 * reports a loss.
 */
#include "QtText.h"

#include <gtest/gtest.h>

using namespace shp;

namespace {

TEST(QtText, EveryByteRoundTripsThroughQString)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    QString shown = FromCp1252(all);
    EXPECT_EQ(shown.size(), 256);
    EXPECT_EQ(shown.at(0x80), QChar(0x20AC));
    EXPECT_EQ(shown.at(0xA0), QChar(0x00A0));
    // Starts as true, so the check below shows that ToCp1252 clears it.
    bool lossy = true;
    EXPECT_EQ(ToCp1252(shown, &lossy), all);
    EXPECT_FALSE(lossy);
}

TEST(QtText, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    bool lossy = false;
    EXPECT_EQ(ToCp1252(QString::fromUtf8("a\u221Ab\U0001F600c"), &lossy), "a?b?c");
    EXPECT_TRUE(lossy);
}

} // namespace
