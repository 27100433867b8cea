// Writing a help file's PDF onto a full disk, into a read-only folder, and
// with the process killed half-way: an existing PDF stays byte for byte.
#include "FaultFs.h"
#include "HelpPdf.h"
#include "TopicTable.h"
#include "UserError.h"

#include <gtest/gtest.h>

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

} // namespace
