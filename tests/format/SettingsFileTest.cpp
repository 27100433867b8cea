// The kit's one folder of settings and the move of files that older
// versions kept elsewhere, on the real disk in a temporary HOME.
#include "SettingsFile.h"
#include "Env.h"
#include "MemEnv.h"
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace shp;

namespace {

// Sets an environment variable for one scope (nothing: unset), and puts the
// old value back afterwards.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const std::optional<std::string> &value)
        : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<std::string> m_old;
};

bool Exists(const std::string &path)
{
    return std::filesystem::exists(path);
}

} // namespace

TEST(SettingsFileTest, TheFolderIsFoundFromXdgConfigHomeElseHome)
{
    TempDir dir;
    const ScopedVariable home("HOME", dir.File("home"));
    struct Case
    {
        std::optional<std::string> xdg;
        std::string folder;
    };
    const Case cases[] = {
        { std::nullopt, dir.File("home/.config/marquill") },
        { "", dir.File("home/.config/marquill") },
        { "relative/config", dir.File("home/.config/marquill") }, // not absolute: not taken
        { dir.File("xdg"), dir.File("xdg/marquill") },
    };
    for (const Case &c : cases) {
        const ScopedVariable xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(ConfigFolder(Env::Default()), c.folder) << c.xdg.value_or("(unset)");
        EXPECT_EQ(SettingsFile(Env::Default(), "a.ini", {}), c.folder + "/a.ini");
    }
    const ScopedVariable noXdg("XDG_CONFIG_HOME", std::nullopt);
    const ScopedVariable noHome("HOME", std::nullopt);
    EXPECT_EQ(ConfigFolder(Env::Default()), "");
    EXPECT_EQ(SettingsFile(Env::Default(), "a.ini", { "Old/a.ini" }), "");
}

// Old only: moved; new only: kept; both: the new one is kept and the old
// one left alone; neither: nothing made, the new path given.
TEST(SettingsFileTest, AFormerFileIsMovedOnceAndNeverOverANewOne)
{
    struct Case
    {
        const char *what;
        const char *oldBytes; // nullptr: no old file
        const char *newBytes; // nullptr: no new file
        const char *newAfter; // nullptr: still no new file
        const char *oldAfter; // nullptr: the old file is gone
    };
    const Case cases[] = {
        { "old only", "[A]\nx=1\n", nullptr, "[A]\nx=1\n", nullptr },
        { "new only", nullptr, "[A]\nx=2\n", "[A]\nx=2\n", nullptr },
        { "both", "[A]\nx=1\n", "[A]\nx=2\n", "[A]\nx=2\n", "[A]\nx=1\n" },
        { "neither", nullptr, nullptr, nullptr, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const ScopedVariable home("HOME", dir.File("home"));
        const ScopedVariable xdg("XDG_CONFIG_HOME", dir.File("config"));
        const std::string oldPath = dir.File("config/Marquill/Syntaxhilfe.ini");
        const std::string newPath = dir.File("config/marquill/Syntaxhilfe.ini");
        if (c.oldBytes) {
            std::filesystem::create_directories(dir.File("config/Marquill"));
            TempDir::Write(oldPath, c.oldBytes);
        }
        if (c.newBytes) {
            std::filesystem::create_directories(dir.File("config/marquill"));
            TempDir::Write(newPath, c.newBytes);
        }
        EXPECT_EQ(SettingsFile(Env::Default(), "Syntaxhilfe.ini",
                      { "Nowhere/Syntaxhilfe.ini", "Marquill/Syntaxhilfe.ini" }),
            newPath);
        EXPECT_EQ(Exists(newPath), c.newAfter != nullptr);
        if (c.newAfter) {
            EXPECT_EQ(TempDir::Read(newPath), c.newAfter);
        }
        EXPECT_EQ(Exists(oldPath), c.oldAfter != nullptr);
        if (c.oldAfter) {
            EXPECT_EQ(TempDir::Read(oldPath), c.oldAfter);
        }
        EXPECT_FALSE(Exists(dir.File("home/.config"))); // HOME is not used beside XDG_CONFIG_HOME
        // A second start finds the file where the first one left it.
        EXPECT_EQ(SettingsFile(Env::Default(), "Syntaxhilfe.ini", { "Marquill/Syntaxhilfe.ini" }),
            newPath);
        if (c.newAfter) {
            EXPECT_EQ(TempDir::Read(newPath), c.newAfter);
        }
    }
}

// When the kit's folder cannot be made, the former file is read where it is
// and stays there for the next start.
TEST(SettingsFileTest, AFormerFileThatCannotBeMovedIsReadWhereItIs)
{
    MemEnv env;
    env.PutFolder("/config");
    env.PutFolder("/config/folioweb");
    env.PutFile("/config/folioweb/foliowebINI", "[FILES]\r\nINPUT=a.shp\r\n");
    env.SetFolderReadOnly("/config", true); // no "marquill" can be made in it
    EXPECT_EQ(SettingsFile(env, "foliowebINI", { "folioweb/foliowebINI" }),
        "/config/folioweb/foliowebINI");
    env.SetFolderReadOnly("/config", false);
    EXPECT_EQ(SettingsFile(env, "foliowebINI", { "folioweb/foliowebINI" }),
        "/config/marquill/foliowebINI");
    EXPECT_EQ(env.FileBytes("/config/marquill/foliowebINI"), "[FILES]\r\nINPUT=a.shp\r\n");
    EXPECT_EQ(env.FileBytes("/config/folioweb/foliowebINI"), "(missing)");
}
