// The topic manager's "Als PDF exportieren…": the whole table as one PDF.
#include "../engine/PdfReader.h"
#include "EditorFixture.h"

#include <QAction>
#include <QMenu>

using namespace shp;

namespace {

class PdfExportTest : public EditorFixture
{
};

TEST_F(PdfExportTest, ContextMenuExportsTheWholeTableInFileOrder)
{
    Load("A=first, see \\AC|\\Uc\\u\\a\r\nB=second\r\nC=third\r\n");
    QMenu menu;
    manager.FillContextMenu(&menu);
    QAction *item = nullptr;
    for (QAction *action : menu.actions())
        if (action->text() == QStringLiteral("Als PDF exportieren…"))
            item = action;
    ASSERT_NE(item, nullptr);

    const std::string pdf = dir.File("help.pdf");
    dialogs.pdfAnswers << QString::fromStdString(pdf);
    item->trigger();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    const pdfread::Facts facts = pdfread::Read(pdf);
    // The manual: the contents, then the three short topics on one page.
    EXPECT_EQ(facts.Pages, 2);
    EXPECT_EQ(facts.Outline.at("A"), "first, see c");
    EXPECT_EQ(facts.Outline.at("B"), "second");
    EXPECT_EQ(facts.Outline.at("C"), "third");
    EXPECT_EQ(facts.OutlineOrder, (std::vector<std::string> { "A", "B", "C" }));
    EXPECT_EQ(facts.PageLinks.at(0), (std::vector<std::string> { "A", "B", "C" }));
    EXPECT_EQ(facts.PageLinks.at(1), (std::vector<std::string> { "C" }));
    EXPECT_NE(pdfread::Words(pdfread::Text(pdf, 2)).find("first, see c second third 2"),
        std::string::npos);

    // Cancelled: nothing; a folder that is not there: the error box.
    item->trigger();
    dialogs.pdfAnswers << QString::fromStdString(dir.File("no/folder.pdf"));
    item->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("kann nicht erstellt werden")));
}

} // namespace
