#include "MarquillProgram.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace shp;

namespace marquill {

TMarquillProgram::TMarquillProgram()
    : HelpEditForm(Form1, &Form1)
    , TabAssi(&HelpEditForm)
{
    Form1.Connect(&HelpEditForm, &SyntaxHelpForm);
    HelpEditForm.Connect(&TabAssi, &SyntaxHelpForm);
    // The viewer has no parent; it must not keep the program alive.
    SyntaxHelpForm.setAttribute(Qt::WA_QuitOnClose, false);
    QObject::connect(&Form1, &TForm1::Closed, QCoreApplication::instance(), &QCoreApplication::quit,
        Qt::QueuedConnection);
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
