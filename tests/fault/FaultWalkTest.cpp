// Every call of a save and of a conversion made to fail in turn, on a real
// disk and without root, on both ways of saving (rename, and in place with
// a safety copy): a failure leaves the old file byte for byte, the user
// reads the message of what failed, and no other file is left in the folder
// or the cache folder; a save that reports success has written the new file.
#include "FaultEnv.h"
#include "TempDir.h"
#include "TopicTable.h"
#include "UserError.h"
#include "folioweb2.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <unistd.h>

using namespace shp;

namespace {

using Op = FaultEnv::Op;

const std::string kOldFile = "ALT=alter Text \xE4\r\nZWEI=2\r\n";

struct Outcome
{
    Op failed; // the call that was made to fail
    std::string error; // the message, empty when the action succeeded
    std::string bytes; // the target afterwards
    std::vector<std::string> names; // the folder afterwards, sorted
    int cacheFiles; // files in the cache folder afterwards
};

// A table of count topics "T<i>=xxx…", large enough that a save writes in
// several pieces.
TopicTable GeneratedTable(int count)
{
    TopicTable table;
    for (int i = 0; i < count; ++i)
        table.InsertLine(i, "T" + std::to_string(i) + "=" + std::string(60, 'x'));
    return table;
}

// The message the user reads when action fails; empty when it succeeds.
std::string MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const UserError &e) {
        return e.what();
    }
    return {};
}

// A message without the file and the cause that follow it ("Stream-Write-
// Fehler: FILE (kein Platz auf dem Gerät)", "Datei FILE kann nicht
// erstellt werden (Keine Berechtigung)"): what the walk compares.
std::string Headline(const std::string &message)
{
    std::string headline = message.substr(0, message.find(" ("));
    if (headline.compare(0, 20, "Stream-Write-Fehler:") == 0)
        headline.resize(19);
    return headline;
}

class FaultWalk : public ::testing::Test
{
protected:
    void SetUp() override { ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("XDG_CACHE_HOME"); }

