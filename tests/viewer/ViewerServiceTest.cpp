// The viewers on the session bus, called in process: which window a help
// file and a word reach, what the window shows then, and the properties.
#include "../format/TempDir.h"

#include "FindBar.h"
#include "SyntaxHelpUnit.h"
#include "TopicTable.h"
#include "ViewerService.h"

#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace shp;

namespace {

// Runs the service with real windows but without a bus. The fixture owns the windows in forms; the
// service is handed plain pointers to them, either by Start or as the result of its callback.
class ViewerServiceTest : public ::testing::Test
{
protected:
    // The callback makes a window for a file when the service asks for one. It only loads the
    // topics and shows none, so such a window's history begins with the word asked for. If loading
    // throws, the new window is destroyed and forms stays as it was.
    ViewerServiceTest()
        : service(shp::Env::Default(), [this](const std::string &path) {
            ++opened;
            auto form = std::make_unique<TSyntaxHelpForm>(shp::Env::Default());
            form->Topics = LoadHelpFile(path, shp::Env::Default());
            forms.push_back(std::move(form));
            return forms.back().get();
        })
    {
    }
    // Members are destroyed in reverse order, which would take the service first. Clearing forms
    // here makes the windows go while the service they were registered with still exists.
    ~ViewerServiceTest() override { forms.clear(); }

    // A window of its own on the file at path, as shptool view starts it.
    TSyntaxHelpForm &Start(const std::string &path)
    {
        // This way in bypasses the callback, so opened stays as it is. The history starts with
        // CONTENTS, and the window is not shown: a visible one later is the service's doing.
        auto form = std::make_unique<TSyntaxHelpForm>(shp::Env::Default());
        form->Topics = LoadHelpFile(path, shp::Env::Default());
        form->ShowTopic("CONTENTS");
        service.AddViewer(form.get(), path);
        // Moving the unique_ptr leaves the window itself where it is, so the pointer just given to
        // the service stays valid, also when the vector grows.
        forms.push_back(std::move(form));
        return *forms.back();
    }
    QString Q(const std::string &path) { return QString::fromStdString(path); }

    TempDir dir;
    // Only the path; each test writes the file itself. It is built from dir, which therefore has
    // to be declared above it.
    const std::string kiwi = dir.File("KIWI.SHP");
    std::vector<std::unique_ptr<TSyntaxHelpForm>> forms;
    int opened = 0;
    // Declared last, so that forms and opened, which its callback uses, are constructed before it.
    TViewerService service;
};

// LDAX stands before LDA, so a lookup of "lda" that took the first name beginning with the word
// would show the wrong topic.
const char *const kTopics = "CONTENTS=Inhalt\r\nLDAX=Lädt X\r\nLDA=Lädt den Akku\r\n"
                            "XYZ=Wie \\AMOV|\\Ulda\\u\\a\r\nSTA=Speichert\r\n";

TEST_F(ViewerServiceTest, EverySpellingOfTheFileReachesItsWindowWhichKeepsItsState)
{
    TempDir::Write(kiwi, kTopics);
    TSyntaxHelpForm &form = Start(kiwi);
    // The zoom marks this window: if it were replaced or set up anew on one of the calls, the
    // value checked at the end would be lost.
    form.SetZoom(200);
    ::mkdir(dir.File("sub").c_str(), 0700);
    // A symbolic link resolves to the same path, but a hard link is a second real name of the same
    // file. Comparing resolved paths would not be enough to match it.
    ASSERT_EQ(::symlink(kiwi.c_str(), dir.File("symlink.SHP").c_str()), 0);
    ASSERT_EQ(::link(kiwi.c_str(), dir.File("hardlink.SHP").c_str()), 0);
    const std::vector<std::pair<std::string, std::string>> calls = {
        { kiwi, "lda" },
        { dir.File("sub/../KIWI.SHP"), "STA" },
        { dir.File("symlink.SHP"), "ldax" },
        { dir.File("hardlink.SHP"), "Contents" },
    };
    // Starts as the one entry CONTENTS and grows by one name per call, so the comparison also
    // catches a call that records a topic twice or not at all.
    std::vector<std::string> history = form.History();
    for (const auto &[path, word] : calls) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(service.ShowTopic(Q(path), QString::fromStdString(word)));
        std::string upper = word;
        // toupper is defined only for values of unsigned char and EOF, hence the inner cast.
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        history.push_back(upper);
        EXPECT_EQ(form.History(), history);
        EXPECT_EQ(service.CurrentTopic(), QString::fromStdString(upper));
    }
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(form.Zoom(), 200);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.FindBar()->isVisible());
    // The property keeps the path the window was started with, not the spelling used in the last
    // call.
    EXPECT_EQ(service.HelpFile(), Q(kiwi));
}

