// The settings file: read and written by name, every other line kept.
#include "IniFile.h"
#include "../format/TempDir.h"
#include "UserError.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace shp;

namespace {

// Read and Write each open a new TIniFile on the path, so what a test reads back has gone through
// the file and not through an object's memory.
class FoliowebSettings : public ::testing::Test
{
protected:
    void File(const std::string &bytes) { TempDir::Write(path, bytes); }
    std::string Bytes() const { return TempDir::Read(path); }
    std::string Read(const char *section, const char *key) const
    {
        return folioweb::TIniFile(path, shp::Env::Default()).ReadString(section, key, "(absent)");
    }
    // Turns the error into its message and success into "", so a test can compare either with one
    // expectation.
    std::string Write(const char *section, const char *key, const std::string &value)
    {
        try {
            folioweb::TIniFile(path, shp::Env::Default()).WriteString(section, key, value);
        } catch (const UserError &e) {
            return e.what();
        }
        return "";
    }

    // Has to be declared before path, whose initialiser uses it.
    TempDir dir;
    std::string path = dir.File("foliowebINI");
};

TEST_F(FoliowebSettings, MissingFileGivesTheFallback)
{
    EXPECT_EQ(Read("FILES", "INPUT"), "(absent)");
    EXPECT_EQ(folioweb::TIniFile(path, shp::Env::Default()).ReadString("FILES", "INPUT"), "");
}

TEST_F(FoliowebSettings, NamesMatchIgnoringCaseAndValuesAreVerbatim)
{
    // The value starts right after the first "=": its outer spaces, later "=" signs and
    // backslashes stay, while the spaces around the key are ignored.
    File("; folioweb\n[files]\n input =  /a b/c=d,e\\f \n[Data]\nTitle=\xC3\x84rger\n");
    EXPECT_EQ(Read("FILES", "INPUT"), "  /a b/c=d,e\\f ");
    EXPECT_EQ(Read("DATA", "TITLE"), "\xC3\x84rger");
    EXPECT_EQ(Read("FILES", "TITLE"), "(absent)");
    EXPECT_EQ(Read("NONE", "INPUT"), "(absent)");
}

TEST_F(FoliowebSettings, FirstSectionAndFirstKeyOfANameCount)
{
    File("[A]\r\nK=1\r\nK=2\r\n[A]\r\nK=3\r\n");
    EXPECT_EQ(Read("A", "K"), "1");
    // The write has to hit the same entry that Read finds, so the second K and the second section
    // stay as they are.
    EXPECT_EQ(Write("a", "k", "9"), "");
    EXPECT_EQ(Bytes(), "[A]\r\nK=9\r\nK=2\r\n[A]\r\nK=3\r\n");
}

TEST_F(FoliowebSettings, WritingCreatesFolderFileAndSectionsWithCrLf)
{
    path = dir.File("config/folioweb/foliowebINI");
    EXPECT_EQ(Write("FILES", "INPUT", "/x/in.shp"), "");
    EXPECT_EQ(Write("FILES", "OUTPUT", "/x/out.html"), "");
    EXPECT_EQ(Write("DATA", "TITLE", "T"), "");
    EXPECT_EQ(
        Bytes(), "[FILES]\r\nINPUT=/x/in.shp\r\nOUTPUT=/x/out.html\r\n\r\n[DATA]\r\nTITLE=T\r\n");
}

TEST_F(FoliowebSettings, WritingKeepsEveryOtherLine)
{
    File("; comment\n[FILES]\nInput=old\nEXTRA=1\n\n[OTHER]\nX=y\ngarbage line\n");
    EXPECT_EQ(Write("FILES", "INPUT", "new"), "");
    EXPECT_EQ(Write("FILES", "OUTPUT", "out"), "");
    EXPECT_EQ(Write("DATA", "TITLE", ""), "");
    // The file came with bare line feeds and is written back with CR LF throughout. "Input" keeps
    // its spelling, and OUTPUT goes in before the blank line that ends its section.
    EXPECT_EQ(Bytes(),
        "; comment\r\n[FILES]\r\nInput=new\r\nEXTRA=1\r\nOUTPUT=out\r\n\r\n"
        "[OTHER]\r\nX=y\r\ngarbage line\r\n\r\n[DATA]\r\nTITLE=\r\n");
    EXPECT_EQ(Read("DATA", "TITLE"), "");
}

TEST_F(FoliowebSettings, ValueWithLineEndIsRefusedAndFileKept)
{
    File("[FILES]\r\nINPUT=a\r\n");
    const std::string refused = "nach " + path + " kann nicht geschrieben werden";
    // Written as it is, this value would add a second entry to the file.
    EXPECT_EQ(Write("FILES", "INPUT", "b\r\nEVIL=1"), refused);
    EXPECT_EQ(Write("FILES", "INPUT", "b\nc"), refused);
    EXPECT_EQ(Bytes(), "[FILES]\r\nINPUT=a\r\n");
}

TEST_F(FoliowebSettings, UnwritablePlaceIsReportedWithThePath)
{
    // A plain file stands where a folder is needed, so the write fails whatever rights the user
    // running the tests has.
    File("not a folder");
    const std::string blocked = path + "/foliowebINI";
    try {
        folioweb::TIniFile(blocked, shp::Env::Default()).WriteString("FILES", "INPUT", "x");
        FAIL() << "no error";
    } catch (const UserError &e) {
        EXPECT_EQ(std::string(e.what()), "nach " + blocked + " kann nicht geschrieben werden");
    }
    EXPECT_EQ(Bytes(), "not a folder");
}

} // namespace
