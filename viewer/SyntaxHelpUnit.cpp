#include "SyntaxHelpUnit.h"

#include "ButtonImages.h"
#include "Cp1252.h"
#include "FindBar.h"
#include "FormLook.h"
#include "PageArea.h"
#include "TopicLookup.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Where the window opens and how large it is. The original frame measured
// 298 x 355 pixels outside; the client area inside such a frame is what
// Qt sets here (the frame itself belongs to the window manager).
constexpr QPoint kPosition(256, 156);
constexpr QSize kClientSize(290, 328);
constexpr int kMinClientWidth = 289;
constexpr int kBarHeight = 25;
constexpr QSize kButtonSize(73, 25);
constexpr int kButtonPitch = 72; // each button overlaps its left neighbour by one pixel

QPushButton *MakeButton(QWidget *bar, int index, const QString &caption, TButtonImage image)
{
    auto *button = new QPushButton(ButtonIcon(image), caption, bar);
    button->setGeometry(QRect(QPoint(index * kButtonPitch, 0), kButtonSize));
    button->setIconSize(QSize(ButtonImageSize, ButtonImageSize));
    // Enter on a focused button presses it.
    button->setAutoDefault(true);
    return button;
}

} // namespace

TSyntaxHelpForm::TSyntaxHelpForm(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Syntaxhilfe"));
    // Closing only hides the viewer, and the program lives as long as its
    // main window, not as long as the viewer is shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(FormLook::FormFont());

    CreateButtonBar();
    CreatePage();
    CreateMenus();
    CreateFindBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(FindBar1);
    layout->addWidget(ScrollBox1, 1);

    setMinimumWidth(kMinClientWidth);
    move(kPosition);
    resize(kClientSize);

    // The window's own key handling comes first for every control in it.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    // The focus starts on the button bar, before the first button.
    Panel1->setFocus(Qt::OtherFocusReason);
}

TSyntaxHelpForm::~TSyntaxHelpForm()
{
    // The find bar's worker reads a copy of Topics; it stops first.
    delete FindBar1;
    FindBar1 = nullptr;
    // The page refers to m_engine and signals this window: it goes first.
    delete ScrollBox1;
    ScrollBox1 = nullptr;
}

void TSyntaxHelpForm::CreateButtonBar()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(kBarHeight);
    BitBtn1 = MakeButton(Panel1, 0, QStringLiteral("&Inhalt"), TButtonImage::Book);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Inhaltsverzeichnis (F1)"));
    BitBtn2 = MakeButton(Panel1, 1, QStringLiteral("&Zur\u00FCck"), TButtonImage::BackArrow);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setEnabled(false);
    BitBtn3 = MakeButton(Panel1, 2, QStringLiteral("&Voriges"), TButtonImage::LeftArrow);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn4 = MakeButton(Panel1, 3, QStringLiteral("&N\u00E4chstes"), TButtonImage::RightArrow);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    // The arrow stands right of the caption.
    BitBtn4->setLayoutDirection(Qt::RightToLeft);

    connect(BitBtn1, &QPushButton::clicked, this, &TSyntaxHelpForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TSyntaxHelpForm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TSyntaxHelpForm::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TSyntaxHelpForm::BitBtn4Click);
}

