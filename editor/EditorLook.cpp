/*
 * Supplies the fonts and caption labels shared by the editor's windows; MakeLabel sizes each label
 * to its caption, and the parent widget owns and deletes it.
 */
#include "EditorLook.h"

#include "FormLook.h"

#include <QLabel>

using namespace shp;

namespace marquill {

namespace EditorLook {

QFont WindowFont()
{
    return FormLook::FormFont();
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

} // namespace marquill
