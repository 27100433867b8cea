#pragma once

#include "InstanceSlot.h"
#include "Marquill1.h"
#include "MarquillMain.h"
#include "SyntaxHelpUnit.h"
#include "TabAssiUnit.h"
#include "ViewerService.h"

#include <memory>
#include <vector>

namespace marquill {

// The four windows of Marquill, each created once, in this order: the topic
// manager (main window), the topic editor, the help viewer, the table
// assistant, and wired to each other. They live until the program ends.
// Needs a QApplication. Every file of the program is reached through env,
// which must outlive it.
class TMarquillProgram
{
public:
    explicit TMarquillProgram(shp::Env &env);
    TMarquillProgram(const TMarquillProgram &) = delete;
    TMarquillProgram &operator=(const TMarquillProgram &) = delete;

    // Shows the main window, offers the recovery files left behind, then
    // loads helpFile when one is given (a file that cannot be loaded shows
    // the error box and leaves the manager empty). Closing the main window
    // ends the event loop, also while the viewer is open.
    void Start(const QString &helpFile = QString());

    TForm1 Form1;
    THelpEditForm HelpEditForm;
    shp::TSyntaxHelpForm SyntaxHelpForm;
    TTabAssi TabAssi;

    // This Marquill among the running ones: a second one opens its manager,
    // topic editor and table assistant 32 pixels right of and below the
    // first one's (a third 64, and so on), so that it does not hide them.
    TInstanceSlot InstanceSlot;

    // The viewers on the session bus: the preview for the file the manager
    // has loaded (showing the manager's topics, saved or not), and a window
    // of its own for any other help file asked for. Registered by the
    // program's start (main), not by tests.
    shp::TViewerService ViewerService;

private:
    std::vector<std::unique_ptr<shp::TSyntaxHelpForm>> m_otherViewers;
};

} // namespace marquill
