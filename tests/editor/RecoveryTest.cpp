// The recovery file of the topic manager: written while there are unsaved
// changes, never beside the help file, gone after a save or a discard,
// offered back after a crash (a Marquill killed with SIGKILL), never offered
// when damaged; one warning when it cannot be written; two Marquills on one
// file.
#include "EditorFixture.h"

#include "AtomicFile.h"
#include "FaultEnv.h"

#include "RecentFiles.h"
#include "RecoveryFile.h"
#include "RecoveryKeeper.h"
#include "TopicTable.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace shp;

using Names = std::vector<std::string>;
using Answer = TForm1::RestoreAnswer;

class RecoveryTest : public EditorFixture
{
protected:
    RecoveryTest()
    {
        std::filesystem::create_directory(dir.File("help"));
        helpFile = dir.File("help/kiwi.shp");
        TempDir::Write(helpFile, "A=1\r\nB=2\r\nC=3\r\n");
    }

    void LoadHelp()
    {
        dialogs.openAnswers << QString::fromStdString(helpFile);
        manager.LoadButton()->click();
    }

    // The recovery files in the state folder (names).
    static QStringList RecoveryFiles()
    {
        return QDir(RecoveryFolder()).entryList({ "*.recovery" }, QDir::Files);
    }

    // The lines of a recovery file; empty when it cannot be read.
    static Names LinesOf(const QString &path, TRecoveryHeader *header = nullptr)
    {
        TRecoveryHeader h;
        Names lines;
        ReadRecoveryFile(ToLocalPath(path), header ? header : &h, &lines, shp::Env::Default());
        return lines;
    }

    // A recovery file as a Marquill that crashed leaves it.
    static std::string LeaveRecovery(
        const std::string &name, const TRecoveryHeader &header, const Names &lines)
    {
        QDir().mkpath(RecoveryFolder());
        const std::string path = ToLocalPath(RecoveryFolder()) + "/" + name;
        std::atomic<bool> noStop { false };
        WriteRecoveryFile(path, header, lines, noStop, shp::Env::Default());
        return path;
    }

    static int64_t Now() { return QDateTime::currentMSecsSinceEpoch(); }

    std::string helpFile;
};

TEST_F(RecoveryTest, ChangesAreWrittenToTheStateFolderAndASaveRemovesThem)
{
    LoadHelp();
    Select(0);
    manager.DeleteButton()->click();
    ASSERT_TRUE(manager.Recovery()->Flush());

    const QString path = manager.Recovery()->FilePath();
    EXPECT_TRUE(path.startsWith(QString::fromStdString(dir.File("state/marquill/"))));
    TRecoveryHeader header;
    EXPECT_EQ(LinesOf(path, &header), (Names { "B=2", "C=3" }));
    EXPECT_EQ(header.helpFile, helpFile);
    EXPECT_EQ(QDir(QString::fromStdString(dir.File("help"))).entryList(QDir::Files | QDir::Hidden),
        QStringList { "kiwi.shp" });

    dialogs.saveAnswers << QString::fromStdString(helpFile);
    manager.SaveButton()->click();
    EXPECT_EQ(RecoveryFiles(), QStringList());
}

// Every way back to a table without unsaved changes removes the file;
// cancelling keeps it.
TEST_F(RecoveryTest, UndoToTheSavedStateAndAConfirmedDiscardRemoveIt)
{
    LoadHelp();
    manager.show();
    Select(1);
    manager.UpButton()->click();
    ASSERT_TRUE(manager.Recovery()->Flush());
    manager.Undo();
    EXPECT_EQ(RecoveryFiles(), QStringList());

    manager.Redo();
    ASSERT_TRUE(manager.Recovery()->Flush());
    dialogs.changeAnswers << QMessageBox::Cancel;
    manager.close();
    EXPECT_EQ(RecoveryFiles().size(), 1);
    dialogs.changeAnswers << QMessageBox::Discard;
    manager.close();
    EXPECT_FALSE(manager.isVisible());
    EXPECT_EQ(RecoveryFiles(), QStringList());
}

