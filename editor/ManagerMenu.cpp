// The topic manager's menu button and the end of its context menu.
#include "MarquillMain.h"

#include "WindowMenu.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace marquill {

void TForm1::MakeMenuButton()
{
    Tastenkuerzel1 = new QAction(QStringLiteral("&Tastenk\u00FCrzel"), this);
    Tastenkuerzel1->setObjectName(QStringLiteral("Tastenkuerzel1"));
    Tastenkuerzel1->setShortcut(QKeySequence(Qt::Key_F1));
    Tastenkuerzel1->setShortcutContext(Qt::WindowShortcut);
    connect(Tastenkuerzel1, &QAction::triggered, this, &TForm1::KeysHelpRequested);
    addAction(Tastenkuerzel1);

    // Above the column of buttons, right of "Themen": the buttons keep
    // their places.
    MenuButton1 = shp::WindowMenu::MakeButton(this, [this](QMenu *menu) { FillContextMenu(menu); });
    MenuButton1->setFixedSize(23, 22);
    MenuButton1->move(252, 1);
}

void TForm1::FillMoreMenu(QMenu *menu)
{
    menu->addSeparator();
    QMenu *recent = menu->addMenu(QStringLiteral("&Zuletzt ge\u00F6ffnet"));
    recent->setObjectName(QStringLiteral("Zuletzt1"));
    FillRecentMenu(recent);
    menu->addSeparator();
    menu->addAction(Tastenkuerzel1);
}

} // namespace marquill
