#pragma once

#include "HelpEngine.h"
#include "TopicHistory.h"
#include "TopicTable.h"
#include "ViewerSettings.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QPrinter;
class QPushButton;
class QToolButton;
namespace shp {

class TFindBar;
class TPageArea;

// The help viewer window "Syntaxhilfe": shows one topic of its own topic
// table at a time as a painted page, follows links by mouse and keyboard,
// keeps the history of shown topics and steps through the topics in table
// order. Closing the window only hides it; it keeps all its state, and it
// does not end the program (Qt::WA_QuitOnClose is off; a program whose only
// window it is turns that on).
//
// Preview: Topics.CopyFrom(table); show(); raise(); activateWindow();
// ShowTopic(name).
class TSyntaxHelpForm : public QWidget
{
    Q_OBJECT

public:
    // FormCreate: the controls, an empty Topics, an empty history, Back
    // disabled, the page state at its defaults. Files (the PDF export) are
    // written through env, which must outlive the window.
    explicit TSyntaxHelpForm(Env &env, QWidget *parent = nullptr);
    ~TSyntaxHelpForm() override;
    TSyntaxHelpForm(const TSyntaxHelpForm &) = delete;
    TSyntaxHelpForm &operator=(const TSyntaxHelpForm &) = delete;

    TopicTable Topics; // the viewer's own copy of the topic table; replaced by each preview
    // The help file Topics came from (local path; empty: none known). With
    // one, the PDF export writes the whole help as a manual and proposes
    // NAME.pdf beside it; without, the topic on display in the home folder.
    std::string HelpFile;

    // Shows the topic of that name (Windows-1252 bytes; looked up with a to
    // z upper-cased and letter case ignored, one pair of enclosing double
    // quotes stripped from its text) or, when it has no text, the not-found
    // page. A shown topic is appended to the history; the not-found page
    // leaves the history as it was, and Back enabled while the history
    // holds a topic to return to. Always scrolls to the top, clears the
    // marked link and paints at once.
    void ShowTopic(const std::string &name);

    // Shows markup that is not looked up in Topics (the topic editor's text
    // while it is written), painted at once. History, Back and Topics stay
    // as they are; the marked link is cleared. keepScroll: the page stays
    // scrolled where it was (as far as the new page reaches); otherwise it
    // shows from the top.
    void ShowText(std::string markup, bool keepScroll);

    // The names of the shown topics, oldest first; the last is on display.
    const std::vector<std::string> &History() const { return m_history.Entries(); }
    // The topics Back has left, the next one for Forward last. Showing any
    // topic other than by Back or Forward empties it.
    const std::vector<std::string> &ForwardList() const { return m_forward; }
    // How many topics the history list of the context menu offers.
    static constexpr std::size_t RecentCount = 20;

    // The zoom of the page in percent (PageZoom.h); SetZoom clamps.
    int Zoom() const;
    void SetZoom(int percent);

    // The dark page: a dark background with every colour of the page
    // mapped to a readable counterpart (PageColors.h). On at the start when
    // the desktop's palette is dark.
    bool DarkPage() const;
    void SetDarkPage(bool on);

    // Remembers the window between runs in the settings file at path:
    // takes size, position (moved onto a screen when it would lie off
    // them), zoom, dark page and "Immer oben" from it now, and writes them
    // back whenever the window is hidden or destroyed. Without a call the
    // window reads and writes no settings. A file that cannot be read or
    // written leaves the defaults and is not reported.
    void UseSettingsFile(const QString &path);
    // What the window would write to its settings file now. Its position
    // only when the reader chose it (PlaceChosen).
    TViewerSettings CurrentSettings() const;

    // Whether the reader chose where the window stands: it came from the
    // settings file, or it is no longer where the program put it.
    bool PlaceChosen() const;
    // Unless the reader chose the window's place, puts it beside window
    // (right of it if its screen has room, else left; PlaceBeside in
    // ViewerSettings.h), never over it where the screen has room.
    void PlaceBeside(const QWidget &window);
    // Writes the settings file now (when there is one); false when it failed.
    bool SaveSettings() const;

    // The page state (TopicText, Anchors, FocusedAnchor, colours).
    THelpEngine &Engine() { return m_engine; }
    const THelpEngine &Engine() const { return m_engine; }

