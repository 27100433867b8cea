#include "Cp1252Input.h"

#include "Cp1252.h"
#include "QtText.h"

using namespace shp;

namespace marquill {

namespace {

// Calls emit(codePoint) for every character of the text, a surrogate pair
// as one character; a lone surrogate gives a code point without a byte.
template<typename Visit> void ForEachCodePoint(const QString &text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        visit(cp);
    }
}

} // namespace

QString Cp1252Only(const QString &text)
{
    QString out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t cp) {
        if (cp == U'\n' || cp == U'\r' || cp == QChar::ParagraphSeparator
            || cp == QChar::LineSeparator) {
            out += QChar(static_cast<char16_t>(cp));
            return;
        }
        const int byte = Cp1252::FromUnicode(cp);
        out += byte < 0 ? QChar(u'?') : QChar(static_cast<char16_t>(cp));
    });
    return out;
}

QString CapitalName(const QString &text)
{
    QString name = text;
    name.remove(u'=');
    return FromCp1252(Cp1252::ToUpper(ToCp1252(name)));
}

QValidator::State TCapitalsValidator::validate(QString &input, int &pos) const
{
    const QString fixed = CapitalName(input);
    if (fixed != input) {
        // Keep the caret behind the same characters: count what survives
        // in front of it.
        pos = static_cast<int>(CapitalName(input.left(pos)).size());
        input = fixed;
    }
    return Acceptable;
}

void TCapitalsValidator::fixup(QString &input) const
{
    input = CapitalName(input);
}

} // namespace marquill
