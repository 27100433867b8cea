/*
 * Builds menu buttons and turns Shift+F10 into a keyboard context menu event. A filter on the
 * application catches the key press, picks the control it is meant for and lets OpenContextMenuOf
 * send the event to the place MenuPlace chose. The buttons work apart from that: they hold a ready
 * menu, or one that is filled again each time it is about to show.
 */
#include "WindowMenu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

namespace shp {

namespace WindowMenu {
namespace {

constexpr int kButtonSize = 25;

// Where a keyboard context menu of control opens, in its coordinates.
QPoint MenuPlace(QWidget *control)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(control)) {
        const QModelIndex current = view->currentIndex();
        if (current.isValid()) {
            // visualRect answers in viewport coordinates, hence the mapping to the view below; an
            // empty rectangle means the item is not shown, and the caret or centre is used.
            const QRect item = view->visualRect(current);
            if (!item.isEmpty())
                return view->viewport()->mapTo(view, item.center());
        }
    }
    const QRect caret = control->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // A caret outside the control would open the menu away from it, so the centre serves then.
    if (caret.isValid() && control->rect().contains(caret.center()))
        return caret.center();
    return control->rect().center();
}

class TShiftF10 : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad bit is masked out; with Ctrl or Alt held as well, the press is left alone.
        if (key->key() != Qt::Key_F10
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
            return false;
        if (QApplication::activePopupWidget())
            return false; // a menu is open already
        // The press reaches the window first, then the focused control.
        auto *control = qobject_cast<QWidget *>(watched);
        // The application's filter also sees events of objects that are no widgets, such as the
        // QWindow; the focused widget stands in for those.
        if (!control)
            control = QApplication::focusWidget();
        if (!control || !control->isEnabled())
            return false;
        OpenContextMenuOf(control);
        // Ends the press here, so it does not go on to the control and open a second menu.
        return true;
    }
};

QToolButton *NewButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("MenuButton1"));
    button->setText(QStringLiteral("\u2630"));
    button->setAccessibleName(QStringLiteral("Men\u00FC"));
    button->setToolTip(QStringLiteral("Men\u00FC: alle Befehle des Fensters mit ihren Tasten "
                                      "(auch Umschalt+F10 oder die rechte Maustaste)"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedSize(kButtonSize, kButtonSize);
    // No arrow beside the sign: the button is the menu.
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    return button;
}

} // namespace

QToolButton *MakeButton(QWidget *parent, QMenu *menu)
{
    QToolButton *button = NewButton(parent);
    button->setMenu(menu);
    return button;
}

QToolButton *MakeButton(QWidget *parent, std::function<void(QMenu *menu)> fill)
{
    QToolButton *button = NewButton(parent);
    auto *menu = new QMenu(button);
    QObject::connect(menu, &QMenu::aboutToShow, button, [menu, fill = std::move(fill)] {
        // Submenus of the last opening go with their entries.
        const QList<QMenu *> submenus = menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
        // Order matters: the old submenus are listed before fill runs, so the new ones are not
        // deleted with them.
        menu->clear();
        qDeleteAll(submenus);
        fill(menu);
    });
    button->setMenu(menu);
    return button;
}

void OpenWithShiftF10(QGuiApplication &app)
{
    static const char *const kInstalled = "shpShiftF10Menus";
    // The property on the application marks the filter as installed; a second filter is not added.
    if (app.property(kInstalled).toBool())
        return;
    app.installEventFilter(new TShiftF10(&app));
    app.setProperty(kInstalled, true);
}

void OpenContextMenuOf(QWidget *control)
{
    const QPoint place = MenuPlace(control);
    QContextMenuEvent menuEvent(
        QContextMenuEvent::Keyboard, place, control->mapToGlobal(place), Qt::NoModifier);
    QApplication::sendEvent(control, &menuEvent);
}

} // namespace WindowMenu

} // namespace shp
