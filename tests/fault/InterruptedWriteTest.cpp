// A write that is cut short, as a hostile user or a bad day cuts it: each
// kind of target (renamed into place, written in place because of a hard
// link, another owner or a read-only folder, and a new file) against each
// event (SIGINT, SIGTERM, SIGKILL and a second run, a second writer at the
// same time, a full disk, memory running out, SIGKILL or SIGINT while the
// target is cut). Signals and second writers hit the real shptool in its
// own process, held inside its write by a FIFO source that the test feeds;
// where the system cannot bring an event about at a chosen moment, a
// forked child writes through the fault-injecting Env. Afterwards the
// target holds its old or its new contents whole, keeps its links and
// owner, and the folder holds nothing else. Kinds that need another user
// run only as root.
#include "AtomicFile.h"
#include "FaultEnv.h"
#include "SaveSignals.h"
#include "TempDir.h"
#include "UserError.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace shp;

namespace {

constexpr uid_t kOther = 4321; // another user, for the kinds that need one
const std::string kOld = "OLD\r\n";

enum class Kind { Rename, HardLink, OtherOwner, ReadOnlyFolder, New };
enum class Event {
    Interrupt,
    Terminate,
    KillAndRerun,
    SecondWriter,
    FullDisk,
    OutOfMemory,
    KillWhileCut,
    InterruptWhileCut,
    CopyLeftAfterWrite,
};

const char *NameOf(Kind kind)
{
    static const char *const names[]
        = { "Rename", "HardLink", "OtherOwner", "ReadOnlyFolder", "New" };
    return names[static_cast<int>(kind)];
}
const char *NameOf(Event event)
{
    static const char *const names[] = { "Interrupt", "Terminate", "KillAndRerun", "SecondWriter",
        "FullDisk", "OutOfMemory", "KillWhileCut", "InterruptWhileCut", "CopyLeftAfterWrite" };
    return names[static_cast<int>(event)];
}

// Whether the process has the file open.
bool HasOpen(pid_t pid, const std::string &file)
{
    std::error_code ec;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError).string() == file)
            return true;
    }
    return false;
}

bool InPlace(Kind kind)
{
    return kind == Kind::HardLink || kind == Kind::OtherOwner || kind == Kind::ReadOnlyFolder;
}

