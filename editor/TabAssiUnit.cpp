#include "TabAssiUnit.h"

#include "EditorLook.h"
#include "FormLook.h"
#include "SpinEdit.h"
#include "TableMarkup.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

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
    return TableMarkup(
        SpinEdit1->value(), SpinEdit2->value(), CheckBox1->isChecked(), CheckBox2->isChecked());
}

void TTabAssi::accept()
{
    SpinEdit1->interpretText();
    SpinEdit2->interpretText();
    QDialog::accept();
}
