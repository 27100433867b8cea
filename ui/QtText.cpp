/*
 * Converts between Qt strings and byte strings. Display text goes through the Cp1252 table, one
 * byte to one UTF-16 unit; paths go through QFile's name encoding instead, so the two pairs are
 * not interchangeable.
 */
#include "QtText.h"

#include "Cp1252.h"

#include <QFile>

namespace shp {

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
    return Cp1252::FromUtf8(text.toStdString(), lossy);
}

QString FromLocalPath(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToLocalPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace shp
