// Converting onto a full disk, into a read-only folder, into a folder that
// vanished, and with the process killed half-way: an existing page stays
// byte for byte and the user reads the right message.
#include "FaultFs.h"
#include "UserError.h"
#include "folioweb2.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace shp;

namespace {

const std::string kOldPage = "<html><body>alte Seite</body></html>\r\n";

// Returns the message of a failed conversion. Success gives a text of its own, so it cannot pass
// for an empty message; exceptions other than UserError go on to the test.
std::string ConvertError(const std::string &source, const std::string &target)
{
    try {
        folioweb::TSHPConverter converter;
        converter.Convert(source, target, "Titel", shp::Env::Default());
    } catch (const UserError &e) {
        return e.what();
    }
    return "(no error)";
}

// A help file whose page is far larger than the source: many short topics.
std::string HelpFile(int topics)
{
    std::string bytes;
    for (int i = 0; i < topics; ++i)
        bytes += "T" + std::to_string(i) + "=\\Bfett\\b \\AT0|\\Uzur\\u\\a\\\\zweite Zeile\r\n";
    return bytes;
}

class ConvertFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folders.
        dir = (std::filesystem::temp_directory_path()
            / ("shp-convfault-" + std::to_string(::getpid())))
                  .string();
        std::filesystem::create_directories(dir);
        source = dir + "/HELP.SHP";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string dir;
    std::string source;
};

TEST_F(ConvertFaults, FullDiskKeepsTheOldPage)
{
    // 5000 topics are over 200 KB of source alone, far more than the 64 KiB of the disk. The
    // source lies in dir, outside the tiny file system, so only the page competes for the space.
    TinyFs fs(64);
    if (!fs.mounted())
        GTEST_SKIP() << "needs root to mount a tiny file system";
    WriteFile(source, HelpFile(5000));
    const std::string target = fs.File("page.html");
    WriteFile(target, kOldPage);
    EXPECT_EQ(ConvertError(source, target),
        "Stream-Write-Fehler: " + target + " (kein Platz auf dem Gerät)");
    EXPECT_EQ(ReadFile(target), kOldPage);
    EXPECT_EQ(fs.EntryCount(), 1) << "the temporary file is removed";
}

TEST_F(ConvertFaults, ReadOnlyFolderKeepsTheOldPage)
{
    TinyFs fs(256);
    if (!fs.mounted())
        GTEST_SKIP() << "needs root to mount a tiny file system";
    // Three topics fit easily, so a lack of space cannot be the cause of the error.
    WriteFile(source, HelpFile(3));
    const std::string target = fs.File("page.html");
    WriteFile(target, kOldPage);
    // Only now, since the old page has to be written first.
    ASSERT_TRUE(fs.MakeReadOnly());
    EXPECT_EQ(ConvertError(source, target),
        "Datei " + target + " kann nicht erstellt werden (Keine Berechtigung)");
    EXPECT_EQ(ReadFile(target), kOldPage);
}

TEST_F(ConvertFaults, FolderThatVanishedGivesTheCreateError)
{
    WriteFile(source, HelpFile(3));
    const std::string gone = dir + "/gone";
    // Created and removed again, so the path is valid but its folder is gone when the conversion
    // starts.
    std::filesystem::create_directory(gone);
    std::filesystem::remove(gone);
    EXPECT_EQ(ConvertError(source, gone + "/page.html"),
        "Datei " + gone
            + "/page.html kann nicht erstellt werden (Datei oder Verzeichnis nicht gefunden)");
}

TEST_F(ConvertFaults, ProcessKilledWhileConvertingLeavesTheOldPageWhole)
{
    // So many topics keep the first conversion busy long enough to be caught half-way; once one
    // completes, the old page is replaced and the last check fails.
    WriteFile(source, HelpFile(400000));
    const std::string target = dir + "/page.html";
    WriteFile(target, kOldPage);
    EXPECT_EQ(KillWhileWriting(target, 0,
                  [&] {
                      // Endless, so the child cannot end by itself before it is killed.
                      for (;;) {
                          folioweb::TSHPConverter converter;
                          converter.Convert(source, target, "Titel", shp::Env::Default());
                      }
                  }),
        "");
    EXPECT_EQ(ReadFile(target), kOldPage);
}

} // namespace
