// Saving a help file when the disk is full, the folder is read-only or the
// program is killed half-way: the old file stays byte for byte, the user
// reads the right message, the table in memory is unchanged.
#include "FaultFs.h"
#include "TopicTable.h"
#include "UserError.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace shp;

namespace {

// Builds the same bytes on each call, so a test can write them, save over them and compare with a
// fresh copy. The umlauts are the single bytes E4, F6 and FC, which are not valid UTF-8.
std::string OldHelpFile()
{
    std::string bytes;
    for (int i = 0; i < 100; ++i)
        bytes += "TOPIC" + std::to_string(i) + "=Alter Text \xE4\xF6\xFC\r\n";
    return bytes;
}

// Returns the message as a string to compare. Only UserError is caught; another exception leaves
// the test body and fails it. Success gives a text of its own, so it can't pass for an empty
// message.
std::string SaveError(const TopicTable &table, const std::string &path)
{
    try {
        table.SaveFile(path, shp::Env::Default());
    } catch (const UserError &e) {
        return e.what();
    }
    return "(no error)";
}

// Rounds up to whole lines of 1000 characters, with name and equals sign on top: 200 * 1024 is
// 204800, so i runs from 0 to 204 and gives 205 lines.
TopicTable LargeTable(size_t bytes)
{
    TopicTable table;
    const std::string text(1000, 'x');
    for (size_t i = 0; i * 1000 < bytes; ++i)
        table.InsertLine(table.LineCount(), "T" + std::to_string(i) + "=" + text);
    return table;
}

TEST(SaveFaults, FullDiskKeepsTheOldFile)
{
    TinyFs fs(64);
    if (!fs.mounted())
        GTEST_SKIP() << "needs root to mount a tiny file system";
    const std::string path = fs.File("HELP.SHP");
    WriteFile(path, OldHelpFile());
    TopicTable table = LargeTable(200 * 1024);
    EXPECT_EQ(
        SaveError(table, path), "Stream-Write-Fehler: " + path + " (kein Platz auf dem Gerät)");
    EXPECT_EQ(ReadFile(path), OldHelpFile());
    // HELP.SHP itself is the one entry; a leftover beside it would make two.
    EXPECT_EQ(fs.EntryCount(), 1) << "the temporary file is removed";
    EXPECT_EQ(table.LineCount(), LargeTable(200 * 1024).LineCount());
}

TEST(SaveFaults, ReadOnlyFolderKeepsTheOldFile)
{
    TinyFs fs(256);
    if (!fs.mounted())
        GTEST_SKIP() << "needs root to mount a tiny file system";
    const std::string path = fs.File("HELP.SHP");
    WriteFile(path, OldHelpFile());
    // Comes after WriteFile, which still needs a writable folder. ASSERT, because on a writable
    // folder the save could succeed and the checks below would mean nothing.
    ASSERT_TRUE(fs.MakeReadOnly());
    TopicTable table;
    table.LoadBytes("NEU=1\r\n");
    EXPECT_EQ(SaveError(table, path),
        "Datei " + path + " kann nicht erstellt werden (Keine Berechtigung)");
    EXPECT_EQ(ReadFile(path), OldHelpFile());
}

TEST(SaveFaults, FolderThatVanishedGivesTheCreateError)
{
    const std::string dir = (std::filesystem::temp_directory_path() / "shp-vanish").string();
    std::filesystem::create_directories(dir);
    std::filesystem::remove_all(dir);
    TopicTable table;
    table.LoadBytes("A=1");
    EXPECT_EQ(SaveError(table, dir + "/HELP.SHP"),
        "Datei " + dir
            + "/HELP.SHP kann nicht erstellt werden (Datei oder Verzeichnis nicht gefunden)");
}

TEST(SaveFaults, ProcessKilledWhileSavingLeavesTheOldFileWhole)
{
    const std::string dir
        = (std::filesystem::temp_directory_path() / ("shp-kill-" + std::to_string(::getpid())))
              .string();
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/HELP.SHP";
    WriteFile(path, OldHelpFile());

    // Saves 400 MB, far more than it can write before it is killed.
    EXPECT_EQ(KillWhileWriting(path, 1u << 20,
                  [&] {
                      TopicTable table = LargeTable(400u << 20);
                      // The loop has no exit of its own: should one save finish, the next begins,
                      // so the work ends only by the kill or an exception.
                      for (;;)
                          table.SaveFile(path, shp::Env::Default());
                  }),
        "");
    EXPECT_EQ(ReadFile(path), OldHelpFile());
    std::filesystem::remove_all(dir);
}

} // namespace
