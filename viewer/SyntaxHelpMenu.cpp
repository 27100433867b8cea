// The help viewer's menu button: the context menu of the window, opened
// from the end of the button bar.
#include "SyntaxHelpUnit.h"

#include "FindBar.h"
#include "PageArea.h"
#include "WindowMenu.h"

#include <QEvent>
#include <QPushButton>
#include <QToolButton>

namespace shp {

namespace {

// Calls place whenever a watched control changes its size or place.
class TPlaceOnResize : public QObject
{
public:
    TPlaceOnResize(QObject *parent, std::function<void()> place)
        : QObject(parent)
        , m_place(std::move(place))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            m_place();
        return false;
    }

private:
    std::function<void()> m_place;
};

} // namespace

void TSyntaxHelpForm::CreateMenuButton()
{
    // The very menu of the right mouse button, so the two never differ.
    MenuButton1 = WindowMenu::MakeButton(this, PopupMenu1);
    auto *placer = new TPlaceOnResize(this, [this] { PlaceMenuButton(); });
    Panel1->installEventFilter(placer);
    ScrollBox1->installEventFilter(placer);
    ScrollBox1->viewport()->installEventFilter(placer);
}

void TSyntaxHelpForm::PlaceMenuButton()
{
    if (!MenuButton1 || !ScrollBox1)
        return;
    const QSize size = MenuButton1->size();
    const int rowEnd = BitBtn4->geometry().right() + 1; // the four buttons end here
    QPoint at;
    if (Panel1->width() - size.width() >= rowEnd) {
        // The right end of the button bar.
        at = Panel1->mapTo(this, QPoint(Panel1->width() - size.width(), 0));
    } else {
        // The bar has no room at this width: the top right corner of the
        // page, beside its scroll bar, so that no button of the bar moves.
        const QWidget *page = ScrollBox1->viewport();
        at = page->mapTo(this, QPoint(page->width() - size.width() - 2, 2));
    }
    MenuButton1->move(at);
    MenuButton1->raise();
}

} // namespace shp