TEST_F(RecoveryTest, AStoreIsWrittenAtOnceOtherChangesWaitForTheInterval)
{
    LoadHelp();
    AddTopic("NEU", "eins");
    ASSERT_TRUE(QTest::qWaitFor([&] { return RecoveryFiles().size() == 1; }, 10000));
    const QString path = manager.Recovery()->FilePath();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return LinesOf(path) == Names { "NEU=eins", "A=1", "B=2", "C=3" };
        },
        10000));

    Select(3);
    manager.DeleteButton()->click(); // not a store: waits up to 30 s after the last write
    EXPECT_FALSE(QTest::qWaitFor(
        [&] {
            return LinesOf(path) != Names { "NEU=eins", "A=1", "B=2", "C=3" };
        },
        300));
    EXPECT_EQ(LinesOf(path), (Names { "NEU=eins", "A=1", "B=2", "C=3" }));

    Select(0);
    EditAndClose(0); // unchanged: no step, no write
    AddTopic("ZWEI", "zwei");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return LinesOf(path) == Names { "NEU=eins", "ZWEI=zwei", "A=1", "B=2" };
        },
        10000))
        << ::testing::PrintToString(LinesOf(path));
}

TEST_F(RecoveryTest, AFolderThatCannotBeWrittenWarnsOnceAndTheWorkGoesOn)
{
    TempDir::Write(dir.File("blocker"), "a file where the folder should be");
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(dir.File("blocker")));
    ScriptedProgram other;
    other.dialogs.openAnswers << QString::fromStdString(helpFile);
    other.manager.LoadButton()->click();

    for (int i = 0; i < 3; ++i) {
        other.manager.SelectIndex(0);
        other.manager.DeleteButton()->click();
        EXPECT_FALSE(other.manager.Recovery()->Flush());
    }
    EXPECT_EQ(other.dialogs.warnings.size(), 1);
    EXPECT_TRUE(other.dialogs.warnings.value(0).contains("Wiederherstellungsdatei"))
        << other.dialogs.warnings.value(0).toStdString();
    EXPECT_TRUE(other.manager.Topics().Lines().empty());
    other.manager.Undo();
    EXPECT_EQ(other.manager.Topics().Lines(), (Names { "C=3" }));
}

TEST_F(RecoveryTest, ASecondManagerOnTheSameFileSaysSoAndKeepsItsOwnFile)
{
    LoadHelp();
    ScriptedProgram second;
    second.dialogs.openAnswers << QString::fromStdString(helpFile);
    second.manager.LoadButton()->click();

    EXPECT_TRUE(dialogs.warnings.isEmpty());
    ASSERT_EQ(second.dialogs.warnings.size(), 1);
    EXPECT_TRUE(second.dialogs.warnings[0].contains("anderen Marquill"))
        << second.dialogs.warnings[0].toStdString();

    Select(0);
    manager.DeleteButton()->click();
    second.manager.SelectIndex(2);
    second.manager.DeleteButton()->click();
    ASSERT_TRUE(manager.Recovery()->Flush());
    ASSERT_TRUE(second.manager.Recovery()->Flush());
    EXPECT_NE(manager.Recovery()->FilePath(), second.manager.Recovery()->FilePath());
    EXPECT_EQ(LinesOf(manager.Recovery()->FilePath()), (Names { "B=2", "C=3" }));
    EXPECT_EQ(LinesOf(second.manager.Recovery()->FilePath()), (Names { "A=1", "B=2" }));
    EXPECT_TRUE(
        FindLeftRecoveries(RecoveryFolder(), shp::Env::Default()).empty()); // both still run
}