    // The controls, for the program's tests.
    TPageArea *PageArea() const { return ScrollBox1; }
    QPushButton *ContentsButton() const { return BitBtn1; }
    QPushButton *BackButton() const { return BitBtn2; }
    QPushButton *PreviousButton() const { return BitBtn3; }
    QPushButton *NextButton() const { return BitBtn4; }
    QAction *StayOnTopItem() const { return Immeroben1; }
    QAction *ForwardItem() const { return Vorwaerts1; }
    QMenu *HistoryMenu() const { return Verlauf1; }
    QAction *ZoomInItem() const { return Vergroessern1; }
    QAction *ZoomOutItem() const { return Verkleinern1; }
    QAction *ZoomResetItem() const { return Originalgroesse1; }
    QAction *DarkPageItem() const { return DunkleSeite1; }
    QMenu *ContextMenu() const { return PopupMenu1; }
    // "☰" at the right end of the button bar, or, while the bar has no room
    // beside the four buttons, at the top right of the page: opens
    // ContextMenu().
    QToolButton *MenuButton() const { return MenuButton1; }
    TFindBar *FindBar() const { return FindBar1; }
    QAction *FindItem() const { return Suchen1; }
    // Index into Engine().Page().Hits of the hit F3 last went to; -1 for none. It
    // is drawn in the desktop's highlight colour, the other hits in the
    // page's mark colour.
    int CurrentHit() const { return m_engine.CurrentHit(); }
    QAction *PrintItem() const { return Drucken1; }
    QAction *PdfExportItem() const { return AlsPDF1; }

    // The dialogs the window asks through, one struct so that tests can
    // answer them; RealDialogs() are Qt's, the default.
    struct TDialogs
    {
        // The PDF file to write, suggested first; empty when cancelled.
        std::function<QString(QWidget *parent, const QString &suggested)> AskPdfPath;
        // The print dialog for printer; false when cancelled.
        std::function<bool(QWidget *parent, QPrinter &printer)> AskPrint;
        // The standard error box.
        std::function<void(QWidget *parent, const QString &message)> ShowError;
    };
    static TDialogs RealDialogs();
    void SetDialogs(TDialogs dialogs) { m_dialogs = std::move(dialogs); }

    // Prints the topic on display on printer, cut into pages between lines
    // (see PrintTopic); returns the number of pages, 0 when it cannot print.
    int PrintPage(QPrinter &printer);
    // Writes the topic on display as a PDF (A4) to path, replacing a file
    // there only when complete. Throws UserError.
    void ExportPdf(const std::string &path);

private slots:
    void BitBtn1Click(); // Contents: the topic "CONTENTS"
    void BitBtn2Click(); // Back: the topic shown before the one on display
    void BitBtn3Click(); // Previous: the line before the topic on display, wrapping
    void BitBtn4Click(); // Next: the line after the topic on display, wrapping
    void Vorwaerts1Click(); // Forward: the topic Back left last
    void Vergroessern1Click(); // zoom one step up (Ctrl+Plus)
    void Verkleinern1Click(); // zoom one step down (Ctrl+Minus)
    void Originalgroesse1Click(); // zoom 100 % (Ctrl+0)
    void Immeroben1Click(); // toggles "Immer oben"
    void Up1Click(); // scrolls up one step
    void Down2Click(); // scrolls down one step
    void PgUp1Click(); // scrolls up one visible height
    void PgDown1Click(); // scrolls down one visible height
    void Suchen1Click(); // opens the find bar (Ctrl+F), its line focused
    void FindClose1Click(); // closes the find bar (Escape); the page marks nothing
    // F3: the next hit on the page, then the next result's topic; from the
    // last hit of the last result on to the first ("Vom Anfang fortgesetzt").
    void FindNext1Click();
    // Shift+F3: the previous hit, then the previous result's topic; from the
    // first hit of the first result on to the last ("Vom Ende fortgesetzt").
    void FindPrev1Click();
    void Drucken1Click(); // "Drucken…" (Ctrl+P): the print dialog, then the topic on display
    void AlsPDF1Click(); // "Als PDF exportieren…": asks for a file, then ExportPdf

