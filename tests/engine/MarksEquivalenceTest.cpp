// The marks found while a page is laid out must be exactly those of the
// plain second pass over the finished display list (MarksReference): the
// same pieces of the same text ops at the same pixels, the same hits in the
// same order. Checked on the layouter's own list and through the engine's
// paint, on a table of pages and on every topic of the example help file.
#include "EngineFixture.h"
#include "FindMarks.h"
#include "MarksReference.h"
#include "MarkupReader.h"
#include "PageGeometry.h"
#include "PageLayouter.h"
#include "PageZoom.h"
#include "TopicTable.h"

#include <gtest/gtest.h>
#include <random>

using namespace shp;

namespace {

using TMarks = std::vector<TDisplayList::TTextMark>;

std::string Text(const TMarks &marks, const TDisplayList &list)
{
    std::string out;
    for (const auto &m : marks)
        out += std::to_string(m.Op) + " |" + std::string(list.TextAt(m.Op).Text) + "| "
            + std::to_string(m.Left) + "-" + std::to_string(m.Right) + " hit "
            + std::to_string(m.Hit) + "\n";
    return out;
}

std::string Text(const std::vector<TRect> &hits)
{
    std::string out;
    for (const TRect &r : hits)
        out += std::to_string(r.Left) + "," + std::to_string(r.Top) + "-" + std::to_string(r.Right)
            + "," + std::to_string(r.Bottom) + "\n";
    return out;
}

std::vector<std::string> OpLines(const TRecordingSurface &surface, std::size_t from = 0)
{
    std::vector<std::string> out;
    for (std::size_t i = from; i < surface.Ops().size(); ++i)
        out.push_back(surface.Ops()[i].ToString());
    return out;
}

struct MarksCase
{
    const char *name;
    std::string markup;
    std::string words; // UTF-8
    int width;
    std::size_t hits; // as the reference finds them
};

// A page as the engine lays it out (same margins, start state and
// layouter), recorded into a list with the finder listening.
class MarksFixture : public ::testing::Test
{
protected:
    void LayOut(std::string_view markup, int width, TTextListener *listener)
    {
        const TPageColors colors = LightPageColors();
        const TDrawState initial { TFontFace::SansSerif, 10, fsNone, colors.Text, colors.Page, 1,
            colors.Page, false };
        surface.SetFontStyle(fsNone);
        surface.SetFontSize(10);
        surface.SetFontFace(TFontFace::SansSerif);
        TPageLayouter layouter(colors, width < kNarrowPageWidth);
        TDisplayRecorder recorder(surface, list, initial);
        recorder.SetTextListener(listener);
        TCoord y = kPageMarginTop;
        TMarkupReader reader(markup);
        while (!reader.AtEnd())
            y += layouter
                     .LayoutParagraph(recorder, kPageMarginLeft, y, reader,
                         width - kPageMarginLeft - kPageMarginRight, true)
                     .Height;
        recorder.Finish();
    }

    // Compares the marks of the three ways on one page; returns the number
    // of hits.
    std::size_t Check(const std::string &markup, const std::string &words, int width)
    {
        SCOPED_TRACE("words \"" + words + "\" width " + std::to_string(width));
        TMarkFinder finder;
        const bool searching = finder.Start(words);
        LayOut(markup, width, searching ? &finder : nullptr);
        TMarks inLayout, again, reference;
        std::vector<TRect> inLayoutHits, againHits, referenceHits;
        finder.Finish(surface, list, inLayout, inLayoutHits);
        ReferenceMarks(surface, list, words, reference, referenceHits);
        EXPECT_EQ(Text(inLayout, list), Text(reference, list));
        EXPECT_EQ(Text(inLayoutHits), Text(referenceHits));
        TMarkFinder other; // a new search on the kept layout
        FindMarks(other, surface, list, words, again, againHits);
        EXPECT_EQ(Text(again, list), Text(reference, list));
        EXPECT_EQ(Text(againHits), Text(referenceHits));

        // The engine's paint: every call as the list replayed with the
        // reference marks draws it (after the page background).
        const int current = referenceHits.size() > 1 ? 1 : 0;
        EnginePage page;
        page.Surface.SetFractionalAdvances(fractional);
        page.Engine.SetMarkedWords(words);
        page.Engine.SetCurrentHit(current);
        page.Paint(markup, width);
        TRecordingSurface replayed;
        replayed.SetFractionalAdvances(fractional);
        list.Replay(replayed, TRect { -1000000, -1000000, 1000000, 1000000 }, &reference,
            page.Engine.MarkColor(), static_cast<std::size_t>(current),
            page.Engine.CurrentHitColor());
        EXPECT_EQ(OpLines(page.Surface, 1), OpLines(replayed));
        EXPECT_EQ(Text(page.Engine.Page().Hits), Text(referenceHits));
        return referenceHits.size();
    }

