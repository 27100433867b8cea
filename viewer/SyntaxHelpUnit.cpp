#include "SyntaxHelpUnit.h"

#include "ButtonImages.h"
#include "Cp1252.h"
#include "FindBar.h"
#include "FormLook.h"
#include "PageArea.h"
#include "PageColors.h"
#include "PageZoom.h"
#include "QtText.h"
#include "ScreenFit.h"
#include "TopicLookup.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace shp {

namespace {

// Where the window opens and how large it is: a frame of 298 x 355 pixels
// outside, of which Qt sets the client area here (the frame itself belongs
// to the window manager).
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

// "Syntaxhilfe", or "Syntaxhilfe - KIWI8.SHP" for the help file shown.
void ShowHelpFileInCaption(QWidget &window, const std::string &helpFile)
{
    const QString caption = QStringLiteral("Syntaxhilfe");
    window.setWindowTitle(helpFile.empty() ? caption
                                           : caption + QStringLiteral(" - ")
                + QFileInfo(QFile::decodeName(QByteArray::fromStdString(helpFile))).fileName());
}

} // namespace

TSyntaxHelpForm::TSyntaxHelpForm(Env &env, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_env(env)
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
    CreateMenuButton();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(FindBar1);
    layout->addWidget(ScrollBox1, 1);

    setMinimumWidth(kMinClientWidth);
    move(kPosition);
    m_placedAt = pos();
    resize(kClientSize);

    // The window's own key handling comes first for every control in it.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    SetDarkPage(DesktopIsDark());

    // The focus starts on the button bar, before the first button.
    Panel1->setFocus(Qt::OtherFocusReason);
}

TSyntaxHelpForm::~TSyntaxHelpForm()
{
    if (isVisible())
        SaveSettings();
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
    connect(ScrollBox1, &TPageArea::zoomStepped, this, &TSyntaxHelpForm::ScrollBox1ZoomStep);
    connect(ScrollBox1, &TPageArea::linkPressed, this, &TSyntaxHelpForm::ScrollBox1LinkPress);
    connect(
        ScrollBox1, &TPageArea::linkFocusRequested, this, &TSyntaxHelpForm::ScrollBox1LinkFocus);
}

