/*
 * Converts text between Cp1252 bytes and QString one character at a time, and paths through
 * QFile's own name encoding.
 */
#include "QtText.h"

#include "Cp1252.h"

#include <QFile>

QString FromCp1252(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char b : bytes)
        out += QChar(static_cast<char16_t>(Cp1252::ToUnicode(b)));
    return out;
}

std::string ToCp1252(const QString &text, bool *lossy)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    bool lost = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text.at(i).unicode();
        // A surrogate pair is looked up as one code point, so a pair without a byte gives one "?"
        // rather than two. A lone surrogate is looked up by itself.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        int b = Cp1252::FromUnicode(cp);
        if (b < 0) {
            out += '?';
            lost = true;
        } else {
            out += static_cast<char>(b);
        }
    }
    // Written on success too, so the caller need not preset it.
    if (lossy)
        *lossy = lost;
    return out;
}

QString FromLocalPath(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToLocalPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}
