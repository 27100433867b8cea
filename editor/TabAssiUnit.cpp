/*
 * Lays out a dialog by pixel position and turns its two number fields and two check boxes into
 * table markup. The widgets are the only store of the settings: Fill writes them, and Markup reads
 * them back through Columns, Rows, GridLines and Frame. Confirming passes through accept, which
 * settles half-typed numbers first. SetNote changes the dialog's height around the fixed controls.
 */
#include "TabAssiUnit.h"

#include "EditorLook.h"
#include "FormLook.h"
#include "SpinEdit.h"
#include "TableMarkup.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

using namespace shp;

namespace marquill {

TTabAssi::TTabAssi(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Tabellenassistent"));
    setWindowModality(Qt::WindowModal);
    setFont(EditorLook::WindowFont());
    setFixedSize(171, 135);
    move(280, 301);

    Label1 = EditorLook::MakeLabel(this, QStringLiteral("Spalten"), 8, 8);
    SpinEdit1 = new TSpinEdit(this);
    SpinEdit1->setGeometry(8, 24, 57, 22);
    Label2 = EditorLook::MakeLabel(this, QStringLiteral("Zeilen"), 72, 8);
    SpinEdit2 = new TSpinEdit(this);
    SpinEdit2->setGeometry(72, 24, 57, 22);

    CheckBox1 = new QCheckBox(QStringLiteral("Gitternetzlinien"), this);
    CheckBox1->setGeometry(8, 56, 97, 17);
    CheckBox2 = new QCheckBox(QStringLiteral("Rahmen"), this);
    CheckBox2->setGeometry(8, 80, 97, 17);

    BitBtn1 = new QPushButton(
        style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn1->setGeometry(8, 104, 75, 25);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(
        style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), this);
    BitBtn2->setGeometry(88, 104, 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &TTabAssi::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TTabAssi::reject);

    Label3 = new QLabel(this);
    Label3->setWordWrap(true);
    // Zero height at y 135, the dialog's bottom edge: the note takes no room until SetNote
    // measures its text.
    Label3->setGeometry(8, 135, 155, 0);
    Label3->hide();

    // Each call puts its second widget right after its first, so the pairs must be chained from
    // front to back.
    setTabOrder(SpinEdit1, SpinEdit2);
    setTabOrder(SpinEdit2, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);
    setTabOrder(CheckBox2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    FormLook::PressButtonsOnEnter(this);
    SpinEdit1->setFocus();
}

void TTabAssi::showEvent(QShowEvent *event)
{
    // Every opening starts on "Spalten", wherever the focus was left.
    SpinEdit1->setFocus();
    SpinEdit1->selectAll();
    QDialog::showEvent(event);
}

std::string TTabAssi::Markup() const
{
    return TableMarkup(Columns(), Rows(), GridLines(), Frame());
}

int TTabAssi::Columns() const
{
    return SpinEdit1->value();
}

int TTabAssi::Rows() const
{
    return SpinEdit2->value();
}

bool TTabAssi::GridLines() const
{
    return CheckBox1->isChecked();
}

bool TTabAssi::Frame() const
{
    return CheckBox2->isChecked();
}

void TTabAssi::accept()
{
    // Text still being typed may not have reached value() yet. Parsing it before the dialog closes
    // lets Columns and Rows return what the fields show.
    SpinEdit1->interpretText();
    SpinEdit2->interpretText();
    QDialog::accept();
}

void TTabAssi::Fill(int columns, int rows, bool gridLines, bool frame)
{
    SpinEdit1->setValue(columns);
    SpinEdit2->setValue(rows);
    CheckBox1->setChecked(gridLines);
    CheckBox2->setChecked(frame);
}

void TTabAssi::SetNote(const QString &note)
{
    Label3->setText(note);
    if (note.isEmpty()) {
        Label3->hide();
        setFixedSize(171, 135);
        return;
    }
    // The height depends on the text, so setText has to come first. The width stays 155; a note
    // that wraps to 30 pixels makes the dialog 135 + 30 + 8 = 173 high.
    const int height = Label3->heightForWidth(Label3->width());
    Label3->setGeometry(8, 135, 155, height);
    Label3->show();
    setFixedSize(171, 135 + height + 8);
}

QString TTabAssi::Note() const
{
    return Label3->text();
}

} // namespace marquill
