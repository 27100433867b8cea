// Saving onto every kind of target a user may name, as that user would:
// the file keeps its owner, mode, extended attributes and hard links; links
// are followed as the kernel follows them; devices and open files of the
// process are written straight into; a failure leaves the old contents and
// no stray file. Cases that need another user run only as root and say so.
#include "AtomicFile.h"
#include "FaultEnv.h"
#include "MemEnv.h"
#include "SaveSignals.h"
#include "TempDir.h"
#include "TopicTable.h"
#include "UserError.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace shp;

namespace {

const std::string kOld = "ALT=1\r\n";

// An access ACL in the kernel's binary form: owner rw, user 4321 rw, group r,
// mask rw, others r.
std::string AccessAcl()
{
    // Comes to 44 bytes: 4 for the version and 8 for each of the five entries.
    std::string acl;
    // Appends the low byte first, as the attribute's format is little-endian on every machine:
    // put(4321, 4) gives E1 10 00 00.
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4); // version
    // Tag, permissions and id of each entry. The kernel takes them only in this order of tags;
    // entries that name no particular user carry 0xFFFFFFFF as their id.
    const uint32_t entries[][3] = { { 0x01, 6, 0xFFFFFFFF }, { 0x02, 6, 4321 },
        { 0x04, 4, 0xFFFFFFFF }, { 0x10, 6, 0xFFFFFFFF }, { 0x20, 4, 0xFFFFFFFF } };
    for (const auto &e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(e[2], 4);
    }
    return acl;
}

// The length comes from getxattr, since a value such as the ACL holds zero bytes. A missing
// attribute and one longer than 256 bytes both read as "(none)".
std::string Attribute(const std::string &path, const char *name)
{
    char value[256];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "(none)" : std::string(value, static_cast<size_t>(n));
}
const std::string kNew = "NEU=2\r\n";

std::string SaveNew(const std::string &path, Env &env = Env::Default())
{
    TopicTable table;
    table.LoadBytes(kNew);
    try {
        table.SaveFile(path, env);
    } catch (const UserError &e) {
        return e.what();
    }
    return "";
}

struct After
{
    std::string error;
    std::string bytes; // of the file checked
    struct stat st; // of the file checked (lstat of the name given as checked)
    std::vector<std::string> names; // the folder, sorted
};

// One row of kCases. The path that prepare returns and the file it puts into *checked may differ:
// a save to LINK.SHP is judged by the bytes of HELP.SHP.
struct TargetCase
{
    const char *name;
    bool needsRoot;
    // Sets the folder up; returns the path to save to. *checked is the
    // file whose contents, owner and mode are checked afterwards.
    std::function<std::string(TempDir &, std::string *checked)> prepare;
    std::string error; // "%s" stands for the path saved to
    std::string bytes; // expected in the checked file
    std::function<void(const TempDir &, const After &)> check; // more checks, may be empty
};

void PrintTo(const TargetCase &c, std::ostream *os)
{
    *os << c.name;
}

// A directory_iterator gives names in no fixed order, so they are sorted for comparison. It lists
// names starting with a dot too, which is how a temporary file left behind would show up.
std::vector<std::string> Names(const TempDir &dir)
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets the mode after the file is written, because the umask could cut bits such as those of 0666
// if they were given on creation.
std::string Own(TempDir &dir, std::string *checked, mode_t mode = 0640)
{
    *checked = dir.File("HELP.SHP");
    TempDir::Write(*checked, kOld);
    ::chmod(checked->c_str(), mode);
    return *checked;
}

