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

    // Marquill's own help (F1 in the manager, the topic editor, the table
    // assistant and "Prüfergebnis"; "Tastenkürzel" in the manager's menu):
    // the page of every key, shown in a viewer window of its own ("Marquill-
    // Hilfe", created at the first call, fitted to the screen), so that the
    // preview keeps its topics and history. Returns that window.
    shp::TSyntaxHelpForm *ShowKeysHelp();
    // That window; nullptr before the first call.
    shp::TSyntaxHelpForm *KeysHelpViewer() const { return m_keysViewer.get(); }

private:
    std::vector<std::unique_ptr<shp::TSyntaxHelpForm>> m_otherViewers;
    shp::Env &m_env;
    std::unique_ptr<shp::TSyntaxHelpForm> m_keysViewer;
};

} // namespace marquill