void TSyntaxHelpForm::CreateMenus()
{
    CreateContextMenu();

    // Alt+Left goes back like "Zurück"; the button's own Z stays as it is.
    Zurueck1 = new QAction(QStringLiteral("Zur\u00FCck"), this);
    Zurueck1->setObjectName(QStringLiteral("Zurueck1"));
    Zurueck1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    Zurueck1->setShortcutContext(Qt::WindowShortcut);
    connect(Zurueck1, &QAction::triggered, this, &TSyntaxHelpForm::BitBtn2Click);
    addAction(Zurueck1);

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
    connect(FindBar1, &TFindBar::searchEnded, this, &TSyntaxHelpForm::UpdateFindPlace);
    const QColor highlight = palette().color(QPalette::Highlight);
    m_engine.SetCurrentHitColor(static_cast<TColor>(highlight.rgb() & 0xFFFFFF));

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

// The context menu, in groups: going about the topics, then the window.
// Its keyed entries are also the window's own actions, so that their keys
// work while the menu is closed.
void TSyntaxHelpForm::CreateContextMenu()
{
    PopupMenu1 = new QMenu(this);

    // Topics.
    Vorwaerts1 = PopupMenu1->addAction(QStringLiteral("&Vorw\u00E4rts"));
    Vorwaerts1->setObjectName(QStringLiteral("Vorwaerts1"));
    Vorwaerts1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    Vorwaerts1->setShortcutContext(Qt::WindowShortcut);
    connect(Vorwaerts1, &QAction::triggered, this, &TSyntaxHelpForm::Vorwaerts1Click);
    addAction(Vorwaerts1);
    UpdateForwardItem();
    Verlauf1 = PopupMenu1->addMenu(QStringLiteral("Ver&lauf"));
    Verlauf1->setObjectName(QStringLiteral("Verlauf1"));
    connect(Verlauf1, &QMenu::aboutToShow, this, &TSyntaxHelpForm::Verlauf1Popup);

    // The page.
    PopupMenu1->addSeparator();
    const auto keyed = [this](const QString &caption, const char *name,
                           const QList<QKeySequence> &keys, void (TSyntaxHelpForm::*slot)()) {
        QAction *item = PopupMenu1->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        item->setShortcuts(keys);
        item->setShortcutContext(Qt::WindowShortcut);
        connect(item, &QAction::triggered, this, slot);
        addAction(item);
        return item;
    };
    // Ctrl+= is Ctrl+Plus on keyboards where Plus needs Shift.
    Vergroessern1 = keyed(QStringLiteral("Ver&gr\u00F6\u00DFern"), "Vergroessern1",
        { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) },
        &TSyntaxHelpForm::Vergroessern1Click);
    Verkleinern1 = keyed(QStringLiteral("Ver&kleinern"), "Verkleinern1",
        { QKeySequence(Qt::CTRL | Qt::Key_Minus) }, &TSyntaxHelpForm::Verkleinern1Click);
    Originalgroesse1 = keyed(QStringLiteral("&Originalgr\u00F6\u00DFe"), "Originalgroesse1",
        { QKeySequence(Qt::CTRL | Qt::Key_0) }, &TSyntaxHelpForm::Originalgroesse1Click);
    DunkleSeite1 = PopupMenu1->addAction(QStringLiteral("&Dunkle Seite"));
    DunkleSeite1->setObjectName(QStringLiteral("DunkleSeite1"));
    DunkleSeite1->setCheckable(true);
    connect(DunkleSeite1, &QAction::triggered, this, &TSyntaxHelpForm::DunkleSeite1Click);

    // The window.
    PopupMenu1->addSeparator();
    Immeroben1 = PopupMenu1->addAction(QStringLiteral("&Immer oben"));
    Immeroben1->setObjectName(QStringLiteral("Immeroben1"));
    Immeroben1->setCheckable(true);
    connect(Immeroben1, &QAction::toggled, this, &TSyntaxHelpForm::SetStayOnTop);

    // Paper and PDF.
    PopupMenu1->addSeparator();
    Drucken1 = PopupMenu1->addAction(QStringLiteral("&Drucken…"));
    Drucken1->setObjectName(QStringLiteral("Drucken1"));
    Drucken1->setShortcut(QKeySequence::Print);
    Drucken1->setShortcutContext(Qt::WindowShortcut);
    addAction(Drucken1); // Ctrl+P without opening the menu
    connect(Drucken1, &QAction::triggered, this, &TSyntaxHelpForm::Drucken1Click);
    AlsPDF1 = PopupMenu1->addAction(QStringLiteral("Als &PDF exportieren…"));
    AlsPDF1->setObjectName(QStringLiteral("AlsPDF1"));
    connect(AlsPDF1, &QAction::triggered, this, &TSyntaxHelpForm::AlsPDF1Click);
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
    // Any topic shown other than by Back and Forward ends the way forward.
    if (DisplayTopic(name) && !m_forward.empty()) {
        m_forward.clear();
        UpdateForwardItem();
    }
}

bool TSyntaxHelpForm::DisplayTopic(const std::string &name)
{
    m_engine.SetTopicText({});
    m_engine.SetFocusedAnchor(-1);
    m_engine.SetCurrentHit(-1);
    ScrollBox1->SetScrollPos(0);

    ShowHelpFileInCaption(*this, HelpFile);
    bool found = false;
    m_engine.SetTopicText(PageTextOf(Topics, name, &found));
    m_notFoundShown = !found;
    if (found)
        m_history.Append(Cp1252::ToUpperAscii(name));
    UpdateBackButton();
    ScrollBox1->PaintNow();
    ScrollBox1->setAccessibleName(FromCp1252(Cp1252::ToUpperAscii(name)));
    ScrollBox1->AnnounceNewText();
    UpdateFindPlace();
    return found;
}

void TSyntaxHelpForm::ShowText(std::string markup, bool keepScroll)
{
    m_engine.SetTopicText(std::move(markup));
    m_notFoundShown = false;
    m_engine.SetFocusedAnchor(-1);
    if (!keepScroll)
        ScrollBox1->SetScrollPos(0);
    ScrollBox1->PaintNow();
    ScrollBox1->AnnounceNewText();
}

void TSyntaxHelpForm::BitBtn1Click()
{
    ShowTopic("CONTENTS");
}

void TSyntaxHelpForm::BitBtn2Click()
{
    // From the not-found page Back returns to the newest entry: the topic
    // the reader came from, not on display.
    if (m_notFoundShown && !m_history.Empty()) {
        const std::string target = m_history.Last();
        m_history.DropLast(); // DisplayTopic appends it again when it is found
        DisplayTopic(target);
        UpdateBackButton();
        return;
    }
    // Fewer than two entries: nothing to go back to, and the history stays.
    if (m_history.Count() < 2) {
        BitBtn2->setEnabled(false);
        return;
    }
    m_forward.push_back(m_history.Last()); // the topic on display, for Forward
    m_history.DropLast();
    const std::string target = m_history.Last();
    m_history.DropLast(); // DisplayTopic appends it again when it is found
    DisplayTopic(target);
    UpdateBackButton();
    UpdateForwardItem();
}

