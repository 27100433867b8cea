#include "MarquillProgram.h"

#include "QtText.h"
#include "TopicTable.h"
#include "ViewerSettings.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace shp;

namespace marquill {

TMarquillProgram::TMarquillProgram(Env &env)
    : Form1(env)
    , HelpEditForm(Form1, &Form1)
    , SyntaxHelpForm(env)
    , TabAssi(&HelpEditForm)
    , ViewerService(env, [this, &env](const std::string &path) {
        TopicTable topics = LoadHelpFile(path, env);
        auto viewer = std::make_unique<TSyntaxHelpForm>(env);
        viewer->setAttribute(Qt::WA_QuitOnClose, false);
        viewer->Topics = std::move(topics);
        viewer->UseSettingsFile(DefaultViewerSettingsPath(env));
        m_otherViewers.push_back(std::move(viewer));
        return m_otherViewers.back().get();
    })
{
    Form1.Connect(&HelpEditForm, &SyntaxHelpForm);
    HelpEditForm.Connect(&TabAssi, &SyntaxHelpForm);
    // The viewer has no parent; it must not keep the program alive.
    SyntaxHelpForm.setAttribute(Qt::WA_QuitOnClose, false);
    QObject::connect(&Form1, &TForm1::Closed, QCoreApplication::instance(), &QCoreApplication::quit,
        Qt::QueuedConnection);
    ViewerService.AddViewer(
        &SyntaxHelpForm,
        [this] {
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

} // namespace marquill
