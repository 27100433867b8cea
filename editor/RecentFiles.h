#pragma once

#include <QString>
#include <QStringList>

namespace marquill {

// The help files the author loaded or saved last, newest first, at most
// eight, kept per user in a small settings file
// ($XDG_CONFIG_HOME/marquill/recent-files.ini, ~/.config when unset).
class TRecentFiles
{
public:
    static constexpr int Kept = 8;

    // settingsFile: where the list lives; empty: the user's file above.
    explicit TRecentFiles(const QString &settingsFile = QString());

    QStringList Files() const;
    // Puts path at the front (once), dropping the oldest beyond eight.
    void Add(const QString &path);
    void Remove(const QString &path);

private:
    void Store(const QStringList &files);

    QString m_settingsFile;
};

} // namespace marquill
