// Writing a help file's PDF onto a full disk, into a read-only folder, with
// the process killed half-way, and with every call of the write failing in
// turn: an existing PDF stays byte for byte and nothing else is left.
#include "FaultEnv.h"
#include "FaultFs.h"
#include "HelpPdf.h"
#include "TempDir.h"
#include "TopicTable.h"
#include "UserError.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace shp;

namespace {

const std::string kOldPdf = "%PDF-1.5 alt\n";

// Topics whose PDF is far larger than the help file: a page each.
TopicTable Topics(int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += "T" + std::to_string(i)
            + "=\\Bfett\\b \\AT0|\\Uzur\\u\\a\\\\zweite Zeile \\Yabg\\y\r\n";
    TopicTable topics;
    topics.LoadBytes(bytes);
    return topics;
}

std::string PdfError(const TopicTable &topics, const std::string &target)
{
    try {
        WriteHelpPdf(topics, TopicLines(topics), target, TSheet::Of(TPaperSize::A4), {},
            shp::Env::Default());
    } catch (const UserError &e) {
        return e.what();
    }
    return "(no error)";
}

TEST(PdfFaults, FullDiskKeepsTheOldPdf)
{
    TinyFs fs(64);
    if (!fs.mounted())
        GTEST_SKIP() << "needs root to mount a tiny file system";
    const std::string target = fs.File("help.pdf");
    WriteFile(target, kOldPdf);
    EXPECT_EQ(PdfError(Topics(400), target),
        "Stream-Write-Fehler: " + target + " (kein Platz auf dem Gerät)");
    EXPECT_EQ(ReadFile(target), kOldPdf);
    EXPECT_EQ(fs.EntryCount(), 1) << "the temporary file is removed";
}

TEST(PdfFaults, ReadOnlyFolderKeepsTheOldPdf)
{
    TinyFs fs(256);
    if (!fs.mounted())
        GTEST_SKIP() << "needs root to mount a tiny file system";
    const std::string target = fs.File("help.pdf");
    WriteFile(target, kOldPdf);
    ASSERT_TRUE(fs.MakeReadOnly());
    EXPECT_EQ(PdfError(Topics(3), target),
        "Datei " + target + " kann nicht erstellt werden (Keine Berechtigung)");
    EXPECT_EQ(ReadFile(target), kOldPdf);
}

TEST(PdfFaults, ProcessKilledWhileWritingLeavesTheOldPdfWhole)
{
    TinyFs fs(64 * 1024);
    if (!fs.mounted())
        GTEST_SKIP() << "needs root to mount a tiny file system";
    const std::string target = fs.File("help.pdf");
    WriteFile(target, kOldPdf);
    const TopicTable topics = Topics(3000);
    // The fonts are opened here, before the child is forked.
    ASSERT_EQ(PdfError(Topics(1), fs.File("warm.pdf")), "(no error)");
    EXPECT_EQ(KillWhileWriting(target, 64 * 1024, [&] { PdfError(topics, target); }), "");
    EXPECT_EQ(ReadFile(target), kOldPdf);
}

// Every call of the PDF's write through the Env fails in turn (the PDF's
// bytes reach the file through the same writer): the message is the one of
// that call, the old PDF stays whole and no temporary file is left beside
// it or in the cache folder; a write that reports success is a whole PDF.
TEST(PdfFaults, EveryFailingCallKeepsTheOldPdf)
{
    using Op = FaultEnv::Op;
    TempDir dir;
    TempDir cache;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    const std::string target = dir.File("help.pdf");
    const TopicTable topics = Topics(40);
    const std::string cannotCreate = "Datei " + target + " kann nicht erstellt werden";
    const std::string written = "Stream-Write-Fehler";
    // One message per call of that kind in order, the last for the rest.
    const std::map<Op, std::vector<std::string>> expected = {
        { Op::ReadLink, { "" } },
        { Op::Stat, { cannotCreate } },
        { Op::CanWrite, { cannotCreate } },
        { Op::FinalPath, { cannotCreate } },
        { Op::Lock, { cannotCreate, "" } }, // the target's, then the writer's own files
        { Op::ListFolder, { "" } },
        { Op::CreateTemporary, { "" } }, // written in place instead
        { Op::FileStat, { "" } },
        { Op::SetOwner, { "" } },
        { Op::SetMode, { "" } },
        { Op::ListAttributes, { "" } },
        { Op::SetAttribute, { "" } },
        { Op::Append, { written } },
        { Op::Sync, { written } },
        { Op::Close, { written } },
        { Op::Rename, { cannotCreate } },
        { Op::SyncFolder, { written } },
    };
    std::map<Op, std::size_t> seen;
    for (uint64_t n = 1;; ++n) {
        for (const TempDir *folder : { &dir, &cache })
            for (const auto &e : std::filesystem::directory_iterator(folder->path()))
                std::filesystem::remove_all(e.path());
        WriteFile(target, kOldPdf);
        FaultEnv env(Env::Default());
        env.FailCall(n);
        std::string error;
        try {
            WriteHelpPdf(topics, TopicLines(topics), target, TSheet::Of(TPaperSize::A4), {}, env);
        } catch (const UserError &e) {
            error = e.what();
        }
        if (!env.Failed())
            break;
        const Op op = env.FailedOp();
        const std::size_t occurrence = seen[op]++;
        SCOPED_TRACE(std::string(FaultEnv::Name(op)) + " #" + std::to_string(occurrence + 1));
        const auto it = expected.find(op);
        if (it == expected.end()) {
            ADD_FAILURE() << "a failure nobody expected: " << error;
            continue;
        }
        std::string headline = error.substr(0, error.find(" ("));
        if (headline.compare(0, written.size() + 1, written + ":") == 0)
            headline = written;
        EXPECT_EQ(headline, it->second[std::min(occurrence, it->second.size() - 1)]) << error;
        const std::string bytes = ReadFile(target);
        if (error.empty() || op == Op::SyncFolder) {
            EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
            EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\n");
        } else {
            EXPECT_EQ(bytes, kOldPdf);
        }
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string> { "help.pdf" });
        EXPECT_TRUE(std::filesystem::is_empty(cache.path()));
    }
    ::unsetenv("XDG_CACHE_HOME");
    for (Op op : { Op::CreateTemporary, Op::Append, Op::Sync, Op::Close, Op::Rename })
        EXPECT_TRUE(seen.count(op)) << FaultEnv::Name(op) << " was never called";
}

} // namespace
