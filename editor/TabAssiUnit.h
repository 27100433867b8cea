#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class TSpinEdit;

// The table assistant "Tabellenassistent": asks for the columns and rows of
// a table (1 to 99 each) and for grid lines and a frame. Created once and
// only hidden after each use, so it keeps its settings for the whole run.
// Modal to its parent (the topic editor). "OK" (the default button)
// confirms; "Abbrechen", Escape and closing the window cancel.
class TTabAssi : public QDialog
{
    Q_OBJECT

public:
    explicit TTabAssi(QWidget *parent = nullptr);

    // The table markup of the current settings (TableMarkup).
    std::string Markup() const;

    // Settles the number fields, then closes with the result OK.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

public:
    QLabel *Label1;
    TSpinEdit *SpinEdit1; // columns
    QLabel *Label2;
    TSpinEdit *SpinEdit2; // rows
    QCheckBox *CheckBox1; // grid lines
    QCheckBox *CheckBox2; // frame
    QPushButton *BitBtn1; // "OK"
    QPushButton *BitBtn2; // "Abbrechen"
};
