#pragma once

#include <QIcon>
#include <QPixmap>

namespace shp {

// The images of the viewer's four buttons, drawn by our own code.
enum class TButtonImage {
    Book, // contents: a closed book
    BackArrow, // back: a curved dark-blue arrow pointing back
    LeftArrow, // previous: a red arrow pointing left
    RightArrow, // next: a red arrow pointing right
};

// One image, ButtonImageSize pixels square (times devicePixelRatio), in its
// colours when enabled, in embossed grey when not. Needs a QGuiApplication.
QPixmap ButtonPixmap(TButtonImage image, bool enabled, qreal devicePixelRatio = 1.0);

// An icon holding the enabled image (QIcon::Normal) and the disabled one
// (QIcon::Disabled), at 1x and 2x.
QIcon ButtonIcon(TButtonImage image);

inline constexpr int ButtonImageSize = 16; // pixels

} // namespace shp
