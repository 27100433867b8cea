#pragma once

#include <QSpinBox>

namespace marquill {

// A number field for 1 to 99 (or the range set) that lets the author type
// freely and settles the text when it is confirmed (focus leaves, Enter,
// interpretText): a number above the range becomes the maximum, below it
// the minimum; an empty field or a text that is no whole number becomes the
// minimum. value() never leaves the range.
class TSpinEdit : public QSpinBox
{
    Q_OBJECT

public:
    explicit TSpinEdit(QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    int valueFromText(const QString &text) const override;

private:
    int Settle(const QString &text) const;
};

} // namespace marquill
