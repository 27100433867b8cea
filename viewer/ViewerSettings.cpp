/*
 * Turns the viewer's settings into INI text and back, carries that text to and from disk, and
 * computes where windows go. Loading reads the bytes through Env and hands them to the parser;
 * saving formats the struct and gives the text to an atomic writer. Parser and formatter spell the
 * keys separately, so a new setting has to be added to both. The two placement functions work on
 * rectangles alone and share nothing with the settings code.
 */
#include "ViewerSettings.h"

#include "AtomicFile.h"
#include "PageZoom.h"
#include "QtText.h"
#include "SettingsFile.h"
#include "UserError.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace shp {

namespace {

constexpr std::string_view kSection = "[Syntaxhilfe]";
constexpr int kMaxExtent = 100000;

// Dropping '\r' as well lets a file with CRLF line ends read like one with LF.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A whole number in lo..hi, or nothing.
std::optional<int> Number(std::string_view s, int lo, int hi)
{
    int value = 0;
    // An empty value comes back with an error code, and "12px" stops before the end of the text,
    // so both give nothing.
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size() || value < lo || value > hi)
        return std::nullopt;
    return value;
}

std::optional<bool> Flag(std::string_view s)
{
    if (s == "1")
        return true;
    if (s == "0")
        return false;
    return std::nullopt;
}

} // namespace

TViewerSettings ParseViewerSettings(std::string_view text)
{
    TViewerSettings settings;
    // Collected singly, since a position or size is set only when both halves turn out good. A
    // repeated key overwrites, so a bad second Left also clears a good first one.
    std::optional<int> left, top, width, height;
    bool inSection = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line
            = Trim(text.substr(0, end == std::string_view::npos ? text.size() : end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.front() == '[') {
            // Another section's header switches reading off until this section comes up again.
            inSection = line == kSection;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inSection || eq == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        if (key == "Left")
            left = Number(value, -kMaxExtent, kMaxExtent);
        else if (key == "Top")
            top = Number(value, -kMaxExtent, kMaxExtent);
        else if (key == "Width")
            width = Number(value, 1, kMaxExtent);
        else if (key == "Height")
            height = Number(value, 1, kMaxExtent);
        else if (key == "Zoom") {
            // Out of range: the nearest limit; not a number: the default.
            if (const auto zoom = Number(value, INT32_MIN, INT32_MAX))
                settings.Zoom = PageZoom::Clamp(*zoom);
        } else if (key == "DarkPage")
            settings.DarkPage = Flag(value);
        else if (key == "StayOnTop")
            settings.StayOnTop = Flag(value).value_or(false);
    }
    if (left && top)
        settings.Position = QPoint(*left, *top);
    if (width && height)
        settings.Size = QSize(*width, *height);
    return settings;
}

std::string FormatViewerSettings(const TViewerSettings &settings)
{
    std::string text(kSection);
    text += '\n';
    const auto line = [&text](const char *key, long long value) {
        text += key;
        text += '=';
        text += std::to_string(value);
        text += '\n';
    };
    if (settings.Position) {
        line("Left", settings.Position->x());
        line("Top", settings.Position->y());
    }
    if (settings.Size) {
        line("Width", settings.Size->width());
        line("Height", settings.Size->height());
    }
    line("Zoom", settings.Zoom);
    // An unset value gets no line and so parses back as unset; writing 0 would turn "follow the
    // desktop" into a fixed choice.
    if (settings.DarkPage)
        line("DarkPage", *settings.DarkPage ? 1 : 0);
    line("StayOnTop", settings.StayOnTop ? 1 : 0);
    return text;
}

QString DefaultViewerSettingsPath(Env &env)
{
    return FromLocalPath(SettingsFile(env, "Syntaxhilfe.ini", { "Marquill/Syntaxhilfe.ini" }));
}

TViewerSettings LoadViewerSettings(const QString &path, Env &env)
{
    std::unique_ptr<ReadableFile> file;
    if (path.isEmpty() || env.OpenRead(ToLocalPath(path), &file) != 0)
        return {};
    std::string bytes;
    char buffer[4096];
    for (;;) {
        std::size_t got = 0;
        // A read error discards what came before it, so half a file is not taken for the user's
        // settings.
        if (file->Read(buffer, sizeof buffer, &got) != 0)
            return {};
        if (got == 0)
            break;
        bytes.append(buffer, got);
        // Checked after each chunk, so a huge file costs at most one buffer past the limit;
        // exactly 65536 bytes still pass.
        if (bytes.size() > kMaxViewerSettingsBytes)
            return {}; // a longer file is not taken at all
    }
    return ParseViewerSettings(bytes);
}

bool SaveViewerSettings(const QString &path, const TViewerSettings &settings, Env &env)
{
    const std::string file = ToLocalPath(path);
    if (file.empty() || env.CreateFolders(FolderOf(file)) != 0)
        return false;
    try {
        AtomicFileWriter writer(file, env);
        writer.Write(FormatViewerSettings(settings));
        writer.Commit();
        return true;
    } catch (const UserError &) {
        return false; // the writer left the old file as it was
    }
}

QRect PlaceOnScreens(const QRect &frame, const QList<QRect> &screens)
{
    const QRect titleBar(frame.left(), frame.top(), frame.width(), 24);
    const QRect *first = nullptr;
    for (const QRect &screen : screens) {
        if (screen.isEmpty())
            continue;
        if (!first)
            first = &screen;
        // A 240 wide frame at left -200 shows 40 columns on a screen starting at 0, which is too
        // few, so it is moved unless another screen shows enough. A frame narrower than 48 has to
        // show its full width.
        const QRect shown = titleBar.intersected(screen);
        if (shown.width() >= std::min(48, frame.width()) && shown.height() > 0)
            return frame;
    }
    if (!first)
        return frame;
    const QRect &screen = *first;
    // Shrinking comes first: it keeps the upper bound of each clamp from falling below the lower
    // one, which std::clamp requires. QRect's right() is the last column inside, hence the + 1: on
    // columns 0..1919 a 500 wide frame starts at 1420 at most.
    QRect placed(frame.topLeft(), frame.size().boundedTo(screen.size()));
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() - placed.height() + 1));
    return placed;
}

