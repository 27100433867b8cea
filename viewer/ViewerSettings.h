#pragma once

#include "Env.h"

#include <QList>
#include <QRect>
#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace shp {

// What the help viewer window remembers per user between runs, and the small
// settings file it keeps it in:
//
//   [Syntaxhilfe]
//   Left=256
//   Top=156
//   Width=290
//   Height=328
//   Zoom=100
//   DarkPage=0
//   StayOnTop=0
//
// Reading never fails: a missing, unreadable, oversized or garbled file, and
// every line that is not a known key with a sound value, leave the defaults.
struct TViewerSettings
{
    std::optional<QPoint> Position; // top-left corner of the frame, screen pixels
    std::optional<QSize> Size; // client area, pixels
    int Zoom = 100; // percent, within the page zoom's limits
    std::optional<bool> DarkPage; // none: follow the desktop's palette
    bool StayOnTop = false;

    bool operator==(const TViewerSettings &) const = default;
};

// Files larger than this are not read (defaults instead).
inline constexpr std::size_t kMaxViewerSettingsBytes = 64 * 1024;

// The settings of a file's text; unknown keys, other sections and bad
// values are passed over. Widths and heights 1..100000, positions within
// +-100000, zoom clamped to the page zoom's limits, booleans 0 or 1.
TViewerSettings ParseViewerSettings(std::string_view text);
// The file's text for the settings (the format above, LF line ends).
std::string FormatViewerSettings(const TViewerSettings &settings);

// The settings file of the current user: "Syntaxhilfe.ini" in the kit's
// folder of settings (SettingsFile.h), where an older one kept in
// "Marquill/Syntaxhilfe.ini" of the user's folder of settings is moved
// once. Empty when the user has no folder of settings.
QString DefaultViewerSettingsPath(Env &env);

// Reads the file at path through env; defaults when it is missing,
// unreadable or larger than kMaxViewerSettingsBytes.
TViewerSettings LoadViewerSettings(const QString &path, Env &env);
// Writes the file at path through env, creating its folder; the old file is
// replaced only by a completely written new one. Returns false when it
// cannot be written (the old file, if any, stays as it was).
bool SaveViewerSettings(const QString &path, const TViewerSettings &settings, Env &env);

// Where a window frame should go so that the user can reach it: frame as
// it is when its title bar (its top 24 pixels, at least 48 pixels of their
// width) lies on one of the screens' available areas; otherwise moved onto
// the first screen (the primary one), made no larger than that screen and
// kept inside it. Screens without area are passed over; without any screen
// the frame stays.
QRect PlaceOnScreens(const QRect &frame, const QList<QRect> &screens);

// Where a window frame of size frame goes beside another window's frame
// (window) on the available area screen, never over it where the screen has
// room: right of it, a small gap apart, when the full width fits there;
// else left of it when it fits there; else on the side with more room,
// narrowed to that room but not below minWidth (and then kept on the
// screen). The top is the other window's, moved up as far as needed to keep
// the frame on the screen.
QRect PlaceBeside(const QRect &window, const QSize &frame, int minWidth, const QRect &screen);

} // namespace shp
