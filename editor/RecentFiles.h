#pragma once

#include "Env.h"

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

namespace marquill {

// The help files the author loaded or saved last, newest first, at most
// eight, kept per user in a small settings file ("recent-files.ini" in the
// kit's folder of settings, SettingsFile.h), read and written through the
// program's Env.
class TRecentFiles
{
public:
    static constexpr int Kept = 8;

    // settingsFile: where the list lives; empty: nowhere (no files kept).
    // env must outlive this object.
    TRecentFiles(const QString &settingsFile, shp::Env &env);

    // The user's file above.
    static QString UserSettingsFile(shp::Env &env);

    QStringList Files() const;
    // Puts path at the front (once), dropping the oldest beyond eight.
    void Add(const QString &path);
    void Remove(const QString &path);

private:
    void Store(const QStringList &files);

    QString m_settingsFile;
    shp::Env &m_env;
};

// The settings file's text, as Qt's settings files keep a list of texts
// (so files of earlier versions load, and they read this one):
//
//   [recent]
//   files=/home/a/KIWI8.SHP, "/home/a/x,y.shp"
//
// the texts in UTF-8, separated by commas; a text with ",", ";" or "=" or
// with a space at either end in double quotes, backslash escapes for
// quotes, backslashes and control characters, a leading "@" doubled, and
// "@Invalid()" for no files.
QStringList ParseRecentFiles(std::string_view text);
std::string FormatRecentFiles(const QStringList &files);

} // namespace marquill
