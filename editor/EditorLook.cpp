#include "EditorLook.h"

#include <QLabel>

namespace EditorLook {

QFont WindowFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    return font;
}

QFont TextFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);
    return font;
}

QLabel *MakeLabel(QWidget *parent, const QString &caption, int x, int y)
{
    auto *label = new QLabel(caption, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace EditorLook
