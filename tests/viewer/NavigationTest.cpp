// Showing topics by name, the history with Back, Previous, Next and
// Contents: each case a sequence of steps and the state it ends in.
#include "Cp1252.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QMenu>
#include <optional>
#include <ostream>

using namespace shp;

namespace {

// Runs short scripts of navigation steps against the viewer and compares the state they end in. A
// row of kNavCases holds a help file, its steps and the expected result; NavigationTable loads the
// file, and Run turns a step into a fixture call or an action on a real button or menu. State
// carries over from step to step, so their order is part of the case. A separate test pins the
// exact text of the not-found page that many rows expect.
struct NavCase
{
    const char *name;
    // Holds one topic per line as NAME=text. Umlauts are single Windows-1252 bytes, so Ä is
    // written \xC4.
    const char *file; // the help file of the first preview
    // "show NAME", "load FILE" (a new preview), "back", "forward", "prev", "next",
    // "contents", "recent N" (entry N of the history list, 0 the newest)
    std::vector<std::string> steps;
    // Names are recorded in upper case, so a request for mov is expected as MOV. Umlauts keep
    // their case: the request \xE4rger finds the line \xC4RGER but is recorded as \xE4RGER.
    std::vector<std::string> history; // expected, oldest first
    // An empty string differs from nullptr: it expects that no topic has been shown yet.
    const char *page; // expected topic text; nullptr: the not-found page
    // On a topic page Back needs two history entries. On the not-found page one is enough, because
    // Back then returns to the newest entry.
    bool back; // Back enabled at the end
    // The forward list, next topic last; not checked when absent.
    std::optional<std::vector<std::string>> forward = std::nullopt;
};

void PrintTo(const NavCase &c, std::ostream *os)
{
    *os << c.name;
}

const char kABC[] = "A=a\r\nB=b\r\nC=c\r\n";
// The fourth topic lets a case lose C from the table and still keep two entries: after A, B, C, D
// and one Back, D and the missing C drop out and A, B remain.
const char kABCD[] = "A=a\r\nB=b\r\nC=c\r\nD=d\r\n";
// Real topics around lines that show nothing: an empty line, a line without
// "=", an empty text, a text of two double quotes.
const char kGaps[] = "A=a\r\n\r\nnoequals\r\nE=\r\nQ=\"\"\r\nB=b\r\n";
// The blank lines at both ends lie where the walk wraps: Next from B must pass the last line and
// then the first one before it reaches A.
const char kGapsAtEnds[] = "\r\nA=a\r\nX=\r\nB=b\r\n\r\n";
// No line here has text to show, so the search for a neighbour must end after one round with the
// not-found page instead of running on for ever.
const char kNoText[] = "\r\nX=\r\nnone\r\nQ=\"\"\r\n";
// Long enough that the history gives this entry up when B is added. B is then the only entry, so
// Back must be off.
const std::string kLongName(1100, 'L');
// The table below stores this string's c_str pointer, so the string must be defined before the
// table, stay unchanged and live as long as the tests.
const std::string kLongFile = kLongName + "=long\r\nB=b\r\n";

// The not-found page is not recorded in the history, which explains rows that look odd. Take
// back_to_a_name_gone_from_the_table: after A, B and C the new file knows only C. Back removes C,
// and B, which is no longer found, drops out too. The history is A, the not-found page is on
// display, and Back stays enabled because it can still return to A. The forward list survives a
// not-found page but is cleared when another topic is shown.
const NavCase kNavCases[] = {
    // Back and its button.
    { "first_topic_leaves_back_disabled", kABC, { "show A" }, { "A" }, "a", false },
    { "second_topic_enables_back", kABC, { "show A", "show B" }, { "A", "B" }, "b", true },
    { "back_returns_to_first_and_disables", kABC, { "show A", "show B", "back" }, { "A" }, "a",
        false },
    { "back_from_three_keeps_back_enabled", kABC, { "show A", "show B", "show C", "back" },
        { "A", "B" }, "b", true },
    { "back_twice_from_three_disables", kABC, { "show A", "show B", "show C", "back", "back" },
        { "A" }, "a", false },
    { "back_with_one_entry_keeps_it", kABC, { "show A", "back" }, { "A" }, "a", false },
    { "back_before_any_topic_does_nothing", kABC, { "back" }, {}, "", false },
    { "back_to_a_name_gone_from_the_table", kABC,
        { "show A", "show B", "show C", "load C=c\r\n", "back" }, { "A" }, nullptr, true },
    // Back from the not-found page returns to the topic the reader came from.
    { "back_from_not_found_shows_the_topic_it_came_from", kABC,
        { "show A", "show B", "show X", "back" }, { "A", "B" }, "b", true, { {} } },
    { "back_from_not_found_on_the_first_topic", kABC, { "show A", "show X", "back" }, { "A" }, "a",
        false },
    { "back_from_not_found_keeps_the_forward_list", kABC,
        { "show A", "show B", "show C", "back", "show X", "back" }, { "A", "B" }, "b", true,
        { { "C" } } },
    { "back_from_not_found_reached_by_back", kABC,
        { "show A", "show B", "show C", "load A=a\r\nC=c\r\n", "back", "back" }, { "A" }, "a",
        false },
    { "not_found_before_any_topic_leaves_back_disabled", kABC, { "show X" }, {}, nullptr, false },
    { "back_to_a_gone_name_with_two_left", kABCD,
        { "show A", "show B", "show C", "show D", "load A=a\r\nB=b\r\nD=d\r\n", "back" },
        { "A", "B" }, nullptr, true },
    { "long_entry_trimmed_before_back_is_set", kLongFile.c_str(), { "show " + kLongName, "show B" },
        { "B" }, "b", false },
    { "name_with_pipe_is_one_entry", "|=pipe\r\nA=a\r\n", { "show A", "show |", "back" }, { "A" },
        "a", false },
    { "next_from_name_with_pipe", "|=pipe\r\nA=a\r\n", { "show |", "next" }, { "|", "A" }, "a",
        true },

    // Looking names up.
    { "lower_case_request_recorded_upper", "MOV=m\r\n", { "show mov" }, { "MOV" }, "m", false },
    { "umlaut_found_but_not_upper_cased", "\xC4RGER=x\r\n", { "show \xE4rger" }, { "\xE4RGER" },
        "x", false },
    { "not_found_keeps_history_and_back", kABC, { "show A", "show B", "show X" }, { "A", "B" },
        nullptr, true },
    { "duplicate_name_shows_the_first", "A=1\r\nB=2\r\nA=3\r\n", { "show A" }, { "A" }, "1",
        false },
    { "quoted_text_shown_without_quotes", "A=\"quoted \\Btext\"\r\n", { "show A" }, { "A" },
        "quoted \\Btext", false },
    { "two_quotes_show_not_found", "A=\"\"\r\n", { "show A" }, {}, nullptr, false },
    { "single_quote_shows_not_found", "A=\"\r\n", { "show A" }, {}, nullptr, false },
    { "quote_at_one_end_kept", "A=\"x\r\n", { "show A" }, { "A" }, "\"x", false },
    { "inner_quotes_kept", "A=\"a\"b\"\r\n", { "show A" }, { "A" }, "a\"b", false },
    { "empty_text_shows_not_found", "A=\r\n", { "show A" }, {}, nullptr, false },
    { "contents_shows_contents", "A=a\r\nCONTENTS=toc\r\n", { "contents" }, { "CONTENTS" }, "toc",
        false },
    { "contents_without_contents_topic", kABC, { "show A", "contents" }, { "A" }, nullptr, true },

    // Previous and Next.
    { "next_steps_in_table_order", kABC, { "show A", "next" }, { "A", "B" }, "b", true },
    { "previous_on_first_line_wraps_to_last", kABC, { "show A", "prev" }, { "A", "C" }, "c", true },
    { "next_on_last_line_wraps_to_first", kABC, { "show C", "next" }, { "C", "A" }, "a", true },
    { "next_after_not_found_steps_from_last_found", kABC, { "show A", "show X", "next" },
        { "A", "B" }, "b", true },
    { "next_in_lower_case_table_steps_from_shown_topic", "a=1\r\nb=2\r\nc=3\r\n",
        { "show b", "next" }, { "B", "C" }, "3", true },
    { "previous_in_lower_case_table_steps_from_shown_topic", "a=1\r\nb=2\r\nc=3\r\n",
        { "show b", "prev" }, { "B", "A" }, "1", true },
    { "next_with_name_not_in_new_table_takes_first", kABC,
        { "show B", "load X=x\r\nY=y\r\n", "next" }, { "B", "X" }, "x", true },
    { "previous_with_name_not_in_new_table_takes_first", kABC,
        { "show B", "load X=x\r\nY=y\r\n", "prev" }, { "B", "X" }, "x", true },
    { "next_counts_from_first_of_duplicates", "A=1\r\nB=2\r\nA=3\r\nC=4\r\n", { "show A", "next" },
        { "A", "B" }, "2", true },
    { "previous_counts_from_first_of_duplicates", "A=1\r\nB=2\r\nA=3\r\nC=4\r\n",
        { "show A", "prev" }, { "A", "C" }, "4", true },
    { "next_in_empty_table_does_nothing", "A=a\r\n", { "show A", "load ", "next" }, { "A" }, "a",
        false },
    { "previous_in_empty_table_does_nothing", "A=a\r\n", { "show A", "load ", "prev" }, { "A" },
        "a", false },
    { "next_before_any_topic_does_nothing", kABC, { "next" }, {}, "", false },

    // Previous and Next pass lines that would show nothing.
    { "next_passes_lines_without_text", kGaps, { "show A", "next" }, { "A", "B" }, "b", true },
    { "previous_passes_lines_without_text", kGaps, { "show B", "prev" }, { "B", "A" }, "a", true },
    { "next_passes_blank_lines_across_the_wrap", kGapsAtEnds, { "show B", "next" }, { "B", "A" },
        "a", true },
    { "previous_passes_blank_lines_across_the_wrap", kGapsAtEnds, { "show A", "prev" },
        { "A", "B" }, "b", true },
    { "next_from_missing_name_passes_blank_first_line", kABC,
        { "show A", "load \r\nB=b\r\nC=c\r\n", "next" }, { "A", "B" }, "b", true },
    { "previous_from_missing_name_passes_blank_first_line", kABC,
        { "show A", "load \r\nB=b\r\nC=c\r\n", "prev" }, { "A", "C" }, "c", true },
    { "next_comes_round_to_the_only_topic", "A=a\r\n\r\nX=\r\n", { "show A", "next" }, { "A", "A" },
        "a", true },
    { "next_without_any_text_shows_not_found", "A=a\r\n",
        { "show A", std::string("load ") + kNoText, "next" }, { "A" }, nullptr, true },
    { "previous_without_any_text_shows_not_found", "A=a\r\n",
        { "show A", std::string("load ") + kNoText, "prev" }, { "A" }, nullptr, true },

    // Forward, beside the history.
    { "back_puts_the_topic_it_leaves_on_the_forward_list", kABC,
        { "show A", "show B", "show C", "back" }, { "A", "B" }, "b", true, { { "C" } } },
    { "forward_after_back_returns", kABC, { "show A", "show B", "show C", "back", "forward" },
        { "A", "B", "C" }, "c", true, { {} } },
    { "forward_walks_back_the_way_of_two_backs", kABC,
        { "show A", "show B", "show C", "back", "back", "forward" }, { "A", "B" }, "b", true,
        { { "C" } } },
    { "forward_twice_after_two_backs", kABC,
        { "show A", "show B", "show C", "back", "back", "forward", "forward" }, { "A", "B", "C" },
        "c", true, { {} } },
    { "forward_with_empty_list_does_nothing", kABC, { "show A", "show B", "forward" }, { "A", "B" },
        "b", true, { {} } },
    { "back_without_earlier_topic_leaves_forward_empty", kABC, { "show A", "back" }, { "A" }, "a",
        false, { {} } },
    { "showing_another_topic_clears_forward", kABC, { "show A", "show B", "back", "show C" },
        { "A", "C" }, "c", true, { {} } },
    { "showing_the_same_topic_again_clears_forward", kABC, { "show A", "show B", "back", "show B" },
        { "A", "B" }, "b", true, { {} } },
    { "next_clears_forward", kABC, { "show A", "show B", "show C", "back", "next" },
        { "A", "B", "C" }, "c", true, { {} } },
    { "contents_clears_forward", "A=a\r\nB=b\r\nCONTENTS=toc\r\n",
        { "show A", "show B", "back", "contents" }, { "A", "CONTENTS" }, "toc", true, { {} } },
    { "not_found_page_keeps_forward", kABC, { "show A", "show B", "back", "show X" }, { "A" },
        nullptr, true, { { "B" } } },
    { "back_to_a_gone_name_still_leaves_its_topic_forward", kABC,
        { "show A", "show B", "show C", "load C=c\r\n", "back" }, { "A" }, nullptr, true,
        { { "C" } } },
    { "forward_to_a_gone_name_shows_not_found", kABC,
        { "show A", "show B", "back", "load A=a\r\n", "forward" }, { "A" }, nullptr, true, { {} } },

    // The history list.
    { "recent_newest_is_the_topic_on_display", kABC, { "show A", "show B", "recent 0" },
        { "A", "B", "B" }, "b", true },
    { "recent_shows_an_earlier_topic_like_a_link", kABC,
        { "show A", "show B", "show C", "back", "recent 1" }, { "A", "B", "A" }, "a", true,
        { {} } },
    { "recent_lists_each_name_once", kABC, { "show A", "show B", "show A", "show C", "recent 2" },
        { "A", "B", "A", "C", "B" }, "b", true },
};

class NavigationTable : public ViewerFixture, public ::testing::WithParamInterface<NavCase>
{
protected:
    // Uses the controls a user has. A disabled button ignores click, so back with a single entry
    // changes nothing. FAIL leaves only this function, so the steps after an unknown one still
    // run.
    void Run(const std::string &step)
    {
        // Cuts off the command word and its space, 5 characters for show and load and 7 for
        // recent. What is left may be empty: "load " loads a file without topics.
        const auto rest = [&](size_t n) { return step.substr(n); };
        if (step.starts_with("show "))
            Show(rest(5));
        else if (step.starts_with("load "))
            Load(rest(5));
        else if (step == "back")
            form.BackButton()->click();
        else if (step == "prev")
            form.PreviousButton()->click();
        else if (step == "next")
            form.NextButton()->click();
        else if (step == "contents")
            form.ContentsButton()->click();
        else if (step == "forward")
            form.ForwardItem()->trigger();
        else if (step.starts_with("recent "))
            ChooseRecent(std::stoi(rest(7)));
        else
            FAIL() << "unknown step " << step;
    }

