#pragma once

#include <QString>
#include <QValidator>

namespace marquill {

// What may enter the editor's fields: only characters that a help file can
// hold (Windows-1252). Everything here works on single characters and does
// not depend on the system locale.

// The text with every character that has no Windows-1252 byte replaced by
// "?" (a surrogate pair counts as one character). Line breaks stay.
QString Cp1252Only(const QString &text);

// A topic name as the name field holds it: Cp1252Only, every letter turned
// into its capital when that capital is a Windows-1252 character ("ä" ->
// "Ä", "ÿ" -> "Ÿ"; "ß" and "µ" stay), and every "=" removed (the first "="
// of a help file line ends the name).
QString CapitalName(const QString &text);

// Validator of the name field: rewrites whatever enters the field, typed,
// pasted or set by the program, into CapitalName form. Never refuses input.
class TCapitalsValidator : public QValidator
{
    Q_OBJECT

public:
    explicit TCapitalsValidator(QObject *parent = nullptr)
        : QValidator(parent)
    {
    }
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

} // namespace marquill