const TargetCase kCases[] = {
    { "own_file_keeps_mode_and_attributes", false,
        [](TempDir &dir, std::string *checked) {
            const std::string path = Own(dir, checked, 0604);
            ::setxattr(path.c_str(), "user.note", "x", 1, 0);
            return path;
        },
        "", kNew,
        [](const TempDir &dir, const After &a) {
            EXPECT_EQ(a.st.st_mode & 07777, 0604u);
            const std::string path = dir.File("HELP.SHP");
            // Probes whether the file system takes user attributes at all. Only ENOTSUP skips the
            // check; on any other error the note must still be there.
            if (::setxattr(path.c_str(), "user.probe", "", 0, 0) == 0 || errno != ENOTSUP) {
                EXPECT_EQ(Attribute(path, "user.note"), "x");
            }
            EXPECT_EQ(a.names, (std::vector<std::string> { "HELP.SHP" }));
        } },
    { "hard_link_stays_one_file", false,
        [](TempDir &dir, std::string *checked) {
            const std::string path = Own(dir, checked);
            ::link(path.c_str(), dir.File("OTHER.SHP").c_str());
            *checked = dir.File("OTHER.SHP");
            // Saved under one name, checked under the other: had the save put a new file at
            // HELP.SHP, OTHER.SHP would still hold kOld with a link count of 1.
            return path;
        },
        "", kNew,
        [](const TempDir &, const After &a) {
            EXPECT_EQ(a.st.st_nlink, 2u);
            EXPECT_EQ(a.names, (std::vector<std::string> { "HELP.SHP", "OTHER.SHP" }));
        } },
    { "another_users_file_keeps_its_owner", true,
        [](TempDir &dir, std::string *checked) {
            const std::string path = Own(dir, checked, 0666);
            ::chown(path.c_str(), 4321, 4321);
            return path;
        },
        "", kNew,
        [](const TempDir &, const After &a) {
            EXPECT_EQ(a.st.st_uid, 4321u);
            EXPECT_EQ(a.st.st_gid, 4321u);
            EXPECT_EQ(a.st.st_mode & 07777, 0666u);
        } },
    { "symbolic_link_stays_a_link", false,
        [](TempDir &dir, std::string *checked) {
            Own(dir, checked);
            ::symlink("HELP.SHP", dir.File("LINK.SHP").c_str());
            // Own has set *checked to HELP.SHP, the link's target. A save that replaced the link
            // itself would leave kOld there and make lstat below report a regular file.
            return dir.File("LINK.SHP");
        },
        "", kNew,
        [](const TempDir &dir, const After &) {
            struct stat st;
            ASSERT_EQ(::lstat(dir.File("LINK.SHP").c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
        } },
    { "dangling_link_creates_its_target", false,
        [](TempDir &dir, std::string *checked) {
            *checked = dir.File("NEW.SHP");
            ::symlink("NEW.SHP", dir.File("LINK.SHP").c_str());
            return dir.File("LINK.SHP");
        },
        "", kNew,
        [](const TempDir &, const After &a) {
            EXPECT_EQ(a.names, (std::vector<std::string> { "LINK.SHP", "NEW.SHP" }));
        } },
    { "link_loop_is_refused", false,
        [](TempDir &dir, std::string *checked) {
            ::symlink("B", dir.File("A").c_str());
            ::symlink("A", dir.File("B").c_str());
            *checked = dir.File("none");
            return dir.File("A");
        },
        "Datei %s kann nicht erstellt werden (Zu viele Ebenen aus symbolischen Links)", "",
        [](const TempDir &dir, const After &a) {
            EXPECT_EQ(a.names, (std::vector<std::string> { "A", "B" }));
            struct stat st;
            EXPECT_EQ(::lstat(dir.File("A").c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
        } },
    { "chain_of_42_links_is_refused_and_none_replaced", false,
        [](TempDir &dir, std::string *checked) {
            *checked = Own(dir, checked);
            // Builds L0 -> HELP.SHP, L1 -> L0 and so on up to L41 -> L40. Saving to L41 means
            // following 42 links, more than the 40 that Linux allows. The folder then holds 43
            // names, the links and the file.
            std::string next = "HELP.SHP";
            for (int i = 0; i < 42; ++i) {
                const std::string name = "L" + std::to_string(i);
                ::symlink(next.c_str(), dir.File(name).c_str());
                next = name;
            }
            return dir.File(next);
        },
        "Datei %s kann nicht erstellt werden (Zu viele Ebenen aus symbolischen Links)", kOld,
        [](const TempDir &dir, const After &a) {
            EXPECT_EQ(a.names.size(), 43u);
            struct stat st;
            ASSERT_EQ(::lstat(dir.File("L1").c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
        } },
    { "name_too_long_for_a_temporary_sibling", false,
        [](TempDir &dir, std::string *checked) {
            *checked = dir.File(std::string(250, 'N'));
            // A file name may have 255 bytes on the usual Linux file systems. With 250 taken, a
            // dot in front and a dot with six characters behind, as in .HELP.SHP.Ab12Cd, would
            // need 258.
            TempDir::Write(*checked, kOld);
            return *checked;
        },
        "", kNew, [](const TempDir &, const After &a) { EXPECT_EQ(a.names.size(), 1u); } },
    { "leftover_of_a_killed_save_is_removed", false,
        [](TempDir &dir, std::string *checked) {
            const std::string path = Own(dir, checked);
            const std::string old = dir.File(".HELP.SHP.Ab12Cd");
            TempDir::Write(old, "half");
            // Access and modification time lie 1000 seconds after the start of 1970, so the
            // leftover looks long abandoned. The .OTHER.SHP one below has the same form but
            // carries another file's name and must stay.
            const struct timespec times[2] = { { 1000, 0 }, { 1000, 0 } };
            ::utimensat(AT_FDCWD, old.c_str(), times, 0);
            TempDir::Write(dir.File(".OTHER.SHP.Ab12Cd"), "not ours");
            return path;
        },
        "", kNew,
        [](const TempDir &, const After &a) {
            EXPECT_EQ(a.names, (std::vector<std::string> { ".OTHER.SHP.Ab12Cd", "HELP.SHP" }));
        } },
    { "device_is_written_straight_into", false,
        [](TempDir &, std::string *checked) {
            *checked = "/dev/null";
            return std::string("/dev/null");
        },
        "", "", [](const TempDir &, const After &a) { EXPECT_TRUE(S_ISCHR(a.st.st_mode)); } },
    { "full_device_reports_the_write_error", false,
        [](TempDir &, std::string *checked) {
            *checked = "/dev/null"; // reading /dev/full never ends
            return std::string("/dev/full");
        },
        "Stream-Write-Fehler: /dev/full (kein Platz auf dem Gerät)", "", nullptr },
    { "folder_is_refused", false,
        [](TempDir &dir, std::string *checked) {
            *checked = dir.File("none");
            return dir.path();
        },
        "Datei %s kann nicht erstellt werden (Ist ein Verzeichnis)", "", nullptr },
};

class SaveTargets : public ::testing::TestWithParam<TargetCase>
{
};

TEST_P(SaveTargets, KeepWhatTheUserHas)
{
    const TargetCase &c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    TempDir dir;
    // Stands in for the cache folder through XDG_CACHE_HOME, which must be set before the save;
    // the check at the end looks for anything left in it.
    TempDir cache;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    std::string checked;
    const std::string path = c.prepare(dir, &checked);
    struct stat before
    {
    };
    ::stat(checked.c_str(), &before);
    After after;
    after.error = SaveNew(path);
    // Only the first %s is replaced; a case with an empty error stays empty and so demands that
    // the save succeeds.
    std::string expected = c.error;
    if (expected.find("%s") != std::string::npos)
        expected.replace(expected.find("%s"), 2, path);
    EXPECT_EQ(after.error, expected);
    after.bytes = TempDir::Read(checked);
    EXPECT_EQ(after.bytes, c.bytes);
    ::stat(checked.c_str(), &after.st);
    after.names = Names(dir);
    if (c.check)
        c.check(dir, after);
    ::unsetenv("XDG_CACHE_HOME");
    // The order of the two halves matters: is_empty throws when the folder is missing, so the shp
    // folder is asked about only if the cache holds something.
    EXPECT_TRUE(
        std::filesystem::is_empty(cache.path()) || std::filesystem::is_empty(cache.File("shp")));
}

// googletest allows only letters, digits and underscores in these names, and each must be unique,
// hence the form of TargetCase::name.
INSTANTIATE_TEST_SUITE_P(Save, SaveTargets, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<TargetCase> &info) { return std::string(info.param.name); });

// The access ACL travels with the file; the group bits keep showing its mask.
TEST(SaveTargetsAcl, OwnFileKeepsItsAclAndMask)
{
    TempDir dir;
    const std::string path = dir.File("HELP.SHP");
    TempDir::Write(path, kOld);
    ::chmod(path.c_str(), 0644);
    const std::string acl = AccessAcl();
    // Setting the ACL turns the mode from 0644 into 0664, as the group bits then show the mask.
    // The group itself still has only r: the same mode without the ACL would let it write.
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system keeps no ACL";
    EXPECT_EQ(SaveNew(path), "");
    EXPECT_EQ(TempDir::Read(path), kNew);
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
    struct stat st;
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0664u) << "the group bits show the mask";
}

// An open file of the process is written where it was opened: appended
// after what a log already holds, the file itself not replaced.
TEST(SaveTargetsOpenFile, DescriptorNamesAppendToTheOpenFile)
{
    TempDir dir;
    const std::string log = dir.File("build.log");
    for (const std::string prefix : { "/dev/fd/", "/proc/self/fd/" }) {
        TempDir::Write(log, "log\n");
        struct stat before;
        ::stat(log.c_str(), &before);
        // With O_APPEND a write goes to the end of the file; without it, a write through this
        // descriptor would start at offset 0 and overwrite the log's text.
        const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(SaveNew(prefix + std::to_string(fd)), "");
        ::close(fd);
        struct stat after;
        ::stat(log.c_str(), &after);
        EXPECT_EQ(TempDir::Read(log), "log\n" + kNew) << prefix;
        EXPECT_EQ(after.st_ino, before.st_ino) << prefix;
        EXPECT_EQ(Names(dir), (std::vector<std::string> { "build.log" }));
    }
}

// Where the folder takes no new entry but the file can be written, the file
// is written in place; where the disk is full, the old contents come back.
TEST(SaveTargetsInMemory, ReadOnlyFolderAndFullDisk)
{
    MemEnv mem;
    mem.PutFolder("/d");
    mem.PutFile("/d/HELP.SHP", kOld);
    mem.SetFolderReadOnly("/d", true);
    EXPECT_EQ(SaveNew("/d/HELP.SHP", mem), "");
    EXPECT_EQ(mem.FileBytes("/d/HELP.SHP"), kNew);
    EXPECT_EQ(mem.Names("/d"), (std::vector<std::string> { "HELP.SHP" }));
    EXPECT_EQ(mem.Names("/cache"), (std::vector<std::string> {}));

    // The first save left kNew in the file, so the old contents are put back; the folder is still
    // read-only for the second save.
    mem.PutFile("/d/HELP.SHP", kOld);
    FaultEnv full(mem);
    full.FailWriteAtByte(kOld.size() + 3); // the copy fits, the new file not
    EXPECT_EQ(SaveNew("/d/HELP.SHP", full),
        "Stream-Write-Fehler: /d/HELP.SHP (kein Platz für die Sicherungskopie in /d oder /cache: "
        "kein Platz auf dem Gerät)");
    EXPECT_EQ(mem.FileBytes("/d/HELP.SHP"), kOld);
    EXPECT_EQ(mem.Names("/cache"), (std::vector<std::string> {}));
}

// A signal during a save removes the temporary file before the process ends.
class SignalDuringSave : public ::testing::TestWithParam<int>
{
};

TEST_P(SignalDuringSave, LeavesNoTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.File("HELP.SHP");
    TempDir::Write(path, kOld);
    // The save runs in a child, so the signal ends that process and not the tests, and the
    // handlers stay out of the test program.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGQUIT dumps core by default; a limit of 0 keeps core files from being written.
        const struct rlimit noCore = { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &noCore);
        RemoveTemporaryFilesOnSignals(); // as the programs' main does
        // Nothing completes the write: the signal arrives while the writer is alive and part of
        // the contents is handed over, so its destructor doesn't run and only the signal handling
        // can clean up.
        AtomicFileWriter writer(path, shp::Env::Default());
        writer.Write("half of it");
        ::raise(GetParam());
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child must die of the signal itself, so a caller sees the interruption. Were raise to
    // return, _exit(3) would end the child normally and WIFSIGNALED would be false.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
    EXPECT_EQ(Names(dir), (std::vector<std::string> { "HELP.SHP" }));
    EXPECT_EQ(TempDir::Read(path), kOld);
}

INSTANTIATE_TEST_SUITE_P(
    Save, SignalDuringSave, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT));

} // namespace