void TSyntaxHelpForm::UpdateBackButton()
{
    BitBtn2->setEnabled(m_history.Count() >= (m_notFoundShown ? 1u : 2u));
}

void TSyntaxHelpForm::Vorwaerts1Click()
{
    if (m_forward.empty())
        return;
    const std::string target = m_forward.back();
    m_forward.pop_back();
    DisplayTopic(target);
    UpdateForwardItem();
}

void TSyntaxHelpForm::UpdateForwardItem()
{
    Vorwaerts1->setEnabled(!m_forward.empty());
}

void TSyntaxHelpForm::Verlauf1Popup()
{
    Verlauf1->clear();
    const std::vector<std::string> recent = m_history.Recent(RecentCount);
    for (std::size_t i = 0; i < recent.size(); ++i) {
        // Long names are cut for the menu; "&" is shown, not a mnemonic.
        QString caption = FromCp1252(recent[i]);
        if (caption.size() > 60)
            caption = caption.left(59) + QChar(0x2026);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *item = Verlauf1->addAction(caption);
        if (i == 0) { // the topic on display
            item->setCheckable(true);
            item->setChecked(true);
        }
        const std::string name = recent[i];
        connect(item, &QAction::triggered, this, [this, name] { ShowTopic(name); });
    }
    if (recent.empty())
        Verlauf1->addAction(QStringLiteral("(leer)"))->setEnabled(false);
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
    m_engine.SetMarkedWords({});
    m_engine.SetCurrentHit(-1);
    ScrollBox1->PaintNow();
}

void TSyntaxHelpForm::FindBar1WordsChange()
{
    m_engine.SetMarkedWords(FindBar1->Words());
    m_engine.SetCurrentHit(-1);
    m_findNote.clear();
    ScrollBox1->PaintNow();
    UpdateFindPlace();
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
    const int hits = static_cast<int>(m_engine.Page().Hits.size());
    if (hits > 0)
        GoToHit(hit < 0 ? hits - 1 : std::min(hit, hits - 1));
}

void TSyntaxHelpForm::GoToHit(int i)
{
    if (i < 0 || i >= static_cast<int>(m_engine.Page().Hits.size()))
        return;
    m_engine.SetCurrentHit(i);
    const TRect &r = m_engine.Page().Hits[static_cast<std::size_t>(i)];
    const TCoord top = ScrollBox1->ScrollPos();
    const TCoord visible = ScrollBox1->VisibleHeight();
    if (r.Top < top || r.Bottom > top + visible)
        ScrollBox1->SetScrollPos(r.Top - visible / 3);
    ScrollBox1->viewport()->update();
    UpdateFindPlace();
}

void TSyntaxHelpForm::FindNext1Click()
{
    m_findNote.clear();
    const int hits = static_cast<int>(m_engine.Page().Hits.size());
    if (m_engine.CurrentHit() + 1 < hits)
        GoToHit(m_engine.CurrentHit() + 1);
    else if (FindBar1->CurrentRow() + 1 < static_cast<int>(FindBar1->Results().size()))
        ShowResult(FindBar1->CurrentRow() + 1, 0);
    else
        WrapToResult(0, QStringLiteral("Vom Anfang fortgesetzt"));
}

void TSyntaxHelpForm::FindPrev1Click()
{
    m_findNote.clear();
    if (m_engine.CurrentHit() > 0)
        GoToHit(m_engine.CurrentHit() - 1);
    else if (FindBar1->CurrentRow() > 0)
        ShowResult(FindBar1->CurrentRow() - 1, -1);
    else
        WrapToResult(static_cast<int>(FindBar1->Results().size()) - 1,
            QStringLiteral("Vom Ende fortgesetzt"));
}

void TSyntaxHelpForm::WrapToResult(int row, const QString &note)
{
    const int hits = static_cast<int>(m_engine.Page().Hits.size());
    const bool first = row == 0; // to the first hit, else to the last
    if (row >= 0 && row < static_cast<int>(FindBar1->Results().size()) && !ShowsResult(row))
        ShowResult(row, first ? 0 : -1);
    else if (hits > 0) // the topic on display: round its hits
        GoToHit(first ? 0 : hits - 1);
    else
        return;
    m_findNote = note;
    m_findNoteTopic = m_history.Empty() ? std::string() : m_history.Last();
    m_findNoteHit = m_engine.CurrentHit();
    UpdateFindPlace();
}