std::vector<std::string> Names(const std::string &folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Waits (up to ten seconds) until done() holds.
bool WaitFor(const std::function<bool()> &done)
{
    for (int i = 0; i < 2000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

struct Exit
{
    int status = -1; // exit status, -1 when a signal ended it
    int signal = 0;
    std::string err;
};

class InterruptedWrite : public ::testing::TestWithParam<std::tuple<Kind, Event>>
{
protected:
    void SetUp() override
    {
        kind = std::get<0>(GetParam());
        event = std::get<1>(GetParam());
        const bool root = ::geteuid() == 0;
        if ((kind == Kind::OtherOwner || kind == Kind::ReadOnlyFolder) && !root)
            GTEST_SKIP() << "needs root to give a file to another user";
        if ((event == Event::KillWhileCut || event == Event::InterruptWhileCut
                || event == Event::CopyLeftAfterWrite)
            && !InPlace(kind))
            GTEST_SKIP() << "only a target written in place is ever cut";
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        folder = dir.File("f");
        std::filesystem::create_directory(folder);
        target = folder + "/t.html";
        source = dir.File("in.shp");
        TempDir::Write(source, "A=second\r\n");
        if (kind != Kind::New)
            TempDir::Write(target, kOld);
        if (kind == Kind::HardLink) {
            ASSERT_EQ(::link(target.c_str(), (folder + "/h.html").c_str()), 0);
        }
        if (kind == Kind::OtherOwner) {
            ASSERT_EQ(::chown(target.c_str(), kOther, kOther), 0);
            ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
        }
        if (kind == Kind::ReadOnlyFolder) {
            // The writer runs as the other user, who owns the file but may
            // make nothing in its folder.
            writerUser = kOther;
            ASSERT_EQ(::chown(target.c_str(), kOther, kOther), 0);
            // The other user runs a copy of the tool: the build folder may
            // lie where only its owner can go (a private temporary folder).
            tool = dir.File("shptool");
            std::filesystem::copy_file(SHPTOOL, tool);
            ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
            ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
            ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0); // the FIFO's folder
        }
        ::stat(folder.c_str(), &folderBefore);
        if (kind != Kind::New)
            ::stat(target.c_str(), &before);
        namesBefore = Names(folder);
        ::setenv("XDG_CACHE_HOME", dir.path().c_str(), 1); // copies go to dir/shp
        cache = dir.File("shp");
        std::filesystem::create_directory(cache);
        if (writerUser) {
            ASSERT_EQ(::chown(cache.c_str(), kOther, kOther), 0);
        }
        fifo = dir.File("pipe.shp");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    }

    void TearDown() override { ::unsetenv("XDG_CACHE_HOME"); }

    // Starts shptool convert SOURCE TARGET --title TITLE as the writer's user.
    pid_t Start(const std::string &from, const std::string &title, int *errRead)
    {
        int pipeFds[2];
        EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFds[1], 2);
            ::close(pipeFds[0]);
            if (writerUser && (::setgid(writerUser) != 0 || ::setuid(writerUser) != 0))
                ::_exit(99);
            ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            ::execl(tool.c_str(), tool.c_str(), "convert", from.c_str(), target.c_str(), "--title",
                title.c_str(), static_cast<char *>(nullptr));
            ::_exit(98);
        }
        ::close(pipeFds[1]);
        *errRead = pipeFds[0];
        return pid;
    }

    static Exit Wait(pid_t pid, int errRead)
    {
        Exit exit;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(errRead, buffer, sizeof buffer)) > 0)
            exit.err.append(buffer, static_cast<size_t>(n));
        ::close(errRead);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status))
            exit.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            exit.signal = WTERMSIG(status);
        return exit;
    }

    // A writer held inside its write: the FIFO is open and has sent one
    // topic; it is in its write once its temporary file is there.
    struct Held
    {
        pid_t pid;
        int err;
        int feed;
    };
    Held StartHeld(const std::string &title)
    {
        Held held {};
        // Opened for reading and writing, the FIFO lives on while the writer
        // opens it (twice); the writer reads the end once it is closed here.
        held.feed = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(held.feed, 0);
        held.pid = Start(fifo, title, &held.err);
        const std::string topic = "A=first\r\n";
        EXPECT_EQ(::write(held.feed, topic.data(), topic.size()), ssize_t(topic.size()));
        EXPECT_TRUE(WaitFor([&] { return Names(folder) != namesBefore || !Names(cache).empty(); }))
            << "the writer made no temporary file";
        return held;
    }

    // Runs work in a forked child as the writer's user, writing through a
    // fault-injecting Env over the real one; its message comes back.
    Exit RunChild(const std::function<void(FaultEnv &)> &arm)
    {
        int pipeFds[2];
        EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFds[0]);
            if (writerUser && (::setgid(writerUser) != 0 || ::setuid(writerUser) != 0))
                ::_exit(99);
            RemoveTemporaryFilesOnSignals(); // as the programs' main does
            FaultEnv env(Env::Default());
            std::string message;
            int status = 0;
            try {
                AtomicFileWriter file(target, env);
                arm(env);
                file.Write(std::string(100000, 'N')); // more than one buffer
                file.Commit();
            } catch (const std::exception &e) {
                message = MessageFor(e);
                status = 1;
            }
            [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], message.data(), message.size());
            ::_exit(status);
        }
        ::close(pipeFds[1]);
        return Wait(pid, pipeFds[0]);
    }

    std::string Target() const { return TempDir::Read(target); }

    // The file and its folder as they were: old contents, links, owner, and
    // no other file left beside it or in the cache folder.
    void ExpectOld() const
    {
        if (kind == Kind::New) {
            EXPECT_FALSE(std::filesystem::exists(target));
        } else {
            EXPECT_EQ(Target(), kOld);
            ExpectSameFile();
        }
        EXPECT_EQ(Names(folder), namesBefore);
        EXPECT_EQ(Names(cache), std::vector<std::string> {});
    }

    // The file whole with the page of the topic given, links and owner kept.
    void ExpectPage(const std::string &topic) const
    {
        const std::string page = Target();
        EXPECT_EQ(page.substr(0, 6), "<html>");
        EXPECT_NE(page.find(topic), std::string::npos) << page;
        EXPECT_EQ(page.find("</html>"), page.size() - 9) << "one whole page";
        if (kind != Kind::New)
            ExpectSameFile();
        std::vector<std::string> names = namesBefore;
        if (kind == Kind::New) {
            names.push_back("t.html");
            std::sort(names.begin(), names.end());
        }
        EXPECT_EQ(Names(folder), names);
        EXPECT_EQ(Names(cache), std::vector<std::string> {});
    }

    void ExpectSameFile() const
    {
        struct stat now;
        ASSERT_EQ(::stat(target.c_str(), &now), 0);
        EXPECT_EQ(now.st_nlink, before.st_nlink);
        EXPECT_EQ(now.st_uid, before.st_uid);
        EXPECT_EQ(now.st_mode, before.st_mode);
        if (InPlace(kind)) {
            EXPECT_EQ(now.st_ino, before.st_ino);
        }
    }

    Kind kind = Kind::Rename;
    Event event = Event::Interrupt;
    TempDir dir;
    std::string folder, cache, target, source, fifo;
    uid_t writerUser = 0;
    std::string tool = SHPTOOL; // the shptool the writer runs
    struct stat before
    {
    };
    struct stat folderBefore
    {
    };
    std::vector<std::string> namesBefore;
};

