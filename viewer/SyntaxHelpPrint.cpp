// The help viewer's printing and PDF export of the topic on display.
#include "SyntaxHelpUnit.h"

#include "Cp1252.h"
#include "ErrorBoundary.h"
#include "HelpPdf.h"
#include "TopicPrint.h"
#include "UserError.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace shp {

namespace {

// The name of the topic on display for titles and file names; the window's
// caption when no topic was found yet.
std::string ShownName(const TSyntaxHelpForm &form)
{
    // The newest history entry names the topic. back() needs a non-empty history, so emptiness is
    // tested first.
    return form.History().empty() ? std::string("Syntaxhilfe") : form.History().back();
}

} // namespace

// The functions capture nothing and get their parent widget with each call, so the set is tied to
// no particular form.
TSyntaxHelpForm::TDialogs TSyntaxHelpForm::RealDialogs()
{
    TDialogs dialogs;
    dialogs.AskPdfPath = [](QWidget *parent, const QString &suggested) {
        // Cancelling yields an empty string, which AlsPDF1Click takes as the sign to stop.
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Als PDF exportieren"),
            suggested, QStringLiteral("PDF-Dateien (*.pdf)"));
    };
    dialogs.AskPrint = [](QWidget *parent, QPrinter &printer) {
        // The dialog writes the reader's choices into the caller's printer, so the same object
        // must go on to PrintPage.
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    dialogs.ShowError = [](QWidget *parent, const QString &message) {
        QMessageBox::critical(parent, parent->windowTitle(), message);
    };
    return dialogs;
}

// Drucken1Click takes a result of 0 as failure and reports it.
int TSyntaxHelpForm::PrintPage(QPrinter &printer)
{
    return PrintTopic(printer, m_engine, m_engine.TopicText());
}

void TSyntaxHelpForm::ExportPdf(const std::string &path)
{
    // With a help file open the PDF covers all of Topics; otherwise only the text on display is
    // written.
    if (!HelpFile.empty()) {
        WriteHelpPdf(Topics, TopicLines(Topics), path, TSheet::Of(TPaperSize::A4),
            THelpPdfOptions { .Title = {}, .Subject = "Syntaxhilfe", .PagePerTopic = false },
            m_env);
        return;
    }
    WriteTopicPdf(ShownName(*this), m_engine.TopicText(), path, TSheet::Of(TPaperSize::A4), m_env);
}

void TSyntaxHelpForm::Drucken1Click()
{
    QPrinter printer(QPrinter::HighResolution);
    // Names are held in Cp1252, while fromStdString expects UTF-8; without the conversion umlauts
    // would be garbled.
    printer.setDocName(QString::fromStdString(Cp1252::ToUtf8(ShownName(*this))));
    if (!m_dialogs.AskPrint(this, printer))
        return;
    if (PrintPage(printer) == 0)
        m_dialogs.ShowError(this,
            QString::fromStdString(
                MessageWith(Msg::CannotWriteTo, printer.printerName().toStdString())));
}

void TSyntaxHelpForm::AlsPDF1Click()
{
    QString suggested = QDir::home().filePath(
        QString::fromStdString(Cp1252::ToUtf8(ShownName(*this))) + QStringLiteral(".pdf"));
    if (!HelpFile.empty()) { // KIWI8.pdf beside KIWI8.SHP
        const QFileInfo help(QFile::decodeName(HelpFile.c_str()));
        // completeBaseName drops only the last suffix: A.B.SHP suggests A.B.pdf.
        suggested = help.dir().filePath(help.completeBaseName() + QStringLiteral(".pdf"));
    }
    const QString path = m_dialogs.AskPdfPath(this, suggested);
    if (path.isEmpty())
        return;
    // ExportPdf returns no status to test, so it runs inside RunHandler, which is also given the
    // way to show a message.
    ErrorBoundary::RunHandler(
        [this](const QString &message) { m_dialogs.ShowError(this, message); },
        [&] { ExportPdf(QFile::encodeName(path).toStdString()); });
}

} // namespace shp