bool TSyntaxHelpForm::ShowsResult(int row) const
{
    const auto &results = FindBar1->Results();
    return row >= 0 && row < static_cast<int>(results.size()) && !m_history.Empty()
        && m_history.Last() == Cp1252::ToUpperAscii(results[static_cast<std::size_t>(row)].Name);
}

void TSyntaxHelpForm::UpdateFindPlace()
{
    if (!FindBar1 || FindBar1->isHidden())
        return;
    QStringList parts;
    const int hits = static_cast<int>(m_engine.Page().Hits.size());
    if (m_engine.CurrentHit() >= 0 && m_engine.CurrentHit() < hits)
        parts << QStringLiteral("Treffer %1 von %2").arg(m_engine.CurrentHit() + 1).arg(hits);
    else if (hits > 0)
        parts << QStringLiteral("%1 Treffer auf der Seite").arg(hits);
    // The topic on display, when it is the chosen result.
    const int row = FindBar1->CurrentRow();
    if (ShowsResult(row))
        parts << QStringLiteral("Thema %1 von %2").arg(row + 1).arg(FindBar1->Results().size());
    // The note stands until the reader goes on to another hit or topic.
    if (m_findNoteHit != m_engine.CurrentHit() || m_history.Empty()
        || m_history.Last() != m_findNoteTopic)
        m_findNote.clear();
    if (!m_findNote.isEmpty())
        parts << m_findNote;
    FindBar1->ShowPlace(parts.join(QStringLiteral(" \u00B7 ")));
}

// --- zoom -------------------------------------------------------------------

int TSyntaxHelpForm::Zoom() const
{
    return ScrollBox1->Zoom();
}

void TSyntaxHelpForm::SetZoom(int percent)
{
    ScrollBox1->SetZoom(percent);
    const int zoom = ScrollBox1->Zoom();
    Vergroessern1->setEnabled(zoom < PageZoom::Max);
    Verkleinern1->setEnabled(zoom > PageZoom::Min);
}

void TSyntaxHelpForm::Vergroessern1Click()
{
    SetZoom(PageZoom::Step(Zoom(), +1));
}

void TSyntaxHelpForm::Verkleinern1Click()
{
    SetZoom(PageZoom::Step(Zoom(), -1));
}

void TSyntaxHelpForm::Originalgroesse1Click()
{
    SetZoom(PageZoom::Normal);
}

void TSyntaxHelpForm::ScrollBox1ZoomStep(int direction)
{
    SetZoom(PageZoom::Step(Zoom(), direction));
}

// --- dark page --------------------------------------------------------------

bool TSyntaxHelpForm::DesktopIsDark()
{
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness()
        < palette.color(QPalette::WindowText).lightness();
}

bool TSyntaxHelpForm::DarkPage() const
{
    return DunkleSeite1->isChecked();
}

void TSyntaxHelpForm::SetDarkPage(bool on)
{
    DunkleSeite1->setChecked(on);
    m_engine.SetColors(on ? DarkPageColors() : LightPageColors());
    ScrollBox1->viewport()->update();
}

void TSyntaxHelpForm::DunkleSeite1Click(bool checked)
{
    m_darkChoice = checked;
    SetDarkPage(checked);
}

// --- settings ---------------------------------------------------------------

void TSyntaxHelpForm::UseSettingsFile(const QString &path)
{
    m_settingsPath = path;
    ApplySettings(LoadViewerSettings(path, m_env));
}