// Which recovery files are offered at start.
TEST_F(RecoveryTest, OnlyGoodFilesNewerThanTheirHelpFileAndOfNoRunningManagerAreOffered)
{
    const int64_t helpTime
        = QFileInfo(QString::fromStdString(helpFile)).lastModified().toMSecsSinceEpoch();
    LeaveRecovery("older.recovery", { helpFile, helpTime - 60000 }, { "OLD=1" });
    const std::string newer
        = LeaveRecovery("newer.recovery", { helpFile, helpTime + 60000 }, { "NEW=1" });
    const std::string gone
        = LeaveRecovery("gone.recovery", { dir.File("help/gone.shp"), 5 }, { "G=1" });
    const std::string unnamed = LeaveRecovery("unnamed.recovery", { "", 7 }, { "U=1" });
    const std::string good = TempDir::Read(newer);
    TempDir::Write(
        ToLocalPath(RecoveryFolder()) + "/cut.recovery", good.substr(0, good.size() - 3));
    TempDir::Write(ToLocalPath(RecoveryFolder()) + "/garbage.recovery", "A=1\r\nB=2\r\n");
    LoadHelp(); // this manager's own file, locked while it runs
    Select(0);
    manager.DeleteButton()->click();
    ASSERT_TRUE(manager.Recovery()->Flush());

    std::vector<std::string> offered;
    for (const TFoundRecovery &found : FindLeftRecoveries(RecoveryFolder(), shp::Env::Default()))
        offered.push_back(found.path);
    EXPECT_EQ(offered, (Names { newer, unnamed, gone })); // newest first
    EXPECT_EQ(RecoveryFiles().size(), 7); // the damaged ones are left in place
}

TEST_F(RecoveryTest, RestoreGivesTheTopicsBackAsUnsavedChanges)
{
    const std::string left
        = LeaveRecovery("left.recovery", { helpFile, Now() + 60000 }, { "X=wieder", "A=1" });

    dialogs.restoreAnswers << Answer::Restore;
    manager.OfferRecoveries();

    EXPECT_EQ(dialogs.restoreQuestions, QStringList { QString::fromStdString(helpFile) });
    EXPECT_EQ(Lines(), (Names { "X=wieder", "A=1" }));
    EXPECT_EQ(ListNames(), (Names { "X", "A" }));
    EXPECT_TRUE(manager.IsModified());
    ASSERT_TRUE(manager.Recovery()->Flush());
    EXPECT_EQ(manager.Recovery()->FilePath().toStdString(), left); // taken over, not copied

    dialogs.saveAnswers << QString::fromStdString(helpFile);
    manager.SaveButton()->click();
    EXPECT_EQ(TempDir::Read(helpFile), "X=wieder\r\nA=1\r\n");
    EXPECT_EQ(RecoveryFiles(), QStringList());
}

// Started with the help file after a crash: the restored topics are the
// window's unsaved changes; the file is not loaded over them, nothing asks
// to save them, and the recovery file stays until a save.
TEST_F(RecoveryTest, RestoredAtStartWithTheFileTheTopicsStayUnsavedUntilASave)
{
    const std::string left
        = LeaveRecovery("left.recovery", { helpFile, Now() + 60000 }, { "X=wieder", "A=1" });
    dialogs.restoreAnswers << Answer::Restore;
    dialogs.changeAnswers << QMessageBox::Discard; // would throw the restored work away
    scripted.program.Start(QString::fromStdString(helpFile));

    EXPECT_EQ(dialogs.changeQuestions, 0);
    EXPECT_EQ(Lines(), (Names { "X=wieder", "A=1" }));
    EXPECT_TRUE(manager.IsModified());
    ASSERT_TRUE(manager.Recovery()->Flush());
    EXPECT_EQ(RecoveryFiles(), QStringList { "left.recovery" });
    EXPECT_EQ(TempDir::Read(helpFile), "A=1\r\nB=2\r\nC=3\r\n");
}

