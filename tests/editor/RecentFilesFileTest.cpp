// The file of the last files loaded, read and written through the Env in
// the format Qt's settings files use.
#include "../ProgramEnv.h"
#include "../format/TempDir.h"

#include "QtText.h"
#include "RecentFiles.h"

#include <QSettings>
#include <gtest/gtest.h>
#include <string>

using namespace marquill;
using namespace shp;

// The list file is the one Qt's settings files make: what earlier versions
// wrote (with QSettings) loads, and they load what is written now.
TEST(RecentFilesFile, ReadsAndWritesTheListAsQtSettingsFilesDo)
{
    const QStringList lists[] = {
        {},
        { "/home/a/KIWI8.SHP" },
        { "/home/a/KIWI8.SHP", "/home/a/b.shp", "relative/c.shp" },
        { "/a,b/x;y=z.shp", "/q\"uo\\te.shp", " /lead and trail ", "/tab\there.shp" },
        { QString::fromUtf8("/home/ä/Übersicht ß €.shp"), "@/at.shp", "@@twice", "@Invalid()" },
        { QString("/ctl") + QChar(1) + "1f.shp", "/new\nline.shp", "/end\\" },
    };
    TempDir dir;
    int n = 0;
    for (const QStringList &files : lists) {
        SCOPED_TRACE(files.join('|').toStdString());
        const QString byQt = QString::fromStdString(dir.File("qt" + std::to_string(++n) + ".ini"));
        {
            QSettings settings(byQt, QSettings::IniFormat);
            settings.setValue("recent/files", files);
        }
        EXPECT_EQ(TRecentFiles(byQt, ProgramEnv()).Files(), files)
            << TempDir::Read(ToLocalPath(byQt));

        const QString byUs = QString::fromStdString(dir.File("us" + std::to_string(n) + ".ini"));
        TempDir::Write(ToLocalPath(byUs), FormatRecentFiles(files));
        const QSettings settings(byUs, QSettings::IniFormat);
        EXPECT_EQ(settings.value("recent/files").toStringList(), files)
            << TempDir::Read(ToLocalPath(byUs));
        EXPECT_EQ(ParseRecentFiles(FormatRecentFiles(files)), files);
    }
}
