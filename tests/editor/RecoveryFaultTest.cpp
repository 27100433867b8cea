// The recovery keeper's housekeeping (its folder, its lock files, the
// claim of the help file, finding and removing left files) with every call
// to the Env failing in turn: Marquill never falls over, a recovery file is
// written whole or the author is told once, and a recovery file left by a
// crash is never lost.
#include "../ProgramEnv.h"
#include "../format/TempDir.h"

#include "FaultEnv.h"
#include "RecoveryFile.h"
#include "RecoveryKeeper.h"
#include "TopicTable.h"

#include <QDateTime>
#include <QStringList>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace marquill;
using namespace shp;
using Op = FaultEnv::Op;
using Names = std::vector<std::string>;

namespace {

constexpr Op kLastOp = Op::SetPathMode;

// The recovery files in folder (paths).
Names RecoveryFiles(const std::string &folder)
{
    Names found;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".recovery")
            found.push_back(entry.path().string());
    return found;
}

Names LinesOf(const std::string &path, TRecoveryHeader *header = nullptr)
{
    TRecoveryHeader h;
    Names lines;
    if (!ReadRecoveryFile(path, header ? header : &h, &lines, ProgramEnv()))
        lines = { "(unreadable)" };
    return lines;
}

// Runs check with the n-th call of each kind failing, for every n that the
// run reaches; the kinds of call that failed.
template<typename Check> std::set<Op> EveryFault(Check check)
{
    std::set<Op> failed;
    for (int kind = 0; kind <= static_cast<int>(kLastOp); ++kind) {
        const Op op = static_cast<Op>(kind);
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE(std::string(FaultEnv::Name(op)) + " #" + std::to_string(n));
            FaultEnv env(ProgramEnv());
            env.FailNth(op, n);
            check(env);
            if (!env.Failed() || ::testing::Test::HasFatalFailure())
                break;
            failed.insert(op);
        }
    }
    return failed;
}

} // namespace

TEST(RecoveryFaultTest, AKeeperWritesWholeOrSaysSoAndCleansUp)
{
    TempDir dir;
    const std::string help = dir.File("kiwi.shp");
    TempDir::Write(help, "A=1\r\n");
    TopicTable table;
    table.LoadBytes("A=1\r\nB=2\r\n");
    int runs = 0;
    const std::set<Op> failed = EveryFault([&](FaultEnv &env) {
        ++runs;
        const std::string folder = dir.File("state" + std::to_string(runs));
        QStringList messages;
        {
            TRecoveryKeeper keeper(table, QString::fromStdString(folder), env);
            QObject::connect(&keeper, &TRecoveryKeeper::WriteFailed,
                [&](const QString &message) { messages << message; });
            keeper.SetHelpFile(help);
            EXPECT_TRUE(keeper.ClaimHelpFile(help)); // no other Marquill has it
            keeper.Changed(true);
            keeper.Flush();
            const Names files = RecoveryFiles(folder);
            if (messages.isEmpty()) { // written, whole
                ASSERT_EQ(files.size(), 1u);
                EXPECT_EQ(LinesOf(files[0]), table.Lines());
            } else {
                EXPECT_EQ(messages.size(), 1);
                EXPECT_FALSE(messages[0].isEmpty());
            }
            // A second Marquill offers nothing of a running one.
            EXPECT_TRUE(FindLeftRecoveries(QString::fromStdString(folder), ProgramEnv()).empty());
            keeper.Settled();
            if (!(env.Failed() && env.FailedOp() == Op::Remove)) {
                EXPECT_TRUE(RecoveryFiles(folder).empty());
            }
        }
    });
    // The housekeeping goes through the Env: its folder, locks and removals.
    for (const Op op : { Op::CreateFolders, Op::SetPathMode, Op::OpenWrite, Op::Lock, Op::Remove,
             Op::Stat, Op::CreateTemporary, Op::Rename })
        EXPECT_TRUE(failed.count(op)) << FaultEnv::Name(op);
}

TEST(RecoveryFaultTest, ALeftRecoveryIsFoundOrPassedOverButNeverLost)
{
    TempDir dir;
    const std::string folder = dir.File("state");
    std::filesystem::create_directories(folder);
    const std::string left = folder + "/kiwi.shp-0badf00d.recovery";
    const TRecoveryHeader header { dir.File("fehlt.shp"), QDateTime::currentMSecsSinceEpoch() };
    const Names lines { "A=1", "NEU=2" };
    std::atomic<bool> noStop { false };
    ASSERT_TRUE(WriteRecoveryFile(left, header, lines, noStop, ProgramEnv()));
    TempDir::Write(left + ".lock", "12345\n"); // the crashed Marquill's lock, held by no one
    const std::string bytes = TempDir::Read(left);

    TopicTable table;
    table.LoadBytes("A=1\r\nNEU=2\r\nNOCH=3\r\n");
    const std::set<Op> failed = EveryFault([&](FaultEnv &env) {
        const std::vector<TFoundRecovery> found
            = FindLeftRecoveries(QString::fromStdString(folder), env);
        if (!env.Failed()) {
            ASSERT_EQ(found.size(), 1u); // without a fault it is offered
        }
        ASSERT_LE(found.size(), 1u);
        EXPECT_EQ(TempDir::Read(left), bytes); // never lost
        if (found.empty())
            return;
        EXPECT_EQ(found[0].path, left);
        EXPECT_EQ(found[0].header.helpFile, header.helpFile);

        // Restored: this Marquill takes the file over and replaces it, or
        // writes one of its own, or says it cannot.
        QStringList messages;
        TRecoveryKeeper keeper(table, QString::fromStdString(folder), env);
        QObject::connect(&keeper, &TRecoveryKeeper::WriteFailed,
            [&](const QString &message) { messages << message; });
        keeper.Adopt(found[0].path);
        keeper.Changed(true);
        keeper.Flush();
        bool newLines = false;
        for (const std::string &file : RecoveryFiles(folder))
            newLines = newLines || LinesOf(file) == table.Lines();
        EXPECT_TRUE(newLines || messages.size() == 1);
        if (!newLines) {
            EXPECT_EQ(TempDir::Read(left), bytes); // the left one still holds the changes
        }
        // Put back the file as the crash left it, for the next fault.
        keeper.Settled();
        for (const std::string &file : RecoveryFiles(folder))
            std::filesystem::remove(file);
        TempDir::Write(left, bytes);
    });
    for (const Op op : { Op::ListFolder, Op::Stat, Op::OpenWrite, Op::Lock, Op::OpenRead })
        EXPECT_TRUE(failed.count(op)) << FaultEnv::Name(op);
}