// A save of the help file that was cut short (its safety copy lies beside
// it) is offered when the file is loaded: "Nein" loads it as it is and
// keeps the copy; "Ja" puts the contents before the save back.
TEST_F(RecoveryTest, AnInterruptedSaveIsOfferedOnLoadAndNeverRemovedUnasked)
{
    // A save killed after it cut the file: the copy names the file.
    const std::string other = helpFile + ".link";
    ASSERT_EQ(::link(helpFile.c_str(), other.c_str()), 0); // written in place
    const pid_t child = ::fork();
    if (child == 0) {
        FaultEnv env(Env::Default());
        env.AtCall(FaultEnv::Op::Truncate, 1, [] { ::raise(SIGKILL); });
        TopicTable table;
        table.LoadBytes("NEU=1\r\n");
        table.SaveFile(helpFile, env);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(TempDir::Read(helpFile), "");
    ASSERT_EQ(FindInterruptedSaves(helpFile, shp::Env::Default()).size(), 1u);

    QStringList asked;
    TForm1::TDialogs d = dialogs.Manager();
    QList<bool> answers { false, true };
    d.AskRestoreInterrupted = [&](const QString &file) {
        asked << file;
        return answers.takeFirst();
    };
    manager.SetDialogs(d);
    LoadHelp();
    EXPECT_TRUE(Lines().empty()); // as it is
    EXPECT_EQ(FindInterruptedSaves(helpFile, shp::Env::Default()).size(), 1u);
    LoadHelp();
    EXPECT_EQ(asked, QStringList(2, QString::fromStdString(helpFile)));
    EXPECT_EQ(Lines(), (Names { "A=1", "B=2", "C=3" }));
    EXPECT_EQ(TempDir::Read(other), "A=1\r\nB=2\r\nC=3\r\n");
    EXPECT_TRUE(FindInterruptedSaves(helpFile, shp::Env::Default()).empty());
}

TEST_F(RecoveryTest, DiscardRemovesTheFileAndLaterKeepsIt)
{
    LeaveRecovery("a.recovery", { "", 1 }, { "A=1" });
    LeaveRecovery("b.recovery", { "", 2 }, { "B=1" });

    dialogs.restoreAnswers << Answer::Discard << Answer::Later;
    manager.OfferRecoveries();

    EXPECT_EQ(dialogs.restoreQuestions.size(), 2);
    EXPECT_EQ(RecoveryFiles(), QStringList { "a.recovery" }); // b, the newer, was discarded
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(manager.IsModified());
}

TEST_F(RecoveryTest, ADamagedFileIsNeitherOfferedNorLoadedNorRemoved)
{
    const std::string path
        = LeaveRecovery("x.recovery", { helpFile, Now() + 60000 }, { "X=1", "Y=2" });
    std::string bytes = TempDir::Read(path);
    bytes[bytes.size() / 2] ^= 0x20;
    TempDir::Write(path, bytes);

    dialogs.restoreAnswers << Answer::Restore;
    manager.OfferRecoveries();

    EXPECT_TRUE(dialogs.restoreQuestions.isEmpty());
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(TempDir::Read(path), bytes);
}

// A Marquill killed with SIGKILL after two changes (the child builds the
// program's windows as Marquill does and starts with the help file on its
// command line): while it runs its file is not offered; afterwards it is,
// and restoring it gives back its table.
TEST_F(RecoveryTest, AfterAKilledMarquillItsChangesAreOfferedAndRestored)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_STATE_HOME", QString::fromStdString(dir.File("state")));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.File("config")));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    child.setProcessEnvironment(env);
    child.start(MARQUILL_TEST_CHILD, { QString::fromStdString(helpFile) });
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForReadyRead(60000)) << child.readAllStandardError().toStdString();
    const QString written = QString::fromLocal8Bit(child.readLine()).trimmed();
    ASSERT_TRUE(written.endsWith(".recovery")) << written.toStdString();
    EXPECT_TRUE(FindLeftRecoveries(RecoveryFolder(), shp::Env::Default()).empty()); // it still runs

    child.kill(); // SIGKILL: no clean-up of any kind
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    dialogs.restoreAnswers << Answer::Restore;
    manager.OfferRecoveries();
    EXPECT_EQ(dialogs.restoreQuestions, QStringList { QString::fromStdString(helpFile) });
    EXPECT_EQ(Lines(), (Names { "NEU=neu \\Bfett\\b", "B=2", "C=3" }));
    EXPECT_TRUE(manager.IsModified());
    EXPECT_EQ(TempDir::Read(helpFile), "A=1\r\nB=2\r\nC=3\r\n");
}