TEST_F(ViewerServiceTest, AWordThatIsNoTopicOpensTheFindBarAndShowsItsFirstResult)
{
    TempDir::Write(kiwi, kTopics);
    TSyntaxHelpForm &form = Start(kiwi);
    // "ld" names no topic; LDAX and LDA begin with it, XYZ's text holds it:
    // a name comes first.
    EXPECT_FALSE(service.ShowTopic(Q(kiwi), QStringLiteral("ld")));
    EXPECT_TRUE(form.FindBar()->isVisible());
    EXPECT_EQ(form.FindBar()->Edit()->text(), QStringLiteral("ld"));
    // The search delivers its results later, through the event loop. Until the first one is shown
    // the current topic is empty, which makes a non-empty name the sign to wait for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.CurrentTopic().isEmpty(); }, 20000));
    ASSERT_FALSE(form.FindBar()->Results().empty());
    EXPECT_EQ(service.CurrentTopic().toStdString(), form.FindBar()->Results().front().Name);
    EXPECT_EQ(form.FindBar()->CurrentRow(), 0);
    EXPECT_EQ(service.CurrentTopic().left(2), QStringLiteral("LD"));

    // Nothing found: the not-found page, the history as it was.
    const std::vector<std::string> history = form.History();
    EXPECT_FALSE(service.ShowTopic(Q(kiwi), QStringLiteral("qqq")));
    // The current topic is no sign here, since it is to stay empty. The test waits for the search
    // to end, then runs the queued events so that a result shown late would still be noticed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.FindBar()->Searching(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(service.CurrentTopic(), QString());
    EXPECT_EQ(form.FindBar()->Edit()->text(), QStringLiteral("qqq"));
    EXPECT_EQ(form.History(), history);
}

TEST_F(ViewerServiceTest, AFileWithoutAWindowGetsOneOnceAndAFileThatCannotBeReadNone)
{
    TempDir::Write(kiwi, kTopics);
    Start(kiwi);
    const std::string other = dir.File("OTHER.SHP");
    TempDir::Write(other, "CONTENTS=Anderes\r\nNOP=Nichts\r\n");
    EXPECT_TRUE(service.ShowTopic(Q(other), QStringLiteral("nop")));
    EXPECT_TRUE(service.ShowTopic(Q(other), QStringLiteral("contents")));
    ASSERT_EQ(opened, 1);
    // No CONTENTS comes before NOP, because the window came from the callback and not from Start.
    // The second call added to the same window.
    EXPECT_EQ(forms.back()->History(), (std::vector<std::string> { "NOP", "CONTENTS" }));
    EXPECT_EQ(service.HelpFile(), Q(other));
    EXPECT_EQ(service.HelpFiles(), (QStringList { Q(kiwi), Q(other) }));

    // Neither a missing file nor a FIFO (which would block reading) opens a window.
    const std::string fifo = dir.File("FIFO.SHP");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The last of the three is a directory, which exists but cannot be read as a file.
    for (const std::string &bad : { dir.File("MISSING.SHP"), fifo, dir.path() }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(service.ShowTopic(Q(bad), QStringLiteral("LDA")));
    }
    // One window from Start and one from the callback; the three failed calls added none.
    EXPECT_EQ(forms.size(), 2u);
    EXPECT_EQ(service.HelpFiles().size(), 2);
}

