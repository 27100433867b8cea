// The find bar of the viewer, driven by keys and clicks: typing, the order
// of the results, showing a result, the marked words on the page, F3 and
// Shift+F3, cancelling.
#include "FindBar.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>

using namespace shp;

namespace {

constexpr const char *kFile = "CONTENTS=see \\AMOV|\\Umov\\u\\a\r\n"
                              "MOVE=copy a block\r\n"
                              "XYZ=the mo\\Bv\\bing of data\r\n"
                              "MOV=load a register\r\n"
                              "NEXT=plain\r\n";

class FindBarTest : public ViewerFixture
{
protected:
    TFindBar *Bar() const { return form.FindBar(); }

    // Ctrl+F, then the text typed into the bar; waits for the search to end.
    void Type(const QString &text)
    {
        if (!Bar()->isVisible())
            Press(Qt::Key_F, Qt::ControlModifier);
        // Keys for what a keyboard types; the rest as an input method commits it.
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(Bar()->Edit(), c.toLatin1());
            else
                Bar()->Edit()->insert(QString(c));
        }
        WaitForResults();
    }
    void WaitForResults() { QTRY_VERIFY_WITH_TIMEOUT(!Bar()->Searching(), 20000); }

    std::vector<std::string> ResultNames() const
    {
        std::vector<std::string> out;
        for (const TFindResult &r : Bar()->Results())
            out.push_back(r.Name);
        return out;
    }

    // The share of the pixels of a hit that show the mark colour (or rgb).
    double MarkedShare(const TRect &hit, QRgb rgb = qRgb(0xFF, 0xC0, 0x4D))
    {
        const QImage image = Area()->viewport()->grab().toImage();
        const TCoord top = Area()->ScrollPos();
        int marked = 0;
        int all = 0;
        for (TCoord y = hit.Top; y < hit.Bottom; ++y)
            for (TCoord x = hit.Left; x < hit.Right; ++x) {
                ++all;
                marked += image.pixel(static_cast<int>(x), static_cast<int>(y - top)) == rgb;
            }
        return all ? static_cast<double>(marked) / all : 0.0;
    }
};

TEST_F(FindBarTest, CtrlFOpensTheBarAndTypingListsNamesBeforeTexts)
{
    Load(kFile);
    Open();
    Show("NEXT");
    ASSERT_FALSE(Bar()->isVisible());
    Type("mov");
    EXPECT_TRUE(Bar()->isVisible());
    EXPECT_EQ(Focused(), Bar()->Edit());
    EXPECT_EQ(ResultNames(), (std::vector<std::string> { "MOV", "MOVE", "CONTENTS", "XYZ" }));
    EXPECT_EQ(Bar()->Status()->text(), QStringLiteral("4 Treffer"));
    // Each key narrows the list, no Enter needed.
    QTest::keyClicks(Bar()->Edit(), "e");
    WaitForResults();
    EXPECT_EQ(ResultNames(), std::vector<std::string> { "MOVE" });
    // The letters went into the line, not to the page's commands.
    EXPECT_EQ(History(), std::vector<std::string> { "NEXT" });
}

TEST_F(FindBarTest, LettersRunTheirCommandsWhenTheBarHasNoFocus)
{
    Load(kFile);
    Open();
    Show("MOVE");
    Type("z");
    form.ContentsButton()->setFocus();
    Press(Qt::Key_N); // Next
    EXPECT_EQ(History().back(), "XYZ");
}

TEST_F(FindBarTest, EnterAndClickShowTheTopicLikeALink)
{
    Load(kFile);
    Open();
    Show("NEXT");
    Type("mov");
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_EQ(History(), (std::vector<std::string> { "NEXT", "MOVE" }));
    EXPECT_TRUE(BackEnabled());
    EXPECT_EQ(Page(), "copy a block");

    QListWidget *list = Bar()->List();
    const QRect row = list->visualItemRect(list->item(3));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_EQ(History().back(), "XYZ");
    form.BackButton()->click(); // Back
    EXPECT_EQ(History().back(), "MOVE");
}

TEST_F(FindBarTest, WordsAreMarkedWhereThePageDrawsThem)
{
    Load("T=one mov two \\Bmov\\b three\r\nU=nothing here\r\n");
    Open();
    Show("T");
    Type("MOV");
    ASSERT_EQ(form.Engine().Page().Hits.size(), 2u);
    for (const TRect &hit : form.Engine().Page().Hits)
        EXPECT_GT(MarkedShare(hit), 0.3);
    // Escape closes the bar and the marks go.
    const TRect first = form.Engine().Page().Hits[0];
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_TRUE(form.Engine().Page().Hits.empty());
    EXPECT_EQ(MarkedShare(first), 0.0);
}

