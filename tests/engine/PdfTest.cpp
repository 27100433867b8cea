// PDF pages: the same lines as on screen, and shptool pdf read back with
// poppler's tools (text, pages, destinations) and from the file's own
// outline and link annotations.
#include "../format/TempDir.h"
#include "../tools/CommandRun.h"
#include "Cp1252.h"
#include "HelpEngine.h"
#include "HelpPdf.h"
#include "PdfReader.h"
#include "PdfSurface.h"
#include "PdfWriter.h"
#include "QtSurface.h"
#include "TopicLookup.h"
#include "TopicTable.h"
#include "TopicTitle.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>

using namespace shp;

namespace {

const std::string kExample = std::string(SHP_SOURCE_DIR) + "/examples/KIWI8.SHP";

CommandRun Pdf(std::vector<std::string> args)
{
    return RunCommand(PdfCommand, std::move(args));
}

TEST(PdfSurface, BreaksEveryExampleTopicIntoTheScreensLines)
{
    TopicTable topics;
    topics.LoadFile(kExample, shp::Env::Default());
    TQtSurface screen;
    TPdfSurface pdf;
    for (const int width : { 180, 276, 697 }) {
        for (int i = 0; i < topics.LineCount(); ++i) {
            THelpEngine onScreen;
            THelpEngine onPaper;
            const std::string text(LineText(topics.LineAt(i)));
            onScreen.SetTopicText(text);
            onPaper.SetTopicText(text);
            onScreen.PaintPage(screen, width, 0);
            onPaper.PaintPage(pdf, width, 0);
            EXPECT_EQ(onPaper.PageHeight(), onScreen.PageHeight())
                << topics.NameAt(i) << " at " << width;
            EXPECT_EQ(onPaper.Page().Anchors, onScreen.Page().Anchors)
                << topics.NameAt(i) << " at " << width;
        }
    }
}

// Switching underline on and off between bold and plain runs: the paper
// measures as the screen does at every step, and draws every run with the
// font of its own weight (underline changes no font, bold does).
TEST(PdfSurface, UnderlineAndBoldSwitchesMeasureAndDrawWithTheRightFont)
{
    const struct
    {
        TFontFace face;
        int size;
        unsigned style;
    } steps[] = {
        { TFontFace::SansSerif, 10, fsNone },
        { TFontFace::SansSerif, 10, fsUnderline },
        { TFontFace::SansSerif, 10, fsBold | fsUnderline },
        { TFontFace::SansSerif, 10, fsBold },
        { TFontFace::SansSerif, 14, fsBold | fsUnderline },
        { TFontFace::SansSerif, 14, fsUnderline },
        { TFontFace::Courier, 14, fsUnderline },
        { TFontFace::Courier, 14, fsItalic },
        { TFontFace::SansSerif, 10, fsNone },
    };
    TQtSurface screen;
    TPdfSurface paper;
    for (const auto &step : steps) {
        TQtSurface fresh; // measures with the font of the step alone
        for (TDrawSurface *surface : { static_cast<TDrawSurface *>(&screen),
                 static_cast<TDrawSurface *>(&paper), static_cast<TDrawSurface *>(&fresh) }) {
            surface->SetFontFace(step.face);
            surface->SetFontSize(step.size);
            surface->SetFontStyle(step.style);
        }
        const std::string what = std::to_string(static_cast<int>(step.face)) + " "
            + std::to_string(step.size) + " " + std::to_string(step.style);
        const std::string text = "Wide words mmm";
        EXPECT_EQ(screen.TextAdvance(text), fresh.TextAdvance(text)) << what;
        EXPECT_EQ(paper.TextAdvance(text), fresh.TextAdvance(text)) << what;
        EXPECT_EQ(paper.TextHeight(text), fresh.TextHeight(text)) << what;
    }

    TempDir dir;
    const std::string pdf = dir.File("switches.pdf");
    WriteTopicPdf("S", "plain \\Uunder\\B bold under\\u bold\\b plain\\U under\\u", pdf,
        TSheet::Of(TPaperSize::A4), shp::Env::Default());
    EXPECT_EQ(pdfread::Words(pdfread::Text(pdf)), "plain under bold under bold plain under");
    const std::string fonts = pdfread::Run("pdffonts " + pdfread::Quoted(pdf) + " 2>/dev/null");
    EXPECT_TRUE(std::regex_search(fonts, std::regex("\\+LiberationSans "))) << fonts;
    EXPECT_TRUE(std::regex_search(fonts, std::regex("\\+LiberationSans-Bold "))) << fonts;
}

class PdfCommandTest : public ::testing::Test
{
protected:
    TempDir dir;
    std::string helpFile = dir.File("T.SHP");
    std::string output = dir.File("out.pdf");