    int CacheFiles() const
    {
        int n = 0;
        for (const auto &e : std::filesystem::recursive_directory_iterator(cache.path()))
            n += e.is_regular_file();
        return n;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs action once for every call it makes, with that call failing
    // (after prepare has set the folder up afresh).
    std::vector<Outcome> WalkEveryCall(
        const std::function<void()> &prepare, const std::function<void(Env &)> &action)
    {
        std::vector<Outcome> outcomes;
        for (uint64_t n = 1;; ++n) {
            // What a run before left (a safety copy it could not remove) is
            // not this run's.
            for (const TempDir *folder : { &dir, &cache })
                for (const auto &e : std::filesystem::directory_iterator(folder->path()))
                    if (folder == &cache || e.path().filename().string()[0] == '.')
                        std::filesystem::remove_all(e.path());
            prepare();
            FaultEnv env(Env::Default());
            env.FailCall(n);
            const std::string error = MessageOf([&] { action(env); });
            if (!env.Failed())
                break;
            outcomes.push_back(
                { env.FailedOp(), error, TempDir::Read(target), Names(), CacheFiles() });
        }
        return outcomes;
    }

    // Checks each outcome against the message expected for its failing
    // call ("" for an action that still succeeds; one message per call of
    // that kind in order, the last one for all further calls) and the bytes
    // that must be in place after it.
    void ExpectOutcomes(const std::vector<Outcome> &outcomes,
        const std::map<Op, std::vector<std::string>> &messages, const std::string &newBytes,
        const std::vector<std::string> &names, const std::set<Op> &mustFail,
        const std::set<Op> &mayLeaveTheCopy = {})
    {
        std::map<Op, size_t> seen;
        for (const Outcome &o : outcomes) {
            const size_t occurrence = seen[o.failed]++;
            SCOPED_TRACE(
                std::string(FaultEnv::Name(o.failed)) + " #" + std::to_string(occurrence + 1));
            const auto it = messages.find(o.failed);
            if (it == messages.end()) {
                ADD_FAILURE() << "a failure nobody expected: " << o.error;
                continue;
            }
            EXPECT_EQ(Headline(o.error), it->second[std::min(occurrence, it->second.size() - 1)])
                << o.error;
            // Only a failed sync of the folder comes after the replacing.
            const bool replaced = o.error.empty() || o.failed == Op::SyncFolder;
            EXPECT_EQ(o.bytes, replaced ? newBytes : kOldFile);
            if (mayLeaveTheCopy.count(o.failed) && o.names.size() == names.size() + 1)
                continue; // a safety copy that could not be removed is kept
            EXPECT_EQ(o.names, names);
            EXPECT_EQ(o.cacheFiles, 0);
        }
        for (Op op : mustFail)
            EXPECT_TRUE(seen.count(op)) << FaultEnv::Name(op) << " was never called";
    }

    TempDir dir;
    TempDir cache;
    std::string target = dir.File("HELP.SHP");
};

TEST_F(FaultWalk, SaveKeepsTheOldFileWhicheverCallFails)
{
    TopicTable table = GeneratedTable(3000);
    const std::string cannotCreate = "Datei " + target + " kann nicht erstellt werden";
    const auto outcomes = WalkEveryCall(
        [&] { TempDir::Write(target, kOldFile); }, [&](Env &env) { table.SaveFile(target, env); });
    ExpectOutcomes(outcomes,
        {
            { Op::ReadLink, { "" } }, // not a link: no name of an open file
            { Op::Stat, { cannotCreate } },
            { Op::CanWrite, { cannotCreate } },
            { Op::FinalPath, { cannotCreate } },
            { Op::Lock, { cannotCreate, "" } }, // the target's, then the writer's own files
            { Op::ListFolder, { "" } }, // leftovers stay for the next save
            // What stops the temporary file sends the save the other way.
            { Op::CreateTemporary, { "" } },
            { Op::FileStat, { "" } },
            { Op::SetOwner, { "" } },
            { Op::SetMode, { "" } },
            { Op::ListAttributes, { "" } },
            { Op::SetAttribute, { "" } },
            { Op::Append, { "Stream-Write-Fehler" } },
            { Op::Sync, { "Stream-Write-Fehler" } },
            { Op::Close, { "Stream-Write-Fehler" } },
            { Op::Rename, { cannotCreate } },
            { Op::SyncFolder, { "Stream-Write-Fehler" } },
        },
        table.SavedBytes(), { "HELP.SHP" },
        { Op::CreateTemporary, Op::SetMode, Op::ListAttributes, Op::Append, Op::Sync, Op::Close,
            Op::Rename, Op::SyncFolder });
}

// A file with a second hard link is written in place after a safety copy.
TEST_F(FaultWalk, SaveInPlaceKeepsTheOldFileWhicheverCallFails)
{
    TopicTable table = GeneratedTable(3000);
    const std::string cannotCreate = "Datei " + target + " kann nicht erstellt werden";
    const std::string other = dir.File("OTHER.SHP");
    const auto outcomes = WalkEveryCall(
        [&] {
            std::filesystem::remove(other);
            TempDir::Write(target, kOldFile);
            std::filesystem::create_hard_link(target, other);
        },
        [&](Env &env) { table.SaveFile(target, env); });
    const std::string written = "Stream-Write-Fehler";
    ExpectOutcomes(outcomes,
        {
            { Op::ReadLink, { "" } },
            { Op::Stat, { cannotCreate } },
            { Op::CanWrite, { cannotCreate } },
            { Op::FinalPath, { cannotCreate } },
            { Op::Lock, { cannotCreate, "" } }, // the target's, then the writer's own files
            // The target, then (once it is whole) the copy, to empty it:
            // the save has succeeded whatever happens to the copy then.
            { Op::OpenWrite, { cannotCreate, "" } },
            { Op::FileStat, { cannotCreate } },
            { Op::ListFolder, { "" } }, // leftovers stay for the next save
            // The copy beside the file fails: it goes to the cache folder.
            // Its calls come first (two appends: the header naming the
            // file, then the old contents; two reads), then come the
            // staging file's and, once it is cut, the target's, and last
            // the emptying of the copy.
            { Op::CreateTemporary, { "" } },
            { Op::OpenRead, { "", written } },
            { Op::Read, { "", "", written } },
            { Op::Append, { "", "", written } },
            { Op::Sync, { "", written, written, "" } },
            { Op::Close, { "", written, written, "" } },
            { Op::Truncate, { written, "" } },
            { Op::Remove, { "" } },
        },
        table.SavedBytes(), { "HELP.SHP", "OTHER.SHP" },
        { Op::OpenWrite, Op::CreateTemporary, Op::OpenRead, Op::Append, Op::Sync, Op::Close,
            Op::Truncate, Op::Remove },
        { Op::Remove });
    // The other name sees what the save wrote: it is the same file.
    TempDir::Write(target, kOldFile);
    std::filesystem::remove(other);
    std::filesystem::create_hard_link(target, other);
    table.SaveFile(target, shp::Env::Default());
    EXPECT_EQ(TempDir::Read(other), table.SavedBytes());
    EXPECT_EQ(std::filesystem::hard_link_count(target), 2u);
}

// When even the old contents cannot be put back, the message names the
// safety copy, which holds them.
TEST_F(FaultWalk, FailedRestoreNamesTheSafetyCopy)
{
    TempDir::Write(target, kOldFile);
    std::filesystem::create_hard_link(target, dir.File("OTHER.SHP"));
    FaultEnv env(Env::Default());
    // The disk is full once the file is cut; then the cut before putting
    // the old contents back fails too.
    env.FailNth(Op::Truncate, 2);
    env.AtCall(Op::Truncate, 1, [&env] { env.FailWriteAtByte(10); });
    TopicTable table = GeneratedTable(3000);
    const std::string error = MessageOf([&] { table.SaveFile(target, env); });
    const std::string prefix = "Stream-Write-Fehler; der bisherige Inhalt der Datei ist in ";
    ASSERT_EQ(error.compare(0, prefix.size(), prefix), 0) << error;
    const std::string copy = error.substr(prefix.size(), error.find(" gesichert") - prefix.size());
    // The copy names its file in its first lines, then holds the old contents.
    const std::string kept = TempDir::Read(copy);
    EXPECT_EQ(kept.substr(0, 20), "SHP-SICHERUNGSKOPIE ");
    EXPECT_NE(
        kept.find("\n" + std::filesystem::canonical(target).string() + "\n"), std::string::npos);
    EXPECT_EQ(kept.substr(kept.size() - kOldFile.size()), kOldFile);
}

TEST_F(FaultWalk, ConversionKeepsTheOldPageWhicheverCallFails)
{
    const std::string source = dir.File("SOURCE.SHP");
    std::string help;
    for (int i = 0; i < 3000; ++i)
        help += "T" + std::to_string(i) + "=\\Bfett\\b \\AT0|zu\\a\r\n";
    TempDir::Write(source, help);
    {
        folioweb::TSHPConverter converter;
        converter.Convert(source, dir.File("expected.html"), "Titel", shp::Env::Default());
    }
    const std::string newPage = TempDir::Read(dir.File("expected.html"));
    std::filesystem::remove(dir.File("expected.html"));

    const std::string cannotCreate = "Datei " + target + " kann nicht erstellt werden";
    const auto outcomes = WalkEveryCall([&] { TempDir::Write(target, kOldFile); },
        [&](Env &env) {
            folioweb::TSHPConverter converter;
            converter.Convert(source, target, "Titel", env);
        });
    ExpectOutcomes(outcomes,
        {
            // The same-file check falls back to comparing resolved paths.
            { Op::Stat, { "", "", cannotCreate } },
            { Op::ReadLink, { "" } },
            { Op::CanWrite, { cannotCreate } },
            { Op::FinalPath, { cannotCreate } },
            { Op::Lock, { cannotCreate, "" } }, // the target's, then the writer's own files
            { Op::ListFolder, { "" } },
            { Op::CreateTemporary, { "" } },
            { Op::FileStat, { "" } },
            { Op::SetOwner, { "" } },
            { Op::SetMode, { "" } },
            { Op::ListAttributes, { "" } },
            { Op::SetAttribute, { "" } },
            { Op::OpenRead, { "Datei " + source + " kann nicht geöffnet werden" } },
            { Op::Read, { "Datei " + source + " kann nicht gelesen werden" } },
            { Op::Append, { "Stream-Write-Fehler" } },
            { Op::Sync, { "Stream-Write-Fehler" } },
            { Op::Close, { "Stream-Write-Fehler" } },
            { Op::Rename, { cannotCreate } },
            { Op::SyncFolder, { "Stream-Write-Fehler" } },
        },
        newPage, { "HELP.SHP", "SOURCE.SHP" },
        { Op::OpenRead, Op::Read, Op::CreateTemporary, Op::Append, Op::Sync, Op::Close, Op::Rename,
            Op::SyncFolder });
}

// The new file is on the disk before it replaces the old one, and the
// replacing is on the disk before the save returns.
TEST_F(FaultWalk, SaveSyncsTheFileBeforeAndTheFolderAfterTheRename)
{
    TempDir::Write(target, kOldFile);
    FaultEnv env(Env::Default());
    TopicTable table;
    table.LoadBytes("A=1");
    table.SaveFile(target, env);
    std::vector<Op> order;
    for (Op op : env.Calls())
        if (op == Op::Sync || op == Op::Close || op == Op::Rename || op == Op::SyncFolder)
            order.push_back(op);
    EXPECT_EQ(order, (std::vector<Op> { Op::Sync, Op::Close, Op::Rename, Op::SyncFolder }));
}

TEST_F(FaultWalk, FullDiskInTheMiddleOfTheFileKeepsTheOldOne)
{
    TempDir::Write(target, kOldFile);
    FaultEnv env(Env::Default());
    env.FailWriteAtByte(100000);
    TopicTable table = GeneratedTable(5000);
    const std::string error = MessageOf([&] { table.SaveFile(target, env); });
    EXPECT_EQ(error, "Stream-Write-Fehler: " + target + " (kein Platz auf dem Gerät)");
    EXPECT_EQ(TempDir::Read(target), kOldFile);
    EXPECT_EQ(Names(), (std::vector<std::string> { "HELP.SHP" }));
}

} // namespace
