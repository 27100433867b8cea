// The help viewer's printing and PDF export of the topic on display.
#include "SyntaxHelpUnit.h"

#include "Cp1252.h"
#include "ErrorBoundary.h"
#include "HelpPdf.h"
#include "TopicPrint.h"
#include "UserError.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// The name of the topic on display for titles and file names; the window's
// caption when no topic was found yet.
std::string ShownName(const TSyntaxHelpForm &form)
{
    return form.History().empty() ? std::string("Syntaxhilfe") : form.History().back();
}

} // namespace

int TSyntaxHelpForm::PrintPage(QPrinter &printer)
{
    return PrintTopic(printer, m_engine, m_engine.TopicText);
}

void TSyntaxHelpForm::ExportPdf(const std::string &path)
{
    WriteTopicPdf(ShownName(*this), m_engine.TopicText, path, TSheet::Of(TPaperSize::A4));
}

void TSyntaxHelpForm::Drucken1Click()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(Cp1252::ToUtf8(ShownName(*this))));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (PrintPage(printer) == 0)
        QMessageBox::critical(this, windowTitle(),
            QString::fromStdString(MessageWith(Msg::CannotWriteTo, printer.printerName().toStdString())));
}

void TSyntaxHelpForm::AlsPDF1Click()
{
    const QString suggested = QDir::home().filePath(
        QString::fromStdString(Cp1252::ToUtf8(ShownName(*this))) + QStringLiteral(".pdf"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF exportieren"),
        suggested, QStringLiteral("PDF-Dateien (*.pdf)"));
    if (path.isEmpty())
        return;
    ErrorBoundary::RunHandler(
        [this](const QString &message) { QMessageBox::critical(this, windowTitle(), message); },
        [&] { ExportPdf(QFile::encodeName(path).toStdString()); });
}
