/*
 * Lets a signed whole number be typed freely and brings it into range afterwards, with fixup and
 * valueFromText both going through Settle so that the corrected text and the value agree.
 */
#include "SpinEdit.h"

namespace marquill {

TSpinEdit::TSpinEdit(QWidget *parent)
    : QSpinBox(parent)
{
    setRange(1, 99);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int TSpinEdit::Settle(const QString &text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return minimum();
    bool negative = false;
    qsizetype start = 0;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) {
        negative = t.at(0) == QLatin1Char('-');
        start = 1;
    }
    // A sign alone has no digits to convert.
    if (start == t.size())
        return minimum();
    for (qsizetype i = start; i < t.size(); ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return minimum();
    if (negative)
        return minimum();
    // Digits only: compare without overflowing on long runs of digits.
    const QString digits = t.mid(start);
    bool ok = false;
    // More than 12 digits skip the conversion and leave ok false, so they end at the maximum just
    // as 150 does in the range 1 to 99.
    const qlonglong v = digits.size() > 12 ? -1 : digits.toLongLong(&ok);
    if (!ok || v > maximum())
        return maximum();
    return v < minimum() ? minimum() : static_cast<int>(v);
}

QValidator::State TSpinEdit::validate(QString &input, int &) const
{
    const QString t = input.trimmed();
    if (t.isEmpty())
        return QValidator::Intermediate;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        const bool sign = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (!sign && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return QValidator::Invalid;
    }
    bool ok = false;
    const int v = t.toInt(&ok);
    // Out of range is Intermediate, not Invalid, which would refuse the keystroke: 0 or 150 may
    // stand until fixup makes it 1 or 99. A number too big for int leaves ok false and counts the
    // same.
    return ok && v >= minimum() && v <= maximum() ? QValidator::Acceptable
                                                  : QValidator::Intermediate;
}

void TSpinEdit::fixup(QString &input) const
{
    input = QString::number(Settle(input));
}

int TSpinEdit::valueFromText(const QString &text) const
{
    return Settle(text);
}

} // namespace marquill
