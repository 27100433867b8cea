#pragma once

// The menus a window opens, read as the reader sees them: each entry's text
// and keys, in order.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <ostream>
#include <vector>

struct MenuEntry
{
    QString text; // "-" for a separator; a submenu's title
    QString keys; // its shortcuts, portable text, ", " between them
    bool enabled = true;

    bool operator==(const MenuEntry &) const = default;
};

inline void PrintTo(const MenuEntry &e, std::ostream *os)
{
    *os << '"' << e.text.toStdString() << "\" [" << e.keys.toStdString() << ']'
        << (e.enabled ? "" : " (disabled)");
}

inline std::vector<MenuEntry> EntriesOf(const QMenu *menu)
{
    std::vector<MenuEntry> entries;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            entries.push_back({ QStringLiteral("-"), {}, true });
            continue;
        }
        QStringList keys;
        for (const QKeySequence &key : action->shortcuts())
            keys << key.toString(QKeySequence::PortableText);
        entries.push_back({ action->text(), keys.join(QStringLiteral(", ")), action->isEnabled() });
    }
    return entries;
}

// Runs open, which may open a menu and wait in it (exec) or open it and
// return (popup); returns the entries of the menu that opened, which is
// then closed. No menu: no entries.
inline std::vector<MenuEntry> MenuOpenedBy(const std::function<void()> &open)
{
    std::vector<MenuEntry> entries;
    bool seen = false;
    const auto take = [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || seen)
            return;
        seen = true;
        entries = EntriesOf(menu);
        menu->close();
    };
    QTimer timer; // dies with this call
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, take);
    timer.start();
    open();
    timer.stop();
    take(); // a menu that opened without waiting
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    return entries;
}