TEST_F(FindBarTest, F3GoesThroughTheHitsThenToTheNextResult)
{
    // A page taller than the window, with three hits far apart.
    std::string tall = "A=x";
    for (int i = 0; i < 3; ++i)
        tall += "\\\\word" + std::string(40 * 2, ' ') + std::string(i + 1, 'z') + "\\\\"
            + std::string(
                "\\\\ \\\\ \\\\ \\\\ \\\\ \\\\ \\\\ \\\\ \\\\ \\\\ \\\\ \\\\ \\\\ \\\\ \\\\ ");
    Load(tall + "\r\nB=one word\r\nC=nothing\r\n");
    Open();
    Show("C");
    Type("word");
    ASSERT_EQ(ResultNames(), (std::vector<std::string> { "A", "B" }));
    Press(Qt::Key_Return);
    ASSERT_EQ(History().back(), "A");
    ASSERT_EQ(form.Engine().Page().Hits.size(), 3u);
    EXPECT_EQ(form.CurrentHit(), 0);
    std::vector<TCoord> scrolled { Area()->ScrollPos() };
    for (int i = 1; i < 3; ++i) {
        Press(Qt::Key_F3);
        EXPECT_EQ(form.CurrentHit(), i);
        const TRect &hit = form.Engine().Page().Hits[static_cast<std::size_t>(i)];
        // The hit is in view.
        EXPECT_GE(hit.Top, Area()->ScrollPos());
        EXPECT_LE(hit.Bottom, Area()->ScrollPos() + Area()->VisibleHeight());
        scrolled.push_back(Area()->ScrollPos());
    }
    EXPECT_LT(scrolled[0], scrolled[2]);
    // Past the last hit: the next result's topic, at its first hit.
    Press(Qt::Key_F3);
    EXPECT_EQ(History().back(), "B");
    EXPECT_EQ(form.CurrentHit(), 0);
    // Shift+F3 before the first hit: the previous result, at its last hit.
    Press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(History().back(), "A");
    EXPECT_EQ(form.CurrentHit(), 2);
    Press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(form.CurrentHit(), 1);
}

TEST_F(FindBarTest, CurrentHitIsDrawnInTheHighlightColourAndF3MovesIt)
{
    Load("T=one mov two mov three mov\r\n");
    Open();
    Type("mov");
    Press(Qt::Key_Return);
    ASSERT_EQ(form.Engine().Page().Hits.size(), 3u);
    const QRgb highlight = form.palette().color(QPalette::Highlight).rgb();
    const auto strong = [&](int i) {
        return MarkedShare(form.Engine().Page().Hits[static_cast<std::size_t>(i)], highlight);
    };
    for (int current = 0; current < 3; ++current) {
        if (current > 0)
            Press(Qt::Key_F3);
        ASSERT_EQ(form.CurrentHit(), current);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(strong(i) > 0.3, i == current) << current << " " << i;
            EXPECT_EQ(MarkedShare(form.Engine().Page().Hits[static_cast<std::size_t>(i)]) > 0.3,
                i != current)
                << current << " " << i;
        }
    }
}

TEST_F(FindBarTest, BarSaysWhichHitAndWhichTopicAndWrapsAtTheEnd)
{
    Load("A=mov and mov\r\nB=no\r\nC=mov once\r\n");
    Open();
    Show("B");
    Type("mov");
    ASSERT_EQ(ResultNames(), (std::vector<std::string> { "A", "C" }));
    EXPECT_FALSE(Bar()->Place()->isVisible()); // B has no hits and is no result
    Press(Qt::Key_Return);
    EXPECT_TRUE(Bar()->Place()->isVisible());
    EXPECT_EQ(Bar()->Place()->text(), QStringLiteral("Treffer 1 von 2 \u00B7 Thema 1 von 2"));
    Press(Qt::Key_F3);
    EXPECT_EQ(Bar()->Place()->text(), QStringLiteral("Treffer 2 von 2 \u00B7 Thema 1 von 2"));
    Press(Qt::Key_F3);
    EXPECT_EQ(History().back(), "C");
    EXPECT_EQ(Bar()->Place()->text(), QStringLiteral("Treffer 1 von 1 \u00B7 Thema 2 von 2"));
    // The last hit of the last topic: on from the first.
    Press(Qt::Key_F3);
    EXPECT_EQ(History().back(), "A");
    EXPECT_EQ(form.CurrentHit(), 0);
    EXPECT_EQ(Bar()->Place()->text(),
        QStringLiteral("Treffer 1 von 2 \u00B7 Thema 1 von 2 \u00B7 Vom Anfang fortgesetzt"));
    // The next step forgets the note; Shift+F3 from the first hit wraps back.
    Press(Qt::Key_F3);
    EXPECT_EQ(Bar()->Place()->text(), QStringLiteral("Treffer 2 von 2 \u00B7 Thema 1 von 2"));
    Press(Qt::Key_F3, Qt::ShiftModifier);
    Press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(History().back(), "C");
    EXPECT_EQ(Bar()->Place()->text(),
        QStringLiteral("Treffer 1 von 1 \u00B7 Thema 2 von 2 \u00B7 Vom Ende fortgesetzt"));
    // A link away from the result: the topic's place is no longer said.
    Show("B");
    EXPECT_FALSE(Bar()->Place()->isVisible());
}

