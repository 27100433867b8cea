#include "RecentFiles.h"

#include <QDir>
#include <QSettings>

namespace marquill {

namespace {

const QString Key = QStringLiteral("recent/files");

QString UserSettingsFile()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/marquill/recent-files.ini");
}

} // namespace

TRecentFiles::TRecentFiles(const QString &settingsFile)
    : m_settingsFile(settingsFile.isEmpty() ? UserSettingsFile() : settingsFile)
{
}

QStringList TRecentFiles::Files() const
{
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    return settings.value(Key).toStringList().mid(0, Kept);
}

void TRecentFiles::Add(const QString &path)
{
    QStringList files = Files();
    files.removeAll(path);
    files.prepend(path);
    Store(files.mid(0, Kept));
}

void TRecentFiles::Remove(const QString &path)
{
    QStringList files = Files();
    if (files.removeAll(path) > 0)
        Store(files);
}

void TRecentFiles::Store(const QStringList &files)
{
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(Key, files);
    settings.sync(); // a second Marquill sees the list at once
}

} // namespace marquill