void TSyntaxHelpForm::CreatePage()
{
    ScrollBox1 = new TPageArea(m_engine, this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    connect(ScrollBox1, &TPageArea::entered, this, &TSyntaxHelpForm::ScrollBox1Enter);
    connect(ScrollBox1, &TPageArea::exited, this, &TSyntaxHelpForm::ScrollBox1Exit);
    connect(ScrollBox1, &TPageArea::tabPressed, this, &TSyntaxHelpForm::ScrollBox1Tab);
    connect(ScrollBox1, &TPageArea::mouseMoved, this, &TSyntaxHelpForm::PaintBox1MouseMove);
    connect(ScrollBox1, &TPageArea::clicked, this, &TSyntaxHelpForm::PaintBox1Click);
}

void TSyntaxHelpForm::CreateMenus()
{
    PopupMenu1 = new QMenu(this);
    Immeroben1 = PopupMenu1->addAction(QStringLiteral("&Immer oben"));
    Immeroben1->setObjectName(QStringLiteral("Immeroben1"));
    Immeroben1->setCheckable(true);
    connect(Immeroben1, &QAction::toggled, this, &TSyntaxHelpForm::SetStayOnTop);

    // "Bildlauf": the scroll keys, wherever the focus is in the window.
    const auto bind = [this](const char *name, Qt::Key key, void (TSyntaxHelpForm::*slot)()) {
        auto *action = new QAction(QString::fromLatin1(name), this);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setAutoRepeat(true);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    Up1 = bind("Up", Qt::Key_Up, &TSyntaxHelpForm::Up1Click);
    Down2 = bind("Down", Qt::Key_Down, &TSyntaxHelpForm::Down2Click);
    PgUp1 = bind("PgUp", Qt::Key_PageUp, &TSyntaxHelpForm::PgUp1Click);
    PgDown1 = bind("PgDown", Qt::Key_PageDown, &TSyntaxHelpForm::PgDown1Click);
    // F1, as the tooltip of "Inhalt" says.
    bind("F1", Qt::Key_F1, &TSyntaxHelpForm::BitBtn1Click)->setAutoRepeat(false);
}

void TSyntaxHelpForm::CreateFindBar()
{
    FindBar1 = new TFindBar(Topics, this);
    FindBar1->setObjectName(QStringLiteral("FindBar1"));
    FindBar1->hide();
    connect(FindBar1, &TFindBar::wordsChanged, this, &TSyntaxHelpForm::FindBar1WordsChange);
    connect(FindBar1, &TFindBar::topicChosen, this, &TSyntaxHelpForm::FindBar1Choose);

    Suchen1 = new QAction(QStringLiteral("Suchen\u2026"), this);
    Suchen1->setObjectName(QStringLiteral("Suchen1"));
    Suchen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    Suchen1->setShortcutContext(Qt::WindowShortcut);
    connect(Suchen1, &QAction::triggered, this, &TSyntaxHelpForm::Suchen1Click);
    addAction(Suchen1);
    PopupMenu1->addAction(Suchen1);

    const auto bind = [this](const QKeySequence &keys, void (TSyntaxHelpForm::*slot)()) {
        auto *action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(false); // while the find bar is open
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    FindClose1 = bind(QKeySequence(Qt::Key_Escape), &TSyntaxHelpForm::FindClose1Click);
    FindNext1 = bind(QKeySequence(Qt::Key_F3), &TSyntaxHelpForm::FindNext1Click);
    FindPrev1 = bind(QKeySequence(Qt::SHIFT | Qt::Key_F3), &TSyntaxHelpForm::FindPrev1Click);
}

// --- showing topics ---------------------------------------------------------

bool TSyntaxHelpForm::HasText(std::string_view name) const
{
    bool found = false;
    PageTextOf(Topics, name, &found);
    return found;
}

void TSyntaxHelpForm::ShowTopic(const std::string &name)
{
    m_engine.TopicText.clear();
    m_engine.FocusedAnchor = -1;
    m_hitIndex = -1;
    ScrollBox1->SetScrollPos(0);

    bool found = false;
    m_engine.TopicText = PageTextOf(Topics, name, &found);
    if (found) {
        m_history.Append(Cp1252::ToUpperAscii(name));
        BitBtn2->setEnabled(m_history.Count() >= 2);
    }
    ScrollBox1->PaintNow();
}

void TSyntaxHelpForm::BitBtn1Click()
{
    ShowTopic("CONTENTS");
}

void TSyntaxHelpForm::BitBtn2Click()
{
    // Fewer than two entries: nothing to go back to, and the history stays.
    if (m_history.Count() < 2) {
        BitBtn2->setEnabled(false);
        return;
    }
    m_history.DropLast(); // the topic on display
    const std::string target = m_history.Last();
    m_history.DropLast(); // ShowTopic appends it again when it is found
    ShowTopic(target);
    BitBtn2->setEnabled(m_history.Count() >= 2);
}

void TSyntaxHelpForm::BitBtn3Click()
{
    StepTopic(-1);
}

void TSyntaxHelpForm::BitBtn4Click()
{
    StepTopic(+1);
}

void TSyntaxHelpForm::StepTopic(int direction)
{
    const int count = Topics.LineCount();
    if (m_history.Empty() || count == 0)
        return;
    const int found = Topics.FindName(m_history.Last());
    // Not found: both directions start from the first line.
    int line = found < 0 ? 0 : ((found + direction) % count + count) % count;
    // Pass over lines that would show nothing; after a full round, show the
    // first candidate's not-found page. Runs of lines with one name (blank
    // lines all have the empty name) are looked up once, not once a line.
    std::string_view lastName;
    bool lastHasText = false;
    bool looked = false;
    for (int tries = 0; tries < count; ++tries) {
        const int candidate = ((line + tries * direction) % count + count) % count;
        const std::string_view name = Topics.NameAt(candidate);
        if (!looked || name != lastName) {
            lastName = name;
            lastHasText = HasText(name);
            looked = true;
        }
        if (lastHasText) {
            line = candidate;
            break;
        }
    }
    ShowTopic(std::string(Topics.NameAt(line)));
}

// --- finding ----------------------------------------------------------------

void TSyntaxHelpForm::Suchen1Click()
{
    const bool wasOpen = FindBar1->isVisible();
    FindBar1->Open();
    FindClose1->setEnabled(true);
    FindNext1->setEnabled(true);
    FindPrev1->setEnabled(true);
    if (!wasOpen)
        FindBar1WordsChange(); // the words still in the line are marked again
}

void TSyntaxHelpForm::FindClose1Click()
{
    if (!FindBar1->isVisible())
        return;
    const bool hadFocus = FindBar1->isAncestorOf(focusWidget());
    FindBar1->hide();
    FindClose1->setEnabled(false);
    FindNext1->setEnabled(false);
    FindPrev1->setEnabled(false);
    if (hadFocus)
        Panel1->setFocus(Qt::OtherFocusReason);
    m_engine.MarkedWords.clear();
    m_hitIndex = -1;
    ScrollBox1->PaintNow();
}

void TSyntaxHelpForm::FindBar1WordsChange()
{
    m_engine.MarkedWords = FindBar1->Words();
    m_hitIndex = -1;
    ScrollBox1->PaintNow();
}

void TSyntaxHelpForm::FindBar1Choose(int row)
{
    ShowResult(row, 0);
}

void TSyntaxHelpForm::ShowResult(int row, int hit)
{
    const auto &results = FindBar1->Results();
    if (row < 0 || row >= static_cast<int>(results.size()))
        return;
    FindBar1->SetCurrentRow(row);
    ShowTopic(results[static_cast<std::size_t>(row)].Name);
    const int hits = static_cast<int>(m_engine.Hits.size());
    if (hits > 0)
        GoToHit(hit < 0 ? hits - 1 : std::min(hit, hits - 1));
}

void TSyntaxHelpForm::GoToHit(int i)
{
    if (i < 0 || i >= static_cast<int>(m_engine.Hits.size()))
        return;
    m_hitIndex = i;
    const TRect &r = m_engine.Hits[static_cast<std::size_t>(i)];
    const TCoord top = ScrollBox1->ScrollPos();
    const TCoord visible = ScrollBox1->VisibleHeight();
    if (r.Top < top || r.Bottom > top + visible)
        ScrollBox1->SetScrollPos(r.Top - visible / 3);
}

void TSyntaxHelpForm::FindNext1Click()
{
    if (m_hitIndex + 1 < static_cast<int>(m_engine.Hits.size()))
        GoToHit(m_hitIndex + 1);
    else
        ShowResult(FindBar1->CurrentRow() + 1, 0);
}

void TSyntaxHelpForm::FindPrev1Click()
{
    if (m_hitIndex > 0)
        GoToHit(m_hitIndex - 1);
    else
        ShowResult(FindBar1->CurrentRow() - 1, -1);
}

// --- stay on top ------------------------------------------------------------

void TSyntaxHelpForm::Immeroben1Click()
{
    Immeroben1->toggle();
}

void TSyntaxHelpForm::SetStayOnTop(bool on)
{
    // Changing the flag recreates the native window, which hides it.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible)
        show();
}

void TSyntaxHelpForm::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->exec(event->globalPos());
}

// --- scrolling --------------------------------------------------------------

void TSyntaxHelpForm::Up1Click()
{
    const TCoord p = ScrollBox1->ScrollPos();
    const TCoord s = TPageArea::ScrollStep;
    ScrollBox1->SetScrollPos(p < s ? 0 : p - s);
}

void TSyntaxHelpForm::Down2Click()
{
    const TCoord p = ScrollBox1->ScrollPos();
    const TCoord r = ScrollBox1->ScrollRange();
    const TCoord s = TPageArea::ScrollStep;
    ScrollBox1->SetScrollPos(r - s < p ? r : p + s);
}

void TSyntaxHelpForm::PgUp1Click()
{
    const TCoord p = ScrollBox1->ScrollPos();
    const TCoord h = ScrollBox1->VisibleHeight();
    ScrollBox1->SetScrollPos(p < h ? 0 : p - h);
}

void TSyntaxHelpForm::PgDown1Click()
{
    const TCoord p = ScrollBox1->ScrollPos();
    const TCoord r = ScrollBox1->ScrollRange();
    const TCoord h = ScrollBox1->VisibleHeight();
    ScrollBox1->SetScrollPos(r - h < p ? r : p + h);
}

// --- links: mouse and keyboard ----------------------------------------------

void TSyntaxHelpForm::SetMark(int index)
{
    if (index == m_engine.FocusedAnchor)
        return;
    m_engine.FocusedAnchor = index;
    // Painting draws the frame of the marked link.
    ScrollBox1->viewport()->update();
}

void TSyntaxHelpForm::FollowMark()
{
    const int i = m_engine.FocusedAnchor;
    if (i < 0 || i >= static_cast<int>(m_engine.Anchors.size()))
        return;
    const std::string target = m_engine.Anchors[static_cast<size_t>(i)].Target;
    ShowTopic(target);
}

void TSyntaxHelpForm::PaintBox1MouseMove(TCoord x, TCoord y)
{
    const int i = m_engine.AnchorAt(x, y);
    SetMark(i);
    if (i >= 0)
        ScrollBox1->viewport()->setCursor(Qt::PointingHandCursor);
    else
        ScrollBox1->viewport()->setCursor(Qt::ArrowCursor);
}

void TSyntaxHelpForm::PaintBox1Click(TCoord x, TCoord y)
{
    // The click follows the link under the pointer, not whatever is marked.
    PaintBox1MouseMove(x, y);
    FollowMark();
}

void TSyntaxHelpForm::ScrollBox1Enter()
{
    FocusNextLink();
}

void TSyntaxHelpForm::ScrollBox1Exit()
{
    SetMark(-1);
}

void TSyntaxHelpForm::ScrollBox1Tab(bool forward)
{
    if (forward)
        FocusNextLink();
    else
        FocusPrevLink();
}

void TSyntaxHelpForm::FocusNextLink()
{
    const int next = m_engine.FocusedAnchor + 1;
    if (next >= static_cast<int>(m_engine.Anchors.size())) {
        SetMark(-1);
        BitBtn1->setFocus(Qt::TabFocusReason);
    } else {
        SetMark(next);
    }
}

void TSyntaxHelpForm::FocusPrevLink()
{
    const int prev = m_engine.FocusedAnchor - 1;
    if (prev < 0) {
        SetMark(-1);
        BitBtn4->setFocus(Qt::BacktabFocusReason);
    } else {
        SetMark(prev);
    }
}

bool TSyntaxHelpForm::FormKeyPress(char key)
{
    bool used = false;
    if ((key == ' ' || key == '\r') && m_engine.FocusedAnchor >= 0) {
        FollowMark();
        used = true;
    }
    switch (key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key) {
    case 'I':
        BitBtn1Click();
        return true;
    case 'Z':
        BitBtn2Click();
        return true;
    case 'V':
        BitBtn3Click();
        return true;
    case 'N':
        BitBtn4Click();
        return true;
    default:
        return used;
    }
}

bool TSyntaxHelpForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Only the press as it reaches the focused control, not again as it
    // travels up to the parents.
    QWidget *focused = focusWidget() ? focusWidget() : this;
    if (watched != focused)
        return false;
    // Letters, Space and Enter belong to the find bar while it has the focus.
    if (FindBar1 && FindBar1->isAncestorOf(focused))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    char c = 0;
    if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return
        || key->key() == Qt::Key_Enter) {
        if ((mods & ~Qt::ShiftModifier) == Qt::NoModifier)
            c = key->key() == Qt::Key_Space ? ' ' : '\r';
    } else if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) {
        // Alt + letter reaches here only when the button's mnemonic did not
        // take it (the button is disabled).
        if ((mods & ~(Qt::ShiftModifier | Qt::AltModifier)) == Qt::NoModifier)
            c = static_cast<char>('A' + (key->key() - Qt::Key_A));
    }
    return c != 0 && FormKeyPress(c);
}
