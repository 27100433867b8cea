#pragma once

#include <functional>

class QGuiApplication;
class QMenu;
class QToolButton;
class QWidget;

namespace shp {

// The menu of a window, reached three ways that always show the same
// entries: the right mouse button, the keyboard (Shift+F10 or the Menu key
// on the focused control) and the menu button "☰" at the end of the
// window's button row. Entries that have keys show them.
namespace WindowMenu {

// The menu button "☰" (accessible name "Menü", with a tooltip) in parent,
// sized 25 x 25 and not placed: the caller puts it where the window's
// layout leaves room. A click opens menu, which the window's context menu
// shows as well. The button takes no keyboard focus, so the window's Tab
// order stays as it is; the keyboard opens the same menu with Shift+F10.
QToolButton *MakeButton(QWidget *parent, QMenu *menu);
// The same for a window that builds its menu afresh each time: fill puts
// the entries into the (emptied) menu as the button opens it. The window's
// context menu calls the same fill, so the two never differ.
QToolButton *MakeButton(QWidget *parent, std::function<void(QMenu *menu)> fill);

// Shift+F10 anywhere in the program opens the context menu of the focused
// control, as the Menu key does: the control gets a keyboard context menu
// event at its caret (text fields), at its current item (lists) or at its
// centre, and a control without a menu of its own passes it on to its
// window. One filter for the whole application; StartProgram installs it,
// and further calls change nothing.
void OpenWithShiftF10(QGuiApplication &app);

// Sends control the keyboard context menu event that Shift+F10 sends.
void OpenContextMenuOf(QWidget *control);

} // namespace WindowMenu

} // namespace shp