    void ScrollBox1Enter();
    void ScrollBox1Exit();
    void PaintBox1MouseMove(TCoord x, TCoord y);
    void PaintBox1Click(TCoord x, TCoord y);
    void ScrollBox1Tab(bool forward);
    void ScrollBox1LinkPress(int index); // assistive technology pressed a link: followed
    void ScrollBox1LinkFocus(int index); // assistive technology focused a link: marked
    void SetStayOnTop(bool on);
    void FindBar1WordsChange();
    void FindBar1Choose(int row);
    void Verlauf1Popup(); // fills the history list as it opens
    void ScrollBox1ZoomStep(int direction); // Ctrl+wheel
    void DunkleSeite1Click(bool checked); // the reader's choice of the dark page

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void CreateButtonBar();
    void CreatePage();
    void CreateMenus();
    void CreateFindBar();
    // Shows result row of the find bar through ShowTopic; then hit `hit` of
    // its page (-1: the last), if it has hits.
    void ShowResult(int row, int hit);
    // Scrolls hit i of the page into view and makes it the current hit.
    void GoToHit(int i);
    // Says in the find bar where the reader is: the current hit of the
    // page's hits, the topic's place in the result list, a wrap.
    void UpdateFindPlace();
    // F3 past the end (or Shift+F3 past the start) of the results: result
    // row at its first hit (row 0) or its last, or round the hits of the
    // topic on display when it is that row; note says so in the bar.
    void WrapToResult(int row, const QString &note);
    // Whether the topic on display is result row of the find bar.
    bool ShowsResult(int row) const;
    void CreateContextMenu();
    void CreateMenuButton();
    void PlaceMenuButton(); // after every change of the bar's or the page's size

    // ShowTopic without touching the forward list; returns whether the
    // topic was found (and so recorded in the history).
    bool DisplayTopic(const std::string &name);
    void UpdateForwardItem();
    // Back is enabled while it has a topic to show: one entry before the
    // one on display, or, on the not-found page, any entry.
    void UpdateBackButton();
    void ApplySettings(const TViewerSettings &settings);
    static bool DesktopIsDark();
    // The mouse's back and forward buttons, anywhere in the window.
    bool MouseButtonPress(Qt::MouseButton button);

    // Character keys of the window, before the focused control. Space and
    // CR follow the marked link; I, Z, V, N (either case) run the button
    // commands. Returns whether the key was used.
    bool FormKeyPress(char key);
    void FocusNextLink();
    void FocusPrevLink();
    void SetMark(int index);
    void FollowMark();
    // Previous (-1) or Next (+1), passing lines that would show nothing.
    void StepTopic(int direction);
    // Whether ShowTopic would show the name's own text (not the not-found page).
    bool HasText(std::string_view name) const;

    // Controls.
    QWidget *Panel1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    TPageArea *ScrollBox1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QToolButton *MenuButton1 = nullptr; // "☰": PopupMenu1
    QAction *Immeroben1 = nullptr;
    QAction *Drucken1 = nullptr;
    QAction *AlsPDF1 = nullptr;
    QAction *Vorwaerts1 = nullptr;
    QMenu *Verlauf1 = nullptr;
    QAction *Zurueck1 = nullptr; // Alt+Left: Back
    QAction *Vergroessern1 = nullptr;
    QAction *Verkleinern1 = nullptr;
    QAction *Originalgroesse1 = nullptr;
    QAction *DunkleSeite1 = nullptr;
    QAction *Up1 = nullptr;
    QAction *Down2 = nullptr;
    QAction *PgUp1 = nullptr;
    QAction *PgDown1 = nullptr;
    TFindBar *FindBar1 = nullptr;
    QAction *Suchen1 = nullptr;
    QAction *FindClose1 = nullptr;
    QAction *FindNext1 = nullptr;
    QAction *FindPrev1 = nullptr;

    // State.
    Env &m_env;
    TDialogs m_dialogs = RealDialogs();
    THelpEngine m_engine; // page state and painting
    TTopicHistory m_history;
    QString m_findNote; // said after the place while it stands ("Vom Anfang fortgesetzt")
    std::string m_findNoteTopic; // the topic and hit the note was said at
    int m_findNoteHit = -1;
    bool m_notFoundShown = false; // the not-found page is on display
    std::vector<std::string> m_forward; // see ForwardList()
    QString m_settingsPath; // empty: no settings file
    bool m_placeChosen = false; // the position came from the settings file
    QPoint m_placedAt; // where the program last put the window
    std::optional<bool> m_darkChoice; // the dark page as chosen, else as the desktop is
};

} // namespace shp