TEST_P(InterruptedWrite, LeavesTheOldOrTheNewFileWhole)
{
    switch (event) {
    case Event::Interrupt:
    case Event::Terminate: {
        const int signal = event == Event::Interrupt ? SIGINT : SIGTERM;
        const Held held = StartHeld("first");
        ASSERT_EQ(::kill(held.pid, signal), 0);
        const Exit exit = Wait(held.pid, held.err);
        ::close(held.feed);
        EXPECT_EQ(exit.signal, signal) << exit.err;
        ExpectOld();
        break;
    }
    case Event::KillAndRerun: {
        const Held held = StartHeld("first");
        ASSERT_EQ(::kill(held.pid, SIGKILL), 0);
        const Exit killed = Wait(held.pid, held.err);
        ::close(held.feed);
        EXPECT_EQ(killed.signal, SIGKILL);
        if (kind != Kind::New) {
            EXPECT_EQ(Target(), kOld); // not touched yet
        }
        int err = -1;
        const pid_t pid = Start(source, "second", &err);
        const Exit rerun = Wait(pid, err);
        EXPECT_EQ(rerun.status, 0) << rerun.err;
        EXPECT_EQ(rerun.err, ""); // nothing to put back: the target was not cut
        ExpectPage("second");
        break;
    }
    case Event::SecondWriter: {
        const Held first = StartHeld("first");
        int err = -1;
        const pid_t second = Start(source, "second", &err);
        Exit secondExit;
        if (kind == Kind::New) {
            // No file to lock yet: the second writer finishes while the
            // first is held, and the first one's whole page replaces it.
            secondExit = Wait(second, err);
            EXPECT_EQ(Target().find("second") != std::string::npos, true);
        } else {
            // The second writer waits for the first (it holds the target
            // open for its lock) and writes after it.
            EXPECT_TRUE(WaitFor([&] { return HasOpen(second, target); }))
                << "the second writer never waited for the target";
        }
        ::close(first.feed);
        const Exit firstExit = Wait(first.pid, first.err);
        if (kind != Kind::New)
            secondExit = Wait(second, err);
        EXPECT_EQ(firstExit.status, 0) << firstExit.err;
        EXPECT_EQ(secondExit.status, 0) << secondExit.err;
        ExpectPage(kind == Kind::New ? "first" : "second");
        break;
    }
    case Event::FullDisk: {
        // The disk fills up with the last bytes: in place, while the target
        // is cut, so the old contents must come back from the copy.
        const Exit exit = RunChild([&](FaultEnv &env) {
            if (InPlace(kind))
                env.AtCall(FaultEnv::Op::Truncate, 1,
                    [&env] { env.FailNth(FaultEnv::Op::Append, 1, ENOSPC); });
            else
                env.FailNth(FaultEnv::Op::Append, 1, ENOSPC);
        });
        EXPECT_EQ(exit.status, 1);
        EXPECT_EQ(exit.err, "Stream-Write-Fehler: " + target + " (kein Platz auf dem Gerät)");
        ExpectOld();
        break;
    }
    case Event::OutOfMemory: {
        const Exit exit = RunChild([&](FaultEnv &env) {
            env.AtCall(InPlace(kind) ? FaultEnv::Op::Truncate : FaultEnv::Op::Append, 1,
                [] { throw std::bad_alloc(); });
        });
        EXPECT_EQ(exit.status, 1);
        EXPECT_EQ(exit.err, "Nicht genügend Arbeitsspeicher");
        ExpectOld();
        break;
    }
    case Event::KillWhileCut: {
        // Killed right after the target was cut: the safety copy stays and
        // names its target; the next run puts it back, says so, and writes.
        const Exit killed = RunChild(
            [](FaultEnv &env) { env.AtCall(FaultEnv::Op::Truncate, 1, [] { ::raise(SIGKILL); }); });
        EXPECT_EQ(killed.signal, SIGKILL);
        EXPECT_EQ(Target(), "");
        EXPECT_EQ(FindInterruptedSaves(target, shp::Env::Default()).size(), 1u);
        int err = -1;
        const pid_t pid = Start(source, "second", &err);
        const Exit rerun = Wait(pid, err);
        EXPECT_EQ(rerun.status, 0) << rerun.err;
        EXPECT_EQ(rerun.err,
            "Die letzte Speicherung von " + target
                + " wurde unterbrochen; der vorherige Stand ist wiederhergestellt\n");
        ExpectPage("second");
        break;
    }
    case Event::InterruptWhileCut: {
        // SIGINT while the target is cut waits until it is whole.
        const Exit exit = RunChild(
            [](FaultEnv &env) { env.AtCall(FaultEnv::Op::Truncate, 1, [] { ::raise(SIGINT); }); });
        EXPECT_EQ(exit.signal, SIGINT);
        EXPECT_EQ(Target(), std::string(100000, 'N'));
        ExpectSameFile();
        EXPECT_EQ(Names(folder), namesBefore);
        EXPECT_EQ(Names(cache), std::vector<std::string> {});
        break;
    }
    case Event::CopyLeftAfterWrite: {
        // The target is whole and synced, and the safety copy is still
        // there, as SIGKILL leaves it right before the copy is removed (here
        // the removal fails). The copy must not count as a write cut short:
        // nothing is offered, and the next run leaves the new contents be.
        const Exit exit
            = RunChild([](FaultEnv &env) { env.FailNth(FaultEnv::Op::Remove, 1, EIO); });
        EXPECT_EQ(exit.status, 0) << exit.err;
        EXPECT_EQ(Target(), std::string(100000, 'N'));
        EXPECT_EQ(FindInterruptedSaves(target, shp::Env::Default()), std::vector<std::string> {});
        int err = -1;
        const pid_t pid = Start(source, "second", &err);
        const Exit rerun = Wait(pid, err);
        EXPECT_EQ(rerun.status, 0) << rerun.err;
        EXPECT_EQ(rerun.err, ""); // nothing put back
        ExpectPage("second");
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(KindsAndEvents, InterruptedWrite,
    ::testing::Combine(::testing::Values(Kind::Rename, Kind::HardLink, Kind::OtherOwner,
                           Kind::ReadOnlyFolder, Kind::New),
        ::testing::Values(Event::Interrupt, Event::Terminate, Event::KillAndRerun,
            Event::SecondWriter, Event::FullDisk, Event::OutOfMemory, Event::KillWhileCut,
            Event::InterruptWhileCut, Event::CopyLeftAfterWrite)),
    [](const ::testing::TestParamInfo<std::tuple<Kind, Event>> &info) {
        return std::string(NameOf(std::get<0>(info.param))) + "_" + NameOf(std::get<1>(info.param));
    });

// A second writer that finds the target locked past its wait gives up,
// names the file and changes nothing; so does a writer in memory, where
// the lock is another program's.
TEST(SecondWriter, GivesUpWithoutChangingTheFile)
{
    TempDir dir;
    const std::string target = dir.File("t.html");
    TempDir::Write(target, kOld);
    std::unique_ptr<FileLock> held;
    ASSERT_EQ(Env::Default().Lock(target, 0, &held), 0); // another open: another writer
    try {
        AtomicFileWriter file(target, shp::Env::Default());
        FAIL() << "the locked file was opened for writing";
    } catch (const UserError &e) {
        EXPECT_EQ(std::string(e.what()),
            "Datei " + target + " wird gerade von einem anderen Programm geschrieben");
    }
    EXPECT_EQ(TempDir::Read(target), kOld);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string> { "t.html" });
}

// Leftovers are told by their lock, not their age: a live writer's fresh
// or old temporary file stays; a dead one's goes, however new.
TEST(Leftovers, AreRemovedByTheirFreeLockNeverByAge)
{
    TempDir dir;
    const std::string target = dir.File("t.html");
    TempDir::Write(target, kOld);
    const std::string live = dir.File(".t.html.LIVE01");
    const std::string dead = dir.File(".t.html.DEAD01");
    TempDir::Write(live, "half");
    TempDir::Write(dead, "half");
    const struct timespec old[2] = { { 1000, 0 }, { 1000, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, live.c_str(), old, 0), 0); // not written for ages
    std::unique_ptr<FileLock> liveLock;
    ASSERT_EQ(Env::Default().Lock(live, 0, &liveLock), 0);
    AtomicFileWriter file(target, shp::Env::Default());
    file.Write("NEW");
    file.Commit();
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_EQ(TempDir::Read(target), "NEW");
}

} // namespace
