#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace marquill {

// The look shared by the editor's windows.
namespace EditorLook {

// The window font: the form font of both programs (FormLook.h).
QFont WindowFont();

// The font of the topic text area: Liberation Sans 10 pt.
QFont TextFont();

// A label with its top-left corner at x, y, sized to its caption.
QLabel *MakeLabel(QWidget *parent, const QString &caption, int x, int y);

} // namespace EditorLook

} // namespace marquill