TEST_F(ViewerServiceTest, AFileChangedOnDiskIsReadAgainBeforeTheWordIsShown)
{
    TempDir::Write(kiwi, kTopics);
    TSyntaxHelpForm &form = Start(kiwi);
    // Saved by renaming a new file over it, as the editor saves.
    const std::string next = dir.File("next.tmp");
    TempDir::Write(next, std::string(kTopics) + "NEU=Neues Thema\r\n");
    // After the rename the path names a different file on disk, so an identity remembered from the
    // first load no longer fits. The call must still reach the existing window, with the new topic
    // in it.
    ASSERT_EQ(::rename(next.c_str(), kiwi.c_str()), 0);
    EXPECT_TRUE(service.ShowTopic(Q(kiwi), QStringLiteral("neu")));
    EXPECT_EQ(form.History().back(), "NEU");
    EXPECT_EQ(opened, 0);
}

TEST_F(ViewerServiceTest, PropertiesTellTheWindowLastActive)
{
    TempDir::Write(kiwi, kTopics);
    const std::string other = dir.File("OTHER.SHP");
    TempDir::Write(other, "CONTENTS=Anderes\r\nNOP=Nichts\r\n");
    TSyntaxHelpForm &first = Start(kiwi);
    TSyntaxHelpForm &second = Start(other);
    second.ShowTopic("NOP");
    first.ShowTopic("STA");
    // STA in the first window was the topic shown last, yet the loop begins with the second
    // window. The properties must therefore follow activation, not the latest ShowTopic.
    for (TSyntaxHelpForm *form : { &second, &first, &second }) {
        QEvent activate(QEvent::WindowActivate);
        // Delivered directly and at once, so the test needs neither visible windows nor a window
        // manager to activate them.
        QCoreApplication::sendEvent(form, &activate);
        const bool isFirst = form == &first;
        EXPECT_EQ(service.HelpFile(), Q(isFirst ? kiwi : other));
        EXPECT_EQ(service.CurrentTopic(), isFirst ? QStringLiteral("STA") : QStringLiteral("NOP"));
    }
    second.ShowTopic("MISSING");
    EXPECT_EQ(service.CurrentTopic(), QString()); // the not-found page
}

TEST_F(ViewerServiceTest, AnOverlongWordIsRefusedAndChangesNothing)
{
    TempDir::Write(kiwi, kTopics);
    TSyntaxHelpForm &form = Start(kiwi);
    const std::vector<std::string> history = form.History();
    // More than ten million characters. Both ways in, ShowTopic and Find, have to refuse such a
    // word before they show the window or open its find bar.
    EXPECT_FALSE(service.ShowTopic(Q(kiwi), QString(10 * 1024 * 1024, QLatin1Char('A'))));
    service.Find(Q(kiwi), QString(10 * 1024 * 1024, QLatin1Char('A')));
    EXPECT_EQ(form.History(), history);
    EXPECT_FALSE(form.FindBar()->isVisible());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ViewerServiceTest, FindOpensTheFindBarWithTheWords)
{
    TempDir::Write(kiwi, kTopics);
    TSyntaxHelpForm &form = Start(kiwi);
    service.Find(Q(kiwi), QStringLiteral("akku"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.FindBar()->isVisible());
    EXPECT_EQ(form.FindBar()->Edit()->text(), QStringLiteral("akku"));
    // Searching by itself adds nothing to the history: the one entry is from Start. The test runs
    // no events between the call and this check.
    EXPECT_EQ(form.History(), (std::vector<std::string> { "CONTENTS" }));
}

} // namespace