QRect PlaceBeside(const QRect &window, const QSize &frame, int minWidth, const QRect &screen)
{
    constexpr int kGap = 8; // pixels between the two frames
    // Whole columns of the screen free on each side, past the gap.
    const int roomRight = screen.right() - window.right() - kGap;
    const int roomLeft = window.left() - kGap - screen.left();
    QRect placed(QPoint(0, window.top()), frame);
    bool right = true;
    if (roomRight >= frame.width()) {
        right = true;
    } else if (roomLeft >= frame.width()) {
        right = false;
    } else {
        right = roomRight >= roomLeft;
        // With 250 columns free on the right, 100 on the left, a 400 wide frame and minWidth 300,
        // the width becomes 300; the clamp below then pushes the frame back by 50, across the gap
        // and onto the window.
        placed.setWidth(std::min(frame.width(), std::max(minWidth, right ? roomRight : roomLeft)));
    }
    if (right)
        placed.moveLeft(window.right() + 1 + kGap);
    else
        placed.moveRight(window.left() - 1 - kGap);
    // The inner max keeps the bounds in order when the frame is wider than the screen; it then
    // starts at the screen's left edge and runs over on the right.
    placed.moveLeft(std::clamp(placed.left(), screen.left(),
        std::max(screen.left(), screen.right() - placed.width() + 1)));
    placed.moveTop(std::clamp(
        placed.top(), screen.top(), std::max(screen.top(), screen.bottom() - placed.height() + 1)));
    return placed;
}

} // namespace shp