    void SetUp() override
    {
        std::string lines = "CONTENTS=\\BStart\\b here: \\AGREEK|\\Ugreek letters\\u\\a and "
                            "\\ANOWHERE|\\Ua missing one\\u\\a, \\Along|\\Ulong\\u\\a.\r\n"
                            "GREEK=\\Yabgd\\y are Greek, \\Yp\\y too\r\n"
                            "LONG=";
        for (int i = 1; i <= 300; ++i)
            lines += "Zeile " + std::to_string(i) + "\\\\";
        lines += "\r\nno topic on this line\r\n";
        TempDir::Write(helpFile, lines);
    }
};

// The example as a manual: a contents page whose entries link to every
// topic, topics sharing pages, page numbers, the title in the header from
// the second page on, an outline of first lines, destinations of names.
TEST_F(PdfCommandTest, ExampleIsAManualWithContentsPageNumbersOutlineAndNamedDestinations)
{
    const CommandRun r = Pdf({ kExample, output });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
    TopicTable topics;
    topics.LoadFile(kExample, shp::Env::Default());
    const pdfread::Facts facts = pdfread::Read(output);
    EXPECT_LT(facts.Pages, topics.LineCount());
    EXPECT_GT(facts.Pages, 2);
    EXPECT_EQ(std::to_string(facts.Pages), pdfread::Info(output, "Pages"));
    EXPECT_EQ(pdfread::Info(output, "Title"), "Kiwi-8 Assembler");
    EXPECT_EQ(pdfread::Info(output, "Creator"), "Marquill");
    EXPECT_EQ(pdfread::Info(output, "Subject"), "Syntaxhilfe KIWI8.SHP");
    EXPECT_NE(TempDir::Read(output).find("/Lang (de)"), std::string::npos);
    // The structure as a strict reader sees it: objects, streams, the
    // cross-reference table.
    EXPECT_EQ(std::system(("qpdf --check " + pdfread::Quoted(output) + " >/dev/null").c_str()), 0);

    // Topic i is named and titled by its first line, after topic i - 1; the
    // contents page lists them in order, each entry a link to it.
    std::vector<std::string> names;
    int lastPage = 2;
    const std::string contents = pdfread::Text(output, 1);
    std::size_t entryAt = 0;
    for (int i = 0; i < topics.LineCount(); ++i) {
        const std::string dest = Cp1252::ToUtf8(topics.NameAt(i));
        names.push_back(dest);
        ASSERT_TRUE(facts.DestPage.count(dest)) << dest;
        EXPECT_GE(facts.DestPage.at(dest), lastPage) << dest;
        lastPage = facts.DestPage.at(dest);
        const std::string title = TopicTitleOf(MarkupOfLine(topics, i));
        EXPECT_EQ(facts.Outline.count(dest) ? facts.Outline.at(dest) : "", title);
        entryAt = contents.find(title + " ...", entryAt);
        EXPECT_NE(entryAt, std::string::npos) << title << " in the contents";
        const std::size_t number = contents.find_first_of("0123456789", entryAt + title.size());
        EXPECT_EQ(std::atoi(contents.c_str() + number), facts.DestPage.at(dest)) << title;
    }
    EXPECT_EQ(facts.OutlineOrder, names);
    EXPECT_EQ(facts.PageLinks.at(0), names);
    EXPECT_EQ(facts.DestPage.at("CONTENTS"), 2);

    // Every page ends with its number; the title heads all but the first.
    for (int page = 1; page <= facts.Pages; ++page) {
        const std::string words = pdfread::Words(pdfread::Text(output, page));
        EXPECT_EQ(words.substr(words.rfind(' ') + 1), std::to_string(page)) << "page " << page;
        EXPECT_EQ(words.rfind("Kiwi-8 Assembler ", 0), 0u) << "page " << page;
    }
    EXPECT_EQ(pdfread::Words(contents).rfind("Kiwi-8 Assembler Inhalt Kiwi-8 Assembler ...", 0), 0u)
        << "no header over the contents";
    // Every link of the document goes to a destination there is.
    for (const auto &page : facts.PageLinks)
        for (const std::string &dest : page)
            EXPECT_TRUE(facts.DestPage.count(dest)) << dest;
}

// A topic that fits on one sheet is never cut across two.
TEST_F(PdfCommandTest, TopicThatFitsASheetIsNotCut)
{
    std::string lines;
    for (int t = 0; t < 12; ++t) {
        lines += "T" + std::to_string(t) + "=Thema " + std::to_string(t);
        for (int i = 1; i <= 12; ++i)
            lines += "\\\\Zeile " + std::to_string(t) + "." + std::to_string(i);
        lines += "\r\n";
    }
    TempDir::Write(helpFile, lines);
    ASSERT_EQ(Pdf({ helpFile, output }).status, 0);
    const pdfread::Facts facts = pdfread::Read(output);
    ASSERT_GT(facts.Pages, 2);
    for (int t = 0; t < 12; ++t) {
        const std::string first = "Thema " + std::to_string(t) + "\n";
        const std::string last = "Zeile " + std::to_string(t) + ".12\n";
        const int page = facts.DestPage.at("T" + std::to_string(t));
        const std::string text = pdfread::Text(output, page);
        EXPECT_NE(text.find(first), std::string::npos) << t;
        EXPECT_NE(text.find(last), std::string::npos) << t << " ends on its first page";
    }
    EXPECT_LT(facts.Pages, 12);
}

TEST_F(PdfCommandTest, TextIsWordsAndGreekLettersAreSelectable)
{
    const CommandRun r = Pdf({ helpFile, output, "--page-per-topic" });
    ASSERT_EQ(r.status, 0) << r.err;
    const pdfread::Facts facts = pdfread::Read(output);
    EXPECT_EQ(pdfread::Words(pdfread::Text(output, 1)),
        "Start here: greek letters and a missing one, long.");
    EXPECT_EQ(pdfread::Words(pdfread::Text(output, facts.DestPage.at("GREEK"))),
        "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4 are Greek, \xCF\x80 too");
}

TEST_F(PdfCommandTest, MissingTargetIsReportedAndNotClickable)
{
    const CommandRun r = Pdf({ helpFile, output });
    ASSERT_EQ(r.status, 0) << r.err;
    // Line 1, the column of its "\A".
    const std::string line = TempDir::Read(helpFile).substr(0, 200);
    const std::size_t column = line.find("\\ANOWHERE") + 1;
    EXPECT_EQ(r.err,
        helpFile + ":1:" + std::to_string(column)
            + ": warning: Verweisziel \"NOWHERE\" nicht gefunden\n");
    const pdfread::Facts facts = pdfread::Read(output);
    // GREEK and long (found whatever its case), not NOWHERE.
    EXPECT_EQ(facts.PageLinks.at(1), (std::vector<std::string> { "GREEK", "LONG" }));
}

// A topic whose name cannot name a destination (parentheses) is reached
// through its place: links before it (written before its page) and after
// it, its contents entry and its outline entry all go to its page.
TEST_F(PdfCommandTest, UnnamedTopicIsReachedThroughItsPlaceFromBeforeAndAfter)
{
    TempDir::Write(
        helpFile, "A=to \\AB(1)|\\Ub\\u\\a\r\nB(1)=the target\r\nC=back to \\AB(1)|\\Ub\\u\\a\r\n");
    ASSERT_EQ(Pdf({ helpFile, output, "--page-per-topic" }).status, 0);
    pdfread::Facts facts = pdfread::Read(output);
    ASSERT_EQ(facts.Pages, 3);
    EXPECT_EQ(pdfread::Words(pdfread::Text(output, 2)), "the target");
    EXPECT_EQ(facts.PageLinks.at(0), std::vector<std::string> { "#2" });
    EXPECT_EQ(facts.PageLinks.at(2), std::vector<std::string> { "#2" });
    EXPECT_EQ(facts.OutlineOrder, (std::vector<std::string> { "A", "#2", "C" }));
    EXPECT_EQ(facts.Outline.at("#2"), "the target");

    ASSERT_EQ(Pdf({ helpFile, output }).status, 0); // the manual: contents, then one sheet
    facts = pdfread::Read(output);
    EXPECT_EQ(facts.PageLinks.at(0), (std::vector<std::string> { "A", "#2", "C" }));
    EXPECT_EQ(facts.PageLinks.at(1), (std::vector<std::string> { "#2", "#2" }));
}

TEST_F(PdfCommandTest, LongTopicIsCutBetweenLinesOverSeveralPages)
{
    ASSERT_EQ(Pdf({ helpFile, output }).status, 0);
    const pdfread::Facts facts = pdfread::Read(output);
    const int first = facts.DestPage.at("LONG");
    ASSERT_GT(facts.Pages - first + 1, 1) << "300 lines take more than one page";
    // Every line whole on exactly one page, in order.
    std::string all;
    for (int page = first; page <= facts.Pages; ++page) {
        const std::string text = pdfread::Text(output, page);
        all += text;
        EXPECT_NE(text.find("Zeile"), std::string::npos) << "page " << page << " is empty";
    }
    std::size_t at = 0;
    for (int i = 1; i <= 300; ++i) {
        const std::string line = "Zeile " + std::to_string(i) + "\n";
        const std::size_t found = all.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        EXPECT_EQ(all.find(line, found + 1), std::string::npos) << line << " twice";
        at = found + line.size();
    }
}

TEST_F(PdfCommandTest, NamedTopicsInTheirOrderPaperAndWidth)
{
    ASSERT_EQ(Pdf({ helpFile, output, "--topic", "long", "GREEK", "--paper", "letter",
                      "--page-per-topic", "--title", "Nur <zwei>" })
                  .status,
        0);
    pdfread::Facts facts = pdfread::Read(output);
    EXPECT_EQ(facts.Outline.at("LONG"), "Zeile 1");
    EXPECT_EQ(
        facts.Outline.at("GREEK"), "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4 are Greek, \xCF\x80 too");
    EXPECT_EQ(facts.Outline.size(), 2u);
    EXPECT_EQ(facts.DestPage.at("LONG"), 1);
    EXPECT_EQ(pdfread::Info(output, "Title"), "Nur <zwei>");
    EXPECT_EQ(pdfread::Info(output, "Page size").substr(0, 9), "612 x 792");
    const int narrowPages = facts.DestPage.at("GREEK") - 1;

    // A page twice as wide is drawn at half the size: more lines per sheet.
    ASSERT_EQ(
        Pdf({ helpFile, output, "--topic", "LONG", "--width", "1500", "--page-per-topic" }).status,
        0);
    facts = pdfread::Read(output);
    EXPECT_LT(facts.Pages, narrowPages);
    EXPECT_EQ(pdfread::Info(output, "Page size").substr(0, 17), "595.276 x 841.89 ");
}

TEST_F(PdfCommandTest, TargetThatCannotBeWrittenLeavesTheOldFile)
{
    TempDir::Write(output, "old");
    const CommandRun bad = Pdf({ helpFile, dir.File("no/such/folder.pdf") });
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("kann nicht erstellt werden"), std::string::npos) << bad.err;
    // A topic that is not there: nothing is written.
    EXPECT_EQ(Pdf({ helpFile, output, "--topic", "NONE" }).status, 1);
    EXPECT_EQ(TempDir::Read(output), "old");
    ASSERT_EQ(Pdf({ helpFile, output }).status, 0);
    EXPECT_EQ(TempDir::Read(output).substr(0, 5), "%PDF-");
}