TEST_F(FindBarTest, OneTopicWithHitsWrapsRoundItsOwnHits)
{
    Load("A=mov and mov\r\n");
    Open();
    Type("mov");
    Press(Qt::Key_Return);
    Press(Qt::Key_F3);
    Press(Qt::Key_F3);
    EXPECT_EQ(form.CurrentHit(), 0);
    EXPECT_EQ(History(), std::vector<std::string> { "A" }); // not shown again
    EXPECT_TRUE(Bar()->Place()->text().endsWith(QStringLiteral("Vom Anfang fortgesetzt")));
}

TEST_F(FindBarTest, ListTakesAtMostAThirdOfTheWindowAndIsGoneWithoutResults)
{
    std::string file;
    for (int i = 0; i < 60; ++i)
        file += "T" + std::to_string(i) + "=word\r\n";
    Load(file);
    Open(); // the default size
    Type("word");
    ASSERT_EQ(Bar()->Results().size(), 60u);
    EXPECT_TRUE(Bar()->List()->isVisible());
    EXPECT_LE(Bar()->List()->height(), form.height() / 3);
    EXPECT_GE(Bar()->List()->height(), 3 * Bar()->List()->sizeHintForRow(0));
    // A taller window, a taller list, still a third at most.
    const int before = Bar()->List()->height();
    form.resize(form.width(), form.height() * 2);
    QTRY_VERIFY(Bar()->List()->height() > before);
    EXPECT_LE(Bar()->List()->height(), form.height() / 3);
    // One result: one row, no empty space below it.
    Bar()->Edit()->clear();
    QTest::keyClicks(Bar()->Edit(), "t59");
    WaitForResults();
    ASSERT_EQ(Bar()->Results().size(), 1u);
    EXPECT_LE(Bar()->List()->height(), Bar()->List()->sizeHintForRow(0) + 4);
    // Nothing found: no box, one line that says so.
    QTest::keyClicks(Bar()->Edit(), "x");
    WaitForResults();
    EXPECT_TRUE(Bar()->Results().empty());
    EXPECT_FALSE(Bar()->List()->isVisible());
    EXPECT_EQ(Bar()->Status()->text(), QStringLiteral("Keine Treffer"));
}

TEST_F(FindBarTest, WordNoPageCanShowIsSaidInTheList)
{
    Load(kFile);
    Open();
    Type(QStringLiteral("mov \u65E5"));
    EXPECT_TRUE(Bar()->Results().empty());
    ASSERT_EQ(Bar()->List()->count(), 1);
    EXPECT_TRUE(Bar()->List()->item(0)->text().contains(QStringLiteral("\u201E\u65E5\u201C")));
    EXPECT_EQ(Bar()->Status()->text(), QStringLiteral("Keine Treffer"));
}

TEST_F(FindBarTest, NextKeyCancelsTheRunningSearch)
{
    // Enough text that a search takes a while.
    std::string file;
    const std::string text(2000, 'q');
    for (int i = 0; i < 3000; ++i)
        file += "T" + std::to_string(i) + "=" + text + " a" + std::to_string(i % 10) + "\r\n";
    Load(file);
    Open();
    QSignalSpy ended(Bar(), &TFindBar::searchEnded);
    Press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Bar()->Edit(), "q");
    QTest::keyClicks(Bar()->Edit(), " a7");
    WaitForResults();
    QTRY_COMPARE(ended.count(), 4);
    // Every search but the last was cancelled ("q", "q ", "q a"); the list
    // is the last one's.
    int cancelled = 0;
    for (int i = 0; i < 3; ++i)
        cancelled += !ended.at(i).at(0).toBool();
    EXPECT_GE(cancelled, 1);
    EXPECT_TRUE(ended.at(3).at(0).toBool());
    EXPECT_EQ(Bar()->Results().size(), 300u);
}

TEST_F(FindBarTest, ATableReplacedByAPreviewIsSearchedAtTheNextKey)
{
    Load("A=alpha\r\n");
    Open();
    Type("alp");
    EXPECT_EQ(ResultNames(), std::vector<std::string> { "A" });
    Load("B=alpha\r\nC=alpha\r\n");
    Type("h");
    EXPECT_EQ(ResultNames(), (std::vector<std::string> { "B", "C" }));
}

TEST_F(FindBarTest, ContextMenuHasSuchen)
{
    bool found = false;
    for (QAction *a : form.ContextMenu()->actions())
        found = found || a->text() == QStringLiteral("Suchen\u2026");
    EXPECT_TRUE(found);
    EXPECT_EQ(form.FindItem()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
}

} // namespace
