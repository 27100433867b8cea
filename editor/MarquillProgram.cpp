/*
 * Builds the windows of the editor, wires them to each other and to the viewer service, and starts
 * the main window. The preview is a member, while the viewers for other help files and the page of
 * keys are made on demand. No viewer keeps the program running; its end comes from Closed of the
 * main window.
 */
#include "MarquillProgram.h"

#include "KeysHelp.h"
#include "QtText.h"
#include "ScreenFit.h"
#include "TopicTable.h"
#include "ViewerSettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>

using namespace shp;

namespace marquill {

TMarquillProgram::TMarquillProgram(Env &env)
    : Form1(env)
    , HelpEditForm(Form1, &Form1)
    , SyntaxHelpForm(env)
    , TabAssi(&HelpEditForm)
    , InstanceSlot(ToLocalPath(InstanceFolder()), env)
    , ViewerService(env,
          [this, &env](const std::string &path) {
              // Loaded before the window is made: when the load throws, m_otherViewers stays as it
              // was.
              TopicTable topics = LoadHelpFile(path, env);
              auto viewer = std::make_unique<TSyntaxHelpForm>(env);
              viewer->setAttribute(Qt::WA_QuitOnClose, false);
              viewer->Topics = std::move(topics);
              viewer->HelpFile = path;
              viewer->UseSettingsFile(DefaultViewerSettingsPath(env));
              m_otherViewers.push_back(std::move(viewer));
              // Stays valid when the vector grows, since that moves the unique_ptrs and not the
              // windows they own.
              return m_otherViewers.back().get();
          })
    , m_env(env)
{
    for (QWidget *window : { static_cast<QWidget *>(&Form1), static_cast<QWidget *>(&HelpEditForm),
             static_cast<QWidget *>(&TabAssi) })
        window->move(window->pos() + InstanceSlot.Offset());
    Form1.Connect(&HelpEditForm, &SyntaxHelpForm);
    HelpEditForm.Connect(&TabAssi, &SyntaxHelpForm);
    // The viewer has no parent; it must not keep the program alive.
    SyntaxHelpForm.setAttribute(Qt::WA_QuitOnClose, false);
    // Queued, so that quit runs from the event loop after the code that emitted Closed has
    // returned.
    QObject::connect(&Form1, &TForm1::Closed, QCoreApplication::instance(), &QCoreApplication::quit,
        Qt::QueuedConnection);
    // F1 in every window of the editor; the viewer keeps its own F1 (Contents).
    QObject::connect(&Form1, &TForm1::KeysHelpRequested, [this] { ShowKeysHelp(); });
    HelpEditForm.addAction(Form1.KeysHelpItem());
    TabAssi.addAction(Form1.KeysHelpItem());
    ViewerService.AddViewer(
        &SyntaxHelpForm,
        [this] {
            // Made absolute, so that the answer does not depend on how the path was given; with no
            // help file it stays empty.
            const std::string &path = Form1.HelpFilePath();
            return path.empty() ? path
                                : ToLocalPath(QFileInfo(FromLocalPath(path)).absoluteFilePath());
        },
        [this] { SyntaxHelpForm.Topics.CopyFrom(Form1.Topics()); });
}

void TMarquillProgram::Start(const QString &helpFile)
{
    Form1.show();
    // Restored topics are the window's unsaved changes: the file named at
    // start is not loaded over them (nor asked about).
    if (!Form1.OfferRecoveries() && !helpFile.isEmpty())
        Form1.OpenFile(QFileInfo(helpFile).absoluteFilePath());
}

TSyntaxHelpForm *TMarquillProgram::ShowKeysHelp()
{
    // The page of keys is wide: its tables are not wrapped.
    constexpr QSize kKeysHelpSize(500, 640);
    // Made and placed once; later calls keep the size and position and only go back to the page of
    // keys.
    if (!m_keysViewer) {
        m_keysViewer = std::make_unique<TSyntaxHelpForm>(m_env);
        m_keysViewer->setAttribute(Qt::WA_QuitOnClose, false);
        m_keysViewer->setWindowTitle(QStringLiteral("Marquill-Hilfe"));
        m_keysViewer->Topics = KitHelpTopics();
        const QWidget *asking
            = QApplication::activeWindow() ? QApplication::activeWindow() : &Form1;
        if (const QScreen *screen = asking->screen()) {
            const QRect area = screen->availableGeometry();
            // Centred first, then fitted: an area of 1920 x 1080 at 0,0 puts the top left corner
            // at 710,220 before FitToScreen.
            QRect frame(QPoint(), kKeysHelpSize);
            frame.moveCenter(area.center());
            frame = FitToScreen(area, frame);
            m_keysViewer->move(frame.topLeft());
            m_keysViewer->resize(frame.size());
        }
    }
    m_keysViewer->show();
    m_keysViewer->raise();
    m_keysViewer->activateWindow();
    m_keysViewer->ShowTopic(KeysTopic);
    return m_keysViewer.get();
}

} // namespace marquill
