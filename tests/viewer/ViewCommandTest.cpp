// shptool view: the viewer alone on a help file, from the command line.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun
{
    int exitCode = -1;
    QString errors;
};

// The environment of the tool: headless, its settings in a folder of its
// own, no session bus (the test context_help runs it with one).
QProcessEnvironment ToolEnvironment(const QTemporaryDir &config)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", config.path());
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    return env;
}

ToolRun Shptool(const QStringList &args)
{
    QProcess p;
    const QTemporaryDir config;
    const QProcessEnvironment env = ToolEnvironment(config);
    p.setProcessEnvironment(env);
    p.start(SHP_BINARY_DIR "/tools/shptool", QStringList { "view" } + args);
    EXPECT_TRUE(p.waitForFinished(20000));
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardError()) };
}

TEST(ViewCommand, MissingFileIsReportedOnStderrWithExitStatusOne)
{
    const ToolRun run = Shptool({ "/nonexistent/KIWI.SHP" });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("Datei /nonexistent/KIWI.SHP kann nicht geöffnet werden"))
        << run.errors.toStdString();
}

TEST(ViewCommand, WrongArgumentsShowUsage)
{
    for (const QStringList &args : { QStringList {}, QStringList { "a", "b", "c" } }) {
        const ToolRun run = Shptool(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.contains("Aufruf: shptool view HILFEDATEI [THEMA]"));
    }
}

TEST(ViewCommand, ShowsTheFileAndKeepsRunning)
{
    QProcess p;
    const QTemporaryDir config;
    p.setProcessEnvironment(ToolEnvironment(config));
    p.start(
        SHP_BINARY_DIR "/tools/shptool", { "view", SHP_SOURCE_DIR "/examples/KIWI8.SHP", "lda" });
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_FALSE(p.waitForFinished(1500)) << p.readAllStandardError().toStdString();
    p.terminate();
    p.waitForFinished();
    // Without a session bus the viewer opens alone and says nothing of it.
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    EXPECT_FALSE(errors.contains("bus", Qt::CaseInsensitive)) << errors.toStdString();
}

TEST(ViewCommand, AnOverlongWordIsRefusedBeforeAnyWindow)
{
    const ToolRun run = Shptool({ SHP_SOURCE_DIR "/examples/KIWI8.SHP", QString(5000, 'A') });
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.errors.contains("Das Wort ist länger als 4096 Bytes"))
        << run.errors.toStdString();
}

} // namespace
