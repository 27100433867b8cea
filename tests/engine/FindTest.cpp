// The search core: the text as the page shows it, the words, the ranked
// results with their excerpts, the cap and cancelling.
#include "TopicSearch.h"
#include "TopicTable.h"
#include "VisibleText.h"

#include "Cp1252.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace shp;

namespace {

// The visible text in UTF-8, separators shown as "|".
std::string Visible(std::string_view markup)
{
    TVisibleText v;
    VisibleTextOf(markup, v);
    std::string out;
    for (const char32_t c : v.Shown)
        Cp1252::AppendUtf8(out, c == TVisibleText::Separator ? U'|' : c);
    return out;
}

struct VisibleCase
{
    const char *name;
    const char *markup; // Windows-1252
    const char *shown; // UTF-8
};

const VisibleCase kVisibleCases[] = {
    { "plain_text_stays", "mov a,b", "mov a,b" },
    { "style_commands_vanish_inside_a_word", "\\Bmo\\bv \\H\\6x\\.", "mov x" },
    { "link_target_is_not_shown", "see \\AMOVE|\\Umov\\u\\a.", "see mov." },
    { "link_without_bar_hides_the_rest", "a \\AMOVE b", "a " },
    { "link_target_ends_with_its_paragraph", "a\\AX\\\\b|c", "a|b|c" },
    { "table_ends_with_its_paragraph", "x\\T0101a\\\\b\\ty", "x|a|by" },
    { "table_end_right_after_a_separator", "x\\T0101a\\\\\\ty", "x|a|y" },
    { "escaped_backslash_shows_one", "a\\/b", "a\\b" },
    { "symbol_face_shows_signs", "\\Ya\\yb \\Yp\\lq",
        "\xCE\xB1"
        "b \xCF\x80q" },
    { "symbol_face_carries_to_next_paragraph", "\\Ya\\\\a", "\xCE\xB1|\xCE\xB1" },
    { "paragraphs_are_set_apart", "ab\\\\cd\\\\\\\\e", "ab|cd|e" },
    { "check_mark_sets_apart", "a\\cb", "a|b" },
    { "indent_commands_set_the_columns_apart", "Teil\\SBedeutung\\\\Marke\\dtext\\s.",
        "Teil|Bedeutung|Marke|text." },
    { "table_shows_its_cells_in_order", "x\\T0201\\-a\\,b\\,c\\ty", "x|a|b|y" },
    { "table_with_bad_counts_shows_nothing", "x\\TAB01a\\,b\\ty", "xy" },
    { "lone_backslash_at_the_end_vanishes", "ab\\", "ab" },
    { "unknown_command_vanishes", "a\\zb", "ab" },
    { "windows_1252_bytes_decode", "\x80 \xC4", "\xE2\x82\xAC \xC3\x84" },
};

class VisibleTextTest : public ::testing::TestWithParam<VisibleCase>
{
};

TEST_P(VisibleTextTest, ShowsWhatThePageShows)
{
    EXPECT_EQ(Visible(GetParam().markup), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, VisibleTextTest, ::testing::ValuesIn(kVisibleCases),
    [](const auto &info) { return std::string(info.param.name); });

// How a text holds the words, read whole (TFindWords::Match) and as the
// search reads a topic's markup, character by character (VisibleTextMatch).
struct MatchCase
{
    const char *name;
    const char *words; // UTF-8
    const char *markup; // Windows-1252
    TWordMatch match;
};

const MatchCase kMatchCases[] = {
    { "whole_word", "lda", "lda #1", TWordMatch::Whole },
    { "start_of_a_longer_word", "lda", "ldax", TWordMatch::Prefix },
    { "inside_a_word_is_no_hit", "lda", "Quelldatei", TWordMatch::None },
    { "whole_word_after_a_prefix_hit", "lda", "ldax or lda", TWordMatch::Whole },
    { "underscore_sets_words_apart", "lda", "asm_lda", TWordMatch::Whole },
    { "digit_belongs_to_the_word", "a", "1a", TWordMatch::None },
    { "umlaut_belongs_to_the_word", "ber",
        "\xFC"
        "ber",
        TWordMatch::None },
    { "word_of_signs_matches_anywhere", "$ff", "#$ff", TWordMatch::Whole },
    { "style_change_inside_the_word", "mov", "\\Bmo\\bv", TWordMatch::Whole },
    { "one_word_only_a_prefix", "ld a", "ldx a", TWordMatch::Prefix },
    { "paragraph_ends_a_word", "ld", "ld\\\\x", TWordMatch::Whole },
    { "symbol_letter_is_a_letter", "\xCE\xB1", "\\Yba", TWordMatch::None },
    { "letter_before_commands_joins_the_word", "lda", "x\\B\\Ulda", TWordMatch::None },
    { "sign_before_commands_sets_apart", "lda", "x-\\B\\Ulda", TWordMatch::Whole },
    { "word_in_a_link_target_then_in_the_text", "lda", "\\ALDA|go\\a lda", TWordMatch::Whole },
    { "word_split_by_a_link_target", "lda", "ld\\AX|a", TWordMatch::Whole },
    { "overlapping_places", "aa", "baaa aa", TWordMatch::Whole },
    { "prefix_first_whole_far_behind", "ld", "ldx yy yy yy yy yy yy yy yy yy yy yy yy yy yy ld",
        TWordMatch::Whole },
    { "second_word_only_a_prefix", "mov a", "mova ab mov", TWordMatch::Prefix },
    { "symbol_sign_before_the_word", "lda", "\\Ya\\ylda", TWordMatch::None },
    { "symbol_byte_showing_nothing_before_the_word", "lda", "\\Y\x80\\ylda", TWordMatch::Whole },
};

class WordMatchTest : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(WordMatchTest, WholePrefixOrNone)
{
    const TFindWords words(GetParam().words);
    TVisibleText visible;
    VisibleTextOf(GetParam().markup, visible);
    EXPECT_EQ(words.Match(visible.Folded), GetParam().match);
    EXPECT_EQ(VisibleTextMatch(GetParam().markup, words, true), GetParam().match);
    // Read only around the places the scans find: the same.
    const std::vector<TRawWordScan> scans = RawWordScans(words);
    EXPECT_EQ(VisibleTextMatch(GetParam().markup, words, scans, true), GetParam().match);
    EXPECT_EQ(VisibleTextMatch(GetParam().markup, words, scans, false) != TWordMatch::None,
        GetParam().match != TWordMatch::None);
}

INSTANTIATE_TEST_SUITE_P(Cases, WordMatchTest, ::testing::ValuesIn(kMatchCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FindWordsTest, FoldsCaseLikeNamesAndNamesWordsThatCannotMatch)
{
    const TFindWords words("  M\xC3\x84N  \xCE\xB1 mov\xE6\x97\xA5 m\xC3\x84n");
    // Ä folds to ä as in names; the Greek alpha is a sign of the Symbol face;
    // the repeated word counts once.
    ASSERT_EQ(words.Words().size(), 3u);
    EXPECT_EQ(words.Words()[0], U"m\u00E4n");
    EXPECT_EQ(words.Words()[1], U"\u03B1");
    EXPECT_EQ(words.Unmatchable(), std::vector<std::string> { "mov\xE6\x97\xA5" });
    EXPECT_TRUE(TFindWords(" \t ").Empty());
}

// A help file and verbs to search it.
class FindFixture : public ::testing::Test
{
protected:
    void Load(std::string_view bytes) { topics.LoadBytes(bytes); }

    // "NAME rank" per result, rank n (name), s (starts), h (holds), t (text).
    std::vector<std::string> Find(std::string_view words, std::size_t max = 1000)
    {
        TFindOptions options;
        options.MaxResults = max;
        last = FindTopics(topics, TFindWords(words), options);
        std::vector<std::string> out;
        for (const TFindResult &r : last.Results)
            out.push_back(r.Name + " " + "nsht"[static_cast<int>(r.Rank)]);
        return out;
    }

    // The excerpt of result i with its marks in brackets.
    std::string Excerpt(std::size_t i) const
    {
        const TFindResult &r = last.Results.at(i);
        std::string out;
        std::size_t at = 0;
        for (const auto &[offset, length] : r.Marks) {
            out += r.Excerpt.substr(at, offset - at) + "[" + r.Excerpt.substr(offset, length) + "]";
            at = offset + length;
        }
        return out + r.Excerpt.substr(at);
    }

    TopicTable topics;
    TFindOutcome last;
};

constexpr const char *kFile = "CONTENTS=see \\AMOV|\\Umov\\u\\a\r\n"
                              "MOVE=copy a block\r\n"
                              "XYZ=the mo\\Bv\\bing of data\r\n"
                              "ASM_MOVE=other\r\n"
                              "MOV=load a register\r\n"
                              "LINKONLY=\\AMOVX|go\\a\r\n"
                              "REMOVED=old\r\n"
                              "NOTEXT\r\n";

TEST_F(FindFixture, NamesComeFirstThenTextsInFileOrder)
{
    Load(kFile);
    // REMOVED holds "mov" inside a word only.
    EXPECT_EQ(Find("mov"),
        (std::vector<std::string> { "MOV n", "MOVE s", "ASM_MOVE h", "CONTENTS t", "XYZ t" }));
    EXPECT_EQ(last.Found, 5u);
    EXPECT_TRUE(last.Complete);
    // Lines count from 0 in the table.
    EXPECT_EQ(last.Results[0].Line, 4);
}

TEST_F(FindFixture, EveryWordMustBeThereInAnyOrderAndCase)
{
    Load(kFile);
    EXPECT_EQ(Find("REGISTER load"), std::vector<std::string> { "MOV t" });
    EXPECT_EQ(Find("load nothing"), std::vector<std::string> {});
    EXPECT_EQ(Find("MOVE mov"), (std::vector<std::string> { "MOVE h", "ASM_MOVE h" }));
}

TEST_F(FindFixture, OnlyTheVisibleTextIsSearched)
{
    Load(kFile);
    // "movx" stands only in a link target; "go" is the link's text.
    EXPECT_EQ(Find("movx"), std::vector<std::string> {});
    EXPECT_EQ(Find("go"), std::vector<std::string> { "LINKONLY t" });
    Load("A=\\Ya\\y and \\/x\r\nB=a\\\\b\r\nC=\"quoted\"\r\n");
    EXPECT_EQ(Find("\xCE\xB1"), std::vector<std::string> { "A t" });
    EXPECT_EQ(Find("\\x"), std::vector<std::string> { "A t" });
    EXPECT_EQ(Find("ab"), std::vector<std::string> {}); // not across paragraphs
    EXPECT_EQ(Find("quoted\""), std::vector<std::string> {}); // the enclosing quotes are not shown
}

TEST_F(FindFixture, ExcerptMarksEveryWordAndIsShort)
{
    Load(kFile);
    Find("mov");
    EXPECT_EQ(Excerpt(3), "see [mov]");
    EXPECT_EQ(Excerpt(4), "the [mov]ing of data");
    EXPECT_EQ(last.Results[0].Excerpt, ""); // name hits carry none

    const std::string longText(200, 'x');
    Load("T=" + longText + " needle " + longText + " needle\r\n");
    Find("needle");
    const std::string excerpt = Excerpt(0);
    EXPECT_LT(excerpt.size(), 120u);
    EXPECT_EQ(excerpt.substr(0, 4), "\xE2\x80\xA6 ");
    EXPECT_NE(excerpt.find("[needle]"), std::string::npos) << excerpt;
}

TEST_F(FindFixture, ExcerptOfAHitFarIntoALongTopic)
{
    // The visible text is read only as far as the excerpt needs; a hit
    // across where a first short read ends, or far behind it, gives the
    // excerpt of the whole text.
    auto repeat = [](int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += "a ";
        return out;
    };
    for (const int pairs : { 254, 255, 1000, 5000 }) {
        Load("T=" + repeat(pairs) + "needle tail\r\n");
        ASSERT_EQ(Find("needle").size(), 1u) << pairs;
        EXPECT_EQ(Excerpt(0), "\xE2\x80\xA6 a a a a a a a a a a a [needle] tail") << pairs;
    }
    Load("T=" + repeat(300) + "needle " + repeat(300) + "\r\n");
    Find("needle");
    // Cut after 90 characters at a space, more text follows.
    EXPECT_EQ(
        Excerpt(0), "\xE2\x80\xA6 " + repeat(11) + "[needle] " + repeat(29) + "a \xE2\x80\xA6");
}

TEST_F(FindFixture, ResultsGoOutAsSoonAsTheirPlaceIsCertain)
{
    // Line by line: a whole text hit goes out when it is found, a prefix
    // hit only when the scan ends; the names once they are all read.
    const std::vector<std::string> lines
        = { "A=ldax here", "B=lda there", "NOTE", "LDA=load", "C=lda again" };
    TFindOptions options;
    std::vector<std::string> out;
    options.OnResult = [&](const TFindResult &r) { out.push_back(r.Name); };
    const TFindWords words("lda");
    TTopicSearch search(words, options);
    for (const std::string &l : lines)
        search.Name(l);
    EXPECT_TRUE(out.empty());
    search.EndNames();
    EXPECT_EQ(out, std::vector<std::string> { "LDA" });
    search.Text(lines[0]); // a prefix hit
    search.Text(lines[1]); // whole
    EXPECT_EQ(out, (std::vector<std::string> { "LDA", "B" }));
    for (std::size_t i = 2; i < lines.size(); ++i)
        search.Text(lines[i]);
    EXPECT_EQ(out, (std::vector<std::string> { "LDA", "B", "C" }));
    const TFindOutcome outcome = search.Finish();
    EXPECT_EQ(out, (std::vector<std::string> { "LDA", "B", "C", "A" }));
    // The same results in the same order as the outcome, lines counted as given.
    ASSERT_EQ(outcome.Results.size(), 4u);
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(outcome.Results[i].Name, out[i]);
    EXPECT_EQ(outcome.Results[3].Line, 0);
    EXPECT_EQ(outcome.Results[0].Line, 3);
}

TEST_F(FindFixture, ResultsGoneOutAreTheCappedResults)
{
    std::string file;
    for (int i = 0; i < 30; ++i)
        file += "T" + std::to_string(i) + (i % 3 ? "=ab\r\n" : "=a\r\n");
    file += "A=x\r\n";
    Load(file);
    for (const std::size_t max : { 1u, 5u, 10u, 12u, 100u }) {
        TFindOptions options;
        options.MaxResults = max;
        std::vector<std::string> out;
        options.OnResult = [&](const TFindResult &r) { out.push_back(r.Name); };
        const TFindOutcome outcome = FindTopics(topics, TFindWords("a"), options);
        std::vector<std::string> listed;
        for (const TFindResult &r : outcome.Results)
            listed.push_back(r.Name);
        EXPECT_EQ(out, listed) << max;
        EXPECT_EQ(outcome.Found, 31u);
    }
}

TEST_F(FindFixture, WordsMatchAtTheStartOfAWordAndWholeWordsRankFirst)
{
    Load("QUELLE=die Quelldatei\r\n"
         "LDAX=load a and x\r\n"
         "T1=ldax first\r\n"
         "T2=then \\Blda\\b\r\n"
         "LDA=load\r\n"
         "ASM_LDA=x\r\n"
         "LDA X=both\r\n");
    // In each rank the names and texts where "lda" stands whole come first.
    EXPECT_EQ(Find("lda"),
        (std::vector<std::string> { "LDA n", "LDA X s", "LDAX s", "ASM_LDA h", "T2 t", "T1 t" }));
    EXPECT_EQ(Find("datei"), std::vector<std::string> {});
    EXPECT_EQ(Find("first ld"), std::vector<std::string> { "T1 t" });
    EXPECT_EQ(Excerpt(0), "[ld]ax [first]");
}

TEST_F(FindFixture, ResultsAreCappedButAllAreCounted)
{
    std::string file;
    for (int i = 0; i < 50; ++i)
        file += "T" + std::to_string(i) + "=a\r\n";
    Load(file);
    EXPECT_EQ(Find("a", 7).size(), 7u);
    EXPECT_EQ(last.Found, 50u);
    EXPECT_EQ(last.Results.back().Name, "T6");
}

TEST_F(FindFixture, WordThatNoPageCanShowFindsNothing)
{
    Load(kFile);
    EXPECT_EQ(Find("mov \xE6\x97\xA5"), std::vector<std::string> {});
    EXPECT_TRUE(last.Complete);
}

TEST_F(FindFixture, CancellingStopsTheScanAndSaysSo)
{
    std::string file;
    for (int i = 0; i < 20000; ++i)
        file += "T" + std::to_string(i) + "=some text\r\n";
    Load(file);
    std::atomic<bool> cancel { false };
    int progress = 0;
    TFindOptions options;
    options.Cancel = &cancel;
    // The names are done; cancel before the texts.
    options.Progress = [&](const TFindOutcome &sofar) {
        ++progress;
        EXPECT_FALSE(sofar.Complete);
        cancel = true;
    };
    const TFindOutcome outcome = FindTopics(topics, TFindWords("text"), options);
    EXPECT_EQ(progress, 1);
    EXPECT_FALSE(outcome.Complete);
    EXPECT_TRUE(outcome.Results.empty());

    cancel = false;
    options.Progress = nullptr;
    EXPECT_EQ(FindTopics(topics, TFindWords("text"), options).Found, 20000u);
}

// The quick scan of raw lines must not lose a text that shows the word.
struct RawCase
{
    const char *name;
    const char *text;
    const char *word;
    bool found;
};

const RawCase kRawCases[] = {
    { "commands_between_letters", "mo\\B\\1v", "mov", true },
    { "link_start_between_letters", "mo\\AX|v", "mov", true },
    { "upper_case_letters", "xx M\xD6V", "m\xC3\xB6v", true },
    { "symbol_sign", "\\Y\xA3", "\xE2\x89\xA4", true },
    { "word_at_the_very_end_of_a_long_line",
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef-mov", "mov", true },
    { "letters_set_apart_by_check_mark", "mo\\cv", "mov", false },
    { "letters_set_apart_by_paragraph", "mo\\\\v", "mov", false },
    { "latin_letter_in_symbol_face_is_a_sign", "\\Ya", "a", false },
};

class RawScanTest : public FindFixture, public ::testing::WithParamInterface<RawCase>
{
};

TEST_P(RawScanTest, FindsExactlyWhatThePageShows)
{
    Load(std::string("T=") + GetParam().text + "\r\n");
    EXPECT_EQ(Find(GetParam().word).size(), GetParam().found ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RawScanTest, ::testing::ValuesIn(kRawCases),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
