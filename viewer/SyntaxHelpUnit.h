#pragma once

#include "HelpEngine.h"
#include "TopicHistory.h"
#include "TopicTable.h"

#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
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
    // disabled, the page state at its defaults.
    explicit TSyntaxHelpForm(QWidget *parent = nullptr);
    ~TSyntaxHelpForm() override;
    TSyntaxHelpForm(const TSyntaxHelpForm &) = delete;
    TSyntaxHelpForm &operator=(const TSyntaxHelpForm &) = delete;

    TopicTable Topics; // the viewer's own copy of the topic table; replaced by each preview

    // Shows the topic of that name (Windows-1252 bytes; looked up with a to
    // z upper-cased and letter case ignored, one pair of enclosing double
    // quotes stripped from its text) or, when it has no text, the not-found
    // page. A shown topic is appended to the history; the not-found page
    // leaves history and Back as they were. Always scrolls to the top,
    // clears the marked link and paints at once.
    void ShowTopic(const std::string &name);

    // Shows markup that is not looked up in Topics (the topic editor's text
    // while it is written), painted at once. History, Back and Topics stay
    // as they are; the marked link is cleared. keepScroll: the page stays
    // scrolled where it was (as far as the new page reaches); otherwise it
    // shows from the top.
    void ShowText(std::string markup, bool keepScroll);

    // The names of the shown topics, oldest first; the last is on display.
    const std::vector<std::string> &History() const { return m_history.Entries(); }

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
    QMenu *ContextMenu() const { return PopupMenu1; }

public slots:
    void BitBtn1Click(); // Contents: the topic "CONTENTS"
    void BitBtn2Click(); // Back: the topic shown before the one on display
    void BitBtn3Click(); // Previous: the line before the topic on display, wrapping
    void BitBtn4Click(); // Next: the line after the topic on display, wrapping
    void Immeroben1Click(); // toggles "Immer oben"
    void Up1Click(); // scrolls up one step
    void Down2Click(); // scrolls down one step
    void PgUp1Click(); // scrolls up one visible height
    void PgDown1Click(); // scrolls down one visible height

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void ScrollBox1Enter();
    void ScrollBox1Exit();
    void PaintBox1MouseMove(TCoord x, TCoord y);
    void PaintBox1Click(TCoord x, TCoord y);
    void ScrollBox1Tab(bool forward);
    void SetStayOnTop(bool on);

private:
    void CreateButtonBar();
    void CreatePage();
    void CreateMenus();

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
    QAction *Immeroben1 = nullptr;
    QAction *Up1 = nullptr;
    QAction *Down2 = nullptr;
    QAction *PgUp1 = nullptr;
    QAction *PgDown1 = nullptr;

    // State.
    THelpEngine m_engine; // page state and painting
    TTopicHistory m_history;
};