// Starting with a help file on the command line.
class CommandLineTest : public RecoveryTest
{
};

TEST_F(CommandLineTest, AFileThatCannotBeLoadedShowsTheMessageAndLeavesTheManagerEmpty)
{
    std::filesystem::create_directory(dir.File("folder.shp"));
    ASSERT_EQ(::mkfifo(dir.File("fifo.shp").c_str(), 0600), 0);
    for (const char *name : { "missing.shp", "folder.shp", "fifo.shp" }) {
        dialogs.errors.clear();
        manager.OpenFile(QString::fromStdString(dir.File(name))); // a FIFO must not block
        EXPECT_EQ(dialogs.errors,
            QStringList {
                "Datei " + QString::fromStdString(dir.File(name)) + " kann nicht geöffnet werden" })
            << name;
        EXPECT_TRUE(Lines().empty()) << name;
        EXPECT_FALSE(manager.IsModified()) << name;
    }
}

// The real program: started with a help file, it loads it (and lists it
// among the last files, which is what this test can see of it).
TEST_F(CommandLineTest, MarquillStartedWithAFileLoadsIt)
{
    QProcess marquill;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_STATE_HOME", QString::fromStdString(dir.File("state")));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.File("config")));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    marquill.setProcessEnvironment(env);
    marquill.setWorkingDirectory(QString::fromStdString(dir.File("help")));
    marquill.start(MARQUILL_BINARY, { "kiwi.shp" }); // relative to where it starts
    ASSERT_TRUE(marquill.waitForStarted());
    TRecentFiles recent(
        QString::fromStdString(dir.File("config/marquill/recent-files.ini")), ProgramEnv());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return recent.Files() == QStringList { QString::fromStdString(helpFile) }; }, 60000))
        << recent.Files().join(' ').toStdString();
    marquill.kill();
    marquill.waitForFinished();
}

// The writing thread's boundary: whatever a recovery write throws (memory
// that runs out, any other exception) ends there and reaches the window as
// one message; the temporary file is gone and Marquill goes on.
TEST(RecoveryBoundary, AnExceptionInTheWriteIsReportedOnceAndLeavesNoTemporaryFile)
{
    struct Throw
    {
        const char *name;
        std::function<void()> raise;
        QString message;
    };
    const std::vector<Throw> cases = {
        { "bad_alloc", [] { throw std::bad_alloc(); }, "Nicht genügend Arbeitsspeicher" },
        { "runtime_error", [] { throw std::runtime_error("Zeiger kaputt"); },
            "Unerwarteter Fehler: Zeiger kaputt" },
        { "not_an_exception", [] { throw 42; }, "Unerwarteter Fehler: ?" },
    };
    for (const Throw &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TopicTable topics;
        topics.LoadBytes(std::string(200000, 'x').insert(0, "A="));
        FaultEnv env(Env::Default());
        env.AtCall(FaultEnv::Op::Append, 1, c.raise);
        const QString folder = QString::fromStdString(dir.File("state"));
        TRecoveryKeeper keeper(topics, folder, env);
        QStringList reported;
        QObject::connect(&keeper, &TRecoveryKeeper::WriteFailed,
            [&](const QString &message) { reported << message; });
        keeper.Changed(true);
        EXPECT_FALSE(keeper.Flush());
        EXPECT_EQ(reported, QStringList { c.message });
        // Nothing but the keeper's lock is left in the folder.
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : left)
            EXPECT_TRUE(name.endsWith(".lock")) << name.toStdString();
        // The next write, without a fault, goes through.
        EXPECT_TRUE(keeper.Flush());
    }
}