// The help file is never its own PDF, by whatever name it is given; "-"
// is standard output, not a file of that name.
TEST_F(PdfCommandTest, TheHelpFileIsRefusedAsTargetAndDashIsStandardOutput)
{
    const std::string old = TempDir::Read(helpFile);
    ASSERT_EQ(::symlink(helpFile.c_str(), dir.File("sym.pdf").c_str()), 0);
    ASSERT_EQ(::link(helpFile.c_str(), dir.File("hard.pdf").c_str()), 0);
    for (const std::string &target :
        { helpFile, dir.path() + "/./T.SHP", dir.File("sym.pdf"), dir.File("hard.pdf") }) {
        const CommandRun r = Pdf({ helpFile, target });
        EXPECT_EQ(r.status, 1) << target;
        EXPECT_NE(r.err.find("Quelldatei und Zieldatei sind dieselbe Datei."), std::string::npos)
            << r.err;
        EXPECT_EQ(TempDir::Read(helpFile), old) << target;
    }
    const CommandRun r = Pdf({ helpFile, "-", "--topic", "GREEK" });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 5), "%PDF-");
    EXPECT_FALSE(std::filesystem::exists("-"));
}

// Every input the converter survives gives a PDF that poppler reads without
// a word: all the fuzz corpus's lines as one help file (names with control
// bytes, parentheses and backslashes, titles with nothing to show).
TEST(PdfCommand, FuzzCorpusAsOneFileGivesAReadablePdf)
{
    TempDir dir;
    std::string bytes;
    for (const auto &entry :
        std::filesystem::directory_iterator(SHP_SOURCE_DIR "/fuzz/corpus/converter"))
        bytes += TempDir::Read(entry.path().string()) + "\r\n";
    const std::string helpFile = dir.File("corpus.shp");
    const std::string output = dir.File("corpus.pdf");
    TempDir::Write(helpFile, bytes);
    const CommandRun r = Pdf({ helpFile, output });
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 500);
    for (const char *reader : { "pdfinfo", "pdfinfo -dests", "pdftotext" }) {
        const std::string said = pdfread::Run(std::string(reader) + " " + pdfread::Quoted(output)
            + (reader[3] == 't' ? " /dev/null" : " >/dev/null") + " 2>&1");
        EXPECT_EQ(said, "") << reader;
    }
    EXPECT_GT(pdfread::Read(output).Pages, 10);
}

