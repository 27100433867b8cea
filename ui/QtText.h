#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace shp {

// Windows-1252 bytes to the screen and back, through the fixed table of
// Cp1252. Used only by windows; the cores stay with bytes.
QString FromCp1252(std::string_view bytes);

// A character with no Windows-1252 byte becomes "?"; *lossy tells whether
// that happened.
std::string ToCp1252(const QString &text, bool *lossy = nullptr);

// A file system path of ours (UTF-8 on Linux) to a QString and back.
QString FromLocalPath(const std::string &path);
std::string ToLocalPath(const QString &path);

} // namespace shp