    TRecordingSurface surface;
    TDisplayList list;
    bool fractional = false;
};

// Letters of Windows-1252 in both cases (UTF-8 in the words).
const std::string kUmlauts = "\xC4RGER \xE4rger \xC4rger \xD6L \xF6l \xDC\xDF";
const std::string kLigatures = "\x8C"
                               "UVRE \x9C"
                               "uvre \x8A"
                               "ALA \x9A"
                               "ala \x9F \xFF \x8E \x9E";

// Many text ops: words split over three ops each, on many lines.
std::string SplitWords(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += i % 3 == 0 ? "m\\Bo\\bv " : "m\\Io\\iv ";
    return text;
}

const MarksCase kCases[] = {
    { "plain_words", "mov a,b\\\\MOV x mov", "mov", 400, 3 },
    { "every_word_of_the_search", "add mov\\\\mov add to mov", "mov add", 400, 5 },
    { "link_text_and_not_its_target", "see \\Amov|MOV\\a and mov \\Amov|x\\a", "mov", 400, 2 },
    { "link_text_split_by_style", "\\Alda|\\BLD\\bA\\a LDA", "lda", 400, 2 },
    { "table_cells", "\\T0202\\=mov\\,ab mov\\,x\\,MOV\\t after mov", "mov", 400, 4 },
    { "cells_beyond_the_table", "\\T0101mov\\,mov\\,mov\\t", "mov", 400, 1 },
    { "word_split_by_styles", "mo\\Bv\\b m\\Io\\iv \\6mo\\.v m\\Bo\\b\\Iv\\i", "mov", 400, 4 },
    { "word_split_by_a_check_mark", "mo\\cv mov", "mov", 400, 1 },
    { "columns_set_apart", "mov\\Smov\\dmo\\Sv", "mov", 400, 2 },
    { "wrapped_lines", "aaaa mov mov mov aaaa mov mo\\Bv\\b", "mov", 60, 5 },
    { "symbol_signs", "x \\Yp a\\yp \\Ypp\x80p\\y", "\xCF\x80 \xCE\xB1", 400, 3 },
    { "symbol_pair_around_a_blank_byte", "\\Ypp\x80pp\\y", "\xCF\x80\xCF\x80", 400, 1 },
    { "umlauts_folded", kUmlauts, "\xC3\xA4rger \xC3\xB6l \xC3\x9C", 400, 6 },
    { "ligatures_and_caron_folded", kLigatures,
        "\xC5\x93uvre \xC5\xA1"
        "ala \xC5\xB8 \xC5\xBE",
        400, 8 },
    { "inside_a_word_no_hit", "remove mov removal", "mov", 400, 1 },
    { "prefix_words_at_one_place", "ab abc abcd", "abc ab a", 400, 8 },
    { "overlapping_hits_of_signs", "---- x--y", "--", 400, 4 },
    { "sign_anywhere", "$ff,$FF0 x$ff", "$ff", 400, 3 },
    { "backslash_shown", "a\\/x \\/x", "\\x", 400, 2 },
    { "long_word", std::string(70, 'w') + " " + std::string(66, 'W'), std::string(66, 'w'), 400,
        2 },
    { "many_ops_many_split_words", SplitWords(300), "mov", 400, 300 },
    { "word_no_page_shows", "mov", "mov \xE6\x97\xA5", 400, 0 },
    { "no_words", "mov", " ", 400, 0 },
    { "narrow_page", "mov\\Smov\\dmov a mov", "mov", 300, 4 },
    { "zoomed_out", "aaaa mov mov mov aaaa mov\\\\mov", "mov",
        static_cast<int>(PageZoom::ToPage(400, 50)), 5 },
    { "zoomed_in", "aaaa mov mov mov aaaa mov\\\\mov", "mov",
        static_cast<int>(PageZoom::ToPage(400, 200)), 5 },
};

class MarksEquivalence : public MarksFixture, public ::testing::WithParamInterface<MarksCase>
{
};

TEST_P(MarksEquivalence, SameMarksAsTheSecondPass)
{
    const MarksCase &c = GetParam();
    EXPECT_EQ(Check(c.markup, c.words, c.width), c.hits);
    fractional = true;
    surface.SetFractionalAdvances(true);
    EXPECT_EQ(Check(c.markup, c.words, c.width), c.hits);
}

INSTANTIATE_TEST_SUITE_P(Pages, MarksEquivalence, ::testing::ValuesIn(kCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MarksFixture, EveryTopicOfTheExampleFile)
{
    TopicTable topics;
    topics.LoadFile(SHP_SOURCE_DIR "/examples/KIWI8.SHP", shp::Env::Default());
    ASSERT_GE(topics.LineCount(), 30);
    fractional = true;
    surface.SetFractionalAdvances(true);
    std::size_t hits = 0;
    for (int i = 0; i < topics.LineCount(); ++i) {
        const std::string_view line = topics.Lines()[static_cast<std::size_t>(i)];
        const std::string topic(line.substr(line.find('=') + 1));
        SCOPED_TRACE(topics.NameAt(i));
        hits += Check(topic, "register akku", 400);
        hits += Check(topic, "a e", 250);
    }
    EXPECT_GT(hits, 100u);
}

// Pages of few letters in every style, face and place, searched for words
// of the same letters: hits overlap, run across styles and lines, and start
// inside words.
TEST_F(MarksFixture, RandomPagesOfFewLetters)
{
    static const char *const kPieces[] = { "ab", "Ab", "a", "b", "ba ", " ", "  ", "-", "$a", "\\B",
        "\\b", "\\I", "\\i", "\\H", "\\h", "\\Y", "\\y", "\\L", "\\l", "\\c", "\\S", "\\d", "\\\\",
        "\\/", "\\Aab|ab\\a", "\\T0202ab\\,b a\\,ab\\,a\\t", "\xC4",
        "\xE4"
        "b",
        "\x80", "p" };
    static const char *const kWords[] = { "ab", "a", "ba", "aba", "-", "$a", "\\a",
        "\xC3\xA4"
        "b",
        "a b", "bab ab", "\xCF\x80" };
    std::mt19937 random(7);
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    fractional = true;
    surface.SetFractionalAdvances(true);
    std::size_t hits = 0;
    for (int page = 0; page < 300; ++page) {
        std::string markup;
        const std::size_t pieces = 1 + pick(60);
        for (std::size_t i = 0; i < pieces; ++i)
            markup += kPieces[pick(std::size(kPieces))];
        SCOPED_TRACE(markup);
        hits += Check(markup, kWords[pick(std::size(kWords))], 40 + static_cast<int>(pick(400)));
    }
    EXPECT_GT(hits, 300u);
}

} // namespace
