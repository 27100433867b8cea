#pragma once

#include <QFont>

class QApplication;
class QWidget;

namespace shp {

// The look that the windows and message boxes of both programs share.
namespace FormLook {

// The form font: Liberation Sans 8 pt (metrics close to the small sans serif
// the fixed window layouts were made for, so the captions fit their sizes).
QFont FormFont();

// Makes the form font the application's font, so that message boxes and file
// dialogs take it too (every program does so through StartProgram).
void UseFormFont(QApplication &app);

// Enter and Return on a focused push button of window press that button, as
// Space does, whether or not it is a default button. Covers the push buttons
// that window holds when called; the handler belongs to window.
void PressButtonsOnEnter(QWidget *window);

} // namespace FormLook

} // namespace shp
