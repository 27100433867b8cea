// Printing the topic on display, and exporting it as a PDF, read back with
// poppler's tools.
#include "../engine/PdfReader.h"
#include "../format/TempDir.h"
#include "TopicPrint.h"
#include "UserError.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>

using namespace shp;

namespace {

class PrintTest : public ViewerFixture
{
protected:
    TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::string output = dir.File("printed.pdf");

    // QPrinter's own PDF output, A4.
    int Print()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(output));
        printer.setPageSize(QPageSize(QPageSize::A4));
        // Returns the number of pages printed, which the tests compare with the PDF's own count.
        // The printer is local, so it is gone before a test opens the file.
        return form.PrintPage(printer);
    }
};

TEST_F(PrintTest, ContextMenuHoldsPrintAndExportAndCtrlPPrints)
{
    QStringList captions;
    for (QAction *action : form.ContextMenu()->actions())
        captions << action->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("&Drucken…"))) << captions.join('|').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Als &PDF exportieren…")))
        << captions.join('|').toStdString();
    EXPECT_EQ(form.PrintItem()->shortcut(), QKeySequence(QKeySequence::Print));
    // A shortcut works through the widgets its action was added to, so the action has to belong to
    // the form as well as to the menu.
    EXPECT_TRUE(form.actions().contains(form.PrintItem())) << "Ctrl+P works without the menu";
}

TEST_F(PrintTest, PrintsTheTopicShownAsWordsOnPagesCutBetweenLines)
{
    std::string text = "T=\\BSeite\\b eins \\Yabg\\y";
    for (int i = 1; i <= 150; ++i)
        text += "\\\\Zeile " + std::to_string(i);
    Load(text + "\r\n");
    Show("T");
    const int pages = Print();
    // With a single page there would be no cut between lines to test, so the test stops here.
    ASSERT_GT(pages, 1);
    EXPECT_EQ(pdfread::Info(output, "Pages"), std::to_string(pages));
    const std::string first = pdfread::Words(pdfread::Text(output, 1));
    // The letters abg between \Y and \y are expected as alpha, beta and gamma, two UTF-8 bytes
    // each. The space after "Zeile 2" keeps "Zeile 20" from matching.
    const std::string start = "Seite eins \xCE\xB1\xCE\xB2\xCE\xB3 Zeile 1 Zeile 2 ";
    EXPECT_EQ(first.substr(0, start.size()), start);
    // Every line whole on one page only, in order.
    std::string all;
    for (int page = 1; page <= pages; ++page)
        all += pdfread::Text(output, page);
    std::size_t at = 0;
    for (int i = 1; i <= 150; ++i) {
        // The line break ends the search text, so "Zeile 1" does not match inside "Zeile 10" or
        // "Zeile 100".
        const std::string line = "Zeile " + std::to_string(i) + "\n";
        // The search starts behind the line found before, so a line out of order counts as
        // missing.
        const std::size_t found = all.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        // A line cut by a page end and repeated on the next page would turn up a second time here.
        EXPECT_EQ(all.find(line, found + 1), std::string::npos) << line << " twice";
        at = found + line.size();
    }
    // The viewer's own page is untouched by printing.
    EXPECT_EQ(form.Engine().Colors().Page, 0xFFFFD7u);
}

TEST_F(PrintTest, ExportWritesTheTopicShownAsAPdf)
{
    // A links to B with the text "b". Only A is exported, so the text must stay while the link
    // goes.
    Load("A=Text von \\AB|\\Ub\\u\\a\r\nB=other\r\n");
    Show("A");
    const std::string pdf = dir.File("a.pdf");
    form.ExportPdf(pdf);
    const pdfread::Facts facts = pdfread::Read(pdf);
    EXPECT_EQ(facts.Pages, 1);
    EXPECT_EQ(facts.Outline.at("t0"), "A");
    EXPECT_TRUE(facts.PageLinks.at(0).empty()) << "B is not in this PDF";
    EXPECT_EQ(pdfread::Words(pdfread::Text(pdf)), "Text von b");
    // The folder does not exist, and the failure must reach the caller as a UserError.
    EXPECT_THROW(form.ExportPdf(dir.File("no/folder/a.pdf")), UserError);
}

TEST_F(PrintTest, ExportFromTheMenuAsksForTheFileAndShowsAFailureInTheErrorBox)
{
    Load("A=Text\r\n");
    Show("A");
    QStringList asked, errors;
    QString answer;
    TSyntaxHelpForm::TDialogs dialogs = TSyntaxHelpForm::RealDialogs();
    dialogs.AskPdfPath = [&](QWidget *, const QString &suggested) {
        // Only the file name is kept, so the proposed folder is not tested here.
        asked << QFileInfo(suggested).fileName();
        return answer;
    };
    dialogs.ShowError = [&](QWidget *, const QString &message) { errors << message; };
    form.SetDialogs(dialogs);

    answer = QString::fromStdString(dir.File("menu.pdf"));
    form.PdfExportItem()->trigger();
    EXPECT_EQ(asked, QStringList { "A.pdf" });
    EXPECT_EQ(pdfread::Words(pdfread::Text(answer.toStdString())), "Text");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();

    answer = QString::fromStdString(dir.File("no/folder/menu.pdf"));
    form.PdfExportItem()->trigger();
    // Has to stop the test on failure, because the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Datei "))) << errors[0].toStdString();

    answer.clear(); // cancelled: nothing written, nothing shown
    form.PdfExportItem()->trigger();
    EXPECT_EQ(errors.size(), 1);
}

// A viewer that knows its help file exports the whole help as a manual,
// proposed as NAME.pdf beside the help file.
TEST_F(PrintTest, ExportOfAKnownHelpFileIsTheManualBesideIt)
{
    Load("CONTENTS=Inhalt der Hilfe \\AB|b\\a\r\nB=Thema B\r\n");
    Show("B");
    // Setting the name is what turns the export from the topic shown into the whole help. This
    // test writes no file of that name; the topics come from Load.
    form.HelpFile = dir.File("KIWI8.SHP");
    QString asked;
    TSyntaxHelpForm::TDialogs dialogs = TSyntaxHelpForm::RealDialogs();
    dialogs.AskPdfPath = [&](QWidget *, const QString &suggested) {
        asked = suggested;
        return suggested;
    };
    form.SetDialogs(dialogs);
    form.PdfExportItem()->trigger();
    EXPECT_EQ(asked.toStdString(), dir.File("KIWI8.pdf"));
    const pdfread::Facts facts = pdfread::Read(dir.File("KIWI8.pdf"));
    // Both topics must have a destination in the PDF, although only B is on display.
    EXPECT_EQ(facts.DestPage.count("CONTENTS") + facts.DestPage.count("B"), 2u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the page begins with this text.
    EXPECT_EQ(pdfread::Words(pdfread::Text(dir.File("KIWI8.pdf"), 1))
                  .rfind("Inhalt der Hilfe b Inhalt", 0),
        0u);
}

} // namespace
