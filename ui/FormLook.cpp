/*
 * Supplies the form font and lets Enter press push buttons, through one event filter that all
 * buttons found in a window share.
 */
#include "FormLook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace shp {

namespace FormLook {
namespace {

class TEnterPresses : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the number pad carries KeypadModifier, so that flag is masked out; with Ctrl,
        // Shift or Alt held the key passes on unchanged.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !button->isEnabled())
            return false;
        button->click();
        // Consumes the key press, so that it does not also reach the button's own handling.
        return true;
    }
};

} // namespace

QFont FormFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    return font;
}

void UseFormFont(QApplication &)
{
    QApplication::setFont(FormFont());
}

void PressButtonsOnEnter(QWidget *window)
{
    auto *presses = new TEnterPresses(window);
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->installEventFilter(presses);
}

} // namespace FormLook

} // namespace shp