    // Opens the history list and chooses its entry i.
    void ChooseRecent(int i)
    {
        // Sending the signal by hand lets the menu fill its list without appearing on the screen,
        // so it has to come before the actions are read.
        emit form.HistoryMenu()->aboutToShow();
        const QList<QAction *> items = form.HistoryMenu()->actions();
        // Leaves the function before the access below if the list is shorter than the case
        // assumes.
        ASSERT_LT(i, items.size());
        // Entry 0 is the newest and a name is listed once: after A, B, A, C the list is C, A, B,
        // so entry 2 is B. Choosing it appends B to the history.
        items[i]->trigger();
    }
};

TEST_P(NavigationTable, EndsInExpectedState)
{
    const NavCase &c = GetParam();
    Load(c.file);
    for (const std::string &step : c.steps)
        Run(step);
    EXPECT_EQ(History(), c.history);
    EXPECT_EQ(Page(), c.page ? c.page : kNotFoundPage);
    EXPECT_EQ(BackEnabled(), c.back);
    // Rows without a forward list skip both checks. An empty list is a real expectation and
    // demands a disabled menu item.
    if (c.forward) {
        // The next topic stands last: after A, B, C and two Backs the list is C, B, and Forward
        // takes B and leaves C.
        EXPECT_EQ(form.ForwardList(), *c.forward);
        EXPECT_EQ(form.ForwardItem()->isEnabled(), !c.forward->empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Viewer, NavigationTable, ::testing::ValuesIn(kNavCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NotFoundPage, IsTheFixedGermanMarkup)
{
    // The expected text is converted because the page is held in Windows-1252 like the help files:
    // the ä in Umständen is one byte there but two in UTF-8.
    EXPECT_EQ(std::string(kNotFoundPage),
        Cp1252::FromUtf8("\\H\\BDas gesuchte Thema wurde nicht gefunden.\\b\\h\\\\ \\\\Bitte "
                         "beachten Sie: Die Allgemeine Referenz und die Prozessorreferenz "
                         "stehen unter Umständen nur dann zur Verfügung, wenn eine "
                         "Assembler-Quelldatei geöffnet wurde."));
}

} // namespace