void TSyntaxHelpForm::ApplySettings(const TViewerSettings &settings)
{
    if (settings.Size)
        resize(settings.Size->expandedTo(QSize(kMinClientWidth, kBarHeight)));
    // The frame is not known before the window is shown: its client size stands in.
    QRect placed(pos(), size());
    if (settings.Position) {
        QList<QRect> screens;
        if (QScreen *primary = QGuiApplication::primaryScreen())
            screens.append(primary->availableGeometry());
        for (QScreen *screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        placed = PlaceOnScreens(QRect(*settings.Position, size()), screens);
        m_placeChosen = true;
    }
    // Wholly on the screen it appears on, however large it was remembered.
    QScreen *screen = QGuiApplication::screenAt(QPoint(placed.center().x(), placed.top()));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        placed = FitToScreen(screen->availableGeometry(), placed);
    move(placed.topLeft());
    if (placed.size() != size())
        resize(placed.size());
    if (!m_placeChosen)
        m_placedAt = pos(); // moved by the program, not by the reader
    SetZoom(settings.Zoom);
    m_darkChoice = settings.DarkPage;
    SetDarkPage(settings.DarkPage.value_or(DesktopIsDark()));
    Immeroben1->setChecked(settings.StayOnTop);
}

TViewerSettings TSyntaxHelpForm::CurrentSettings() const
{
    TViewerSettings settings;
    if (PlaceChosen())
        settings.Position = pos();
    settings.Size = size();
    settings.Zoom = Zoom();
    settings.DarkPage = m_darkChoice;
    settings.StayOnTop = Immeroben1->isChecked();
    return settings;
}

bool TSyntaxHelpForm::PlaceChosen() const
{
    return m_placeChosen || pos() != m_placedAt;
}

void TSyntaxHelpForm::PlaceBeside(const QWidget &window)
{
    QScreen *screen = window.screen();
    if (PlaceChosen() || !screen)
        return;
    const QRect windowFrame = window.frameGeometry();
    // Before it is shown the frame is not known: the other window's stands in.
    const QSize margins = windowFrame.size() - window.geometry().size();
    const QSize frame = isVisible() ? frameGeometry().size() : size() + margins;
    const int frameWidth = frame.width() - width();
    const QRect placed = shp::PlaceBeside(
        windowFrame, frame, minimumWidth() + frameWidth, screen->availableGeometry());
    if (placed.width() != frame.width())
        resize(placed.width() - frameWidth, height());
    move(placed.topLeft());
    m_placedAt = pos();
}

bool TSyntaxHelpForm::SaveSettings() const
{
    if (m_settingsPath.isEmpty())
        return true;
    return SaveViewerSettings(m_settingsPath, CurrentSettings(), m_env);
}

void TSyntaxHelpForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden by the reader (closed), not by the window system.
    if (!event->spontaneous())
        SaveSettings();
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
    if (index == m_engine.FocusedAnchor())
        return;
    m_engine.SetFocusedAnchor(index);
    // Painting draws the frame of the marked link.
    ScrollBox1->viewport()->update();
    ScrollBox1->AnnounceMark();
}

void TSyntaxHelpForm::FollowMark()
{
    const int i = m_engine.FocusedAnchor();
    if (i < 0 || i >= static_cast<int>(m_engine.Page().Anchors.size()))
        return;
    const std::string target = m_engine.Page().Anchors[static_cast<size_t>(i)].Target;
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

void TSyntaxHelpForm::ScrollBox1LinkPress(int index)
{
    // As a click on the link: marked, then followed.
    SetMark(index);
    FollowMark();
}

void TSyntaxHelpForm::ScrollBox1LinkFocus(int index)
{
    if (index < 0 || index >= static_cast<int>(m_engine.Page().Anchors.size()))
        return;
    if (!ScrollBox1->hasFocus()) {
        // Entering the page area marks the link after the marked one.
        m_engine.SetFocusedAnchor(index - 1);
        ScrollBox1->setFocus(Qt::TabFocusReason);
    }
    SetMark(index);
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
    const int next = m_engine.FocusedAnchor() + 1;
    if (next >= static_cast<int>(m_engine.Page().Anchors.size())) {
        SetMark(-1);
        BitBtn1->setFocus(Qt::TabFocusReason);
    } else {
        SetMark(next);
    }
}

void TSyntaxHelpForm::FocusPrevLink()
{
    const int prev = m_engine.FocusedAnchor() - 1;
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
    if ((key == ' ' || key == '\r') && m_engine.FocusedAnchor() >= 0) {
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

bool TSyntaxHelpForm::MouseButtonPress(Qt::MouseButton button)
{
    switch (button) {
    case Qt::BackButton:
        BitBtn2Click();
        return true;
    case Qt::ForwardButton:
        Vorwaerts1Click();
        return true;
    default:
        return false;
    }
}

bool TSyntaxHelpForm::eventFilter(QObject *watched, QEvent *event)
{
    // Taken where the press lands first, so that it acts once.
    if (event->type() == QEvent::MouseButtonPress)
        return MouseButtonPress(static_cast<QMouseEvent *>(event)->button())
            || QWidget::eventFilter(watched, event);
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

} // namespace shp