// The numbers and strings of the page content and the objects.
TEST(PdfSyntax, NumbersAndStringsAreWrittenAsReadersReadThem)
{
    const struct
    {
        std::string written, expected;
    } cases[] = {
        { [] {
             std::string s;
             pdfsyntax::Int(s, 0);
             return s;
         }(),
            "0" },
        { [] {
             std::string s;
             pdfsyntax::Int(s, -9876543210);
             return s;
         }(),
            "-9876543210" },
        { [] {
             std::string s;
             pdfsyntax::Fixed(s, 841.8898, 4);
             return s;
         }(),
            "841.8898" },
        { [] {
             std::string s;
             pdfsyntax::Fixed(s, 12.5, 3);
             return s;
         }(),
            "12.5" },
        { [] {
             std::string s;
             pdfsyntax::Fixed(s, -0.25, 3);
             return s;
         }(),
            "-0.25" },
        { [] {
             std::string s;
             pdfsyntax::Fixed(s, 2.9996, 3);
             return s;
         }(),
            "3" },
        { [] {
             std::string s;
             pdfsyntax::Fixed(s, -0.0004, 3);
             return s;
         }(),
            "0" },
        { [] {
             std::string s;
             pdfsyntax::Real(s, 48.16741071);
             return s;
         }(),
            "48.167411" },
        { [] {
             std::string s;
             pdfsyntax::Real(s, -1 / 13.0);
             return s;
         }(),
            "-0.0769231" },
        { [] {
             std::string s;
             pdfsyntax::Real(s, 0.001234567);
             return s;
         }(),
            "0.00123457" },
        { [] {
             std::string s;
             pdfsyntax::Literal(s, "a(b)c\\d\re\n");
             return s;
         }(),
            "(a\\(b\\)c\\\\d\\re\n)" },
        { [] {
             std::string s;
             pdfsyntax::TextString(s, "Nur <zwei>");
             return s;
         }(),
            "(Nur <zwei>)" },
        { [] {
             std::string s;
             pdfsyntax::TextString(s, "\xCE\xB1 \xF0\x9F\x98\x80");
             return s;
         }(),
            "<FEFF03B10020D83DDE00>" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.written, c.expected);
}

TEST(PdfCommand, WrongCallsAreRefused)
{
    const std::vector<std::vector<std::string>> calls {
        { "only.shp" },
        { "a.shp", "b.pdf", "--width", "0" },
        { "a.shp", "b.pdf", "--width", "12x" },
        { "a.shp", "b.pdf", "--paper", "a5" },
        { "a.shp", "b.pdf", "--topic" },
        { "a.shp", "b.pdf", "--topic", "--width", "100" },
        { "a.shp", "b.pdf", "--colour" },
        { "a.shp", "b.pdf", "c" },
    };
    for (const auto &call : calls) {
        const CommandRun r = Pdf(call);
        EXPECT_EQ(r.status, 2) << call.back();
        EXPECT_NE(r.err.find("Aufruf: shptool pdf"), std::string::npos) << call.back();
    }
}

} // namespace
