#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

namespace marquill {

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

    // Sets the four settings (a table re-opened from its markup).
    void Fill(int columns, int rows, bool gridLines, bool frame);

    // A note below the buttons that tells the author why the settings are
    // not the table's own; the dialog grows to show it. Empty: no note, the
    // dialog at its own size.
    void SetNote(const QString &note);
    QString Note() const;

    // The settings as they stand.
    int Columns() const;
    int Rows() const;
    bool GridLines() const;
    bool Frame() const;

    // The controls, for the program's tests.
    TSpinEdit *ColumnsField() const { return SpinEdit1; }
    TSpinEdit *RowsField() const { return SpinEdit2; }
    QCheckBox *GridLinesBox() const { return CheckBox1; }
    QCheckBox *FrameBox() const { return CheckBox2; }
    QPushButton *OkButton() const { return BitBtn1; }
    QPushButton *CancelButton() const { return BitBtn2; }
    QLabel *NoteLabel() const { return Label3; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *Label1;
    TSpinEdit *SpinEdit1; // columns
    QLabel *Label2;
    TSpinEdit *SpinEdit2; // rows
    QCheckBox *CheckBox1; // grid lines
    QCheckBox *CheckBox2; // frame
    QPushButton *BitBtn1; // "OK"
    QPushButton *BitBtn2; // "Abbrechen"
    QLabel *Label3; // the note, hidden when there is none
};

} // namespace marquill
