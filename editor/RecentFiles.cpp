/*
 * Keeps the list of the last files, newest first, in a small settings file written the way Qt
 * writes a string list. Nothing is cached: Files reads the file at each call, and Add and Remove
 * read it, change the list and hand it to Store. FormatRecentFiles and ParseRecentFiles are the
 * two directions of the format, so a change to the escaping in one needs its counterpart in the
 * other. Failures to read give an empty list.
 */
#include "RecentFiles.h"

#include "AtomicFile.h"
#include "QtText.h"
#include "SettingsFile.h"
#include "UserError.h"

#include <memory>

namespace marquill {

namespace {

constexpr std::size_t kMaxBytes = 256 * 1024; // a longer file is not read

// Drops "\r" only at the end, so that files with CRLF line ends are read too. The result points
// into the caller's text.
std::string_view TrimmedLine(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

// The value of c as a digit, or -1 when the base has no such digit: '9' is 9 in base 16 but -1 in
// base 8.
int DigitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// Takes code as one UTF-16 unit and appends its UTF-8 bytes: 0xE4 becomes C3 A4.
void AppendCode(std::string &out, char32_t code)
{
    out += QString(QChar(static_cast<char16_t>(code))).toUtf8().toStdString();
}

// One escape after a backslash at v[i]; i moves past it.
void Unescape(std::string_view v, std::size_t &i, std::string &out)
{
    static const char kCodes[][2] = { { 'a', '\a' }, { 'b', '\b' }, { 'f', '\f' }, { 'n', '\n' },
        { 'r', '\r' }, { 't', '\t' }, { 'v', '\v' }, { '"', '"' }, { '?', '?' }, { '\'', '\'' },
        { '\\', '\\' } };
    // Needs i < v.size(); both callers check that a character follows the backslash.
    const char e = v[i];
    for (const auto &code : kCodes)
        if (e == code[0]) {
            out += code[1];
            ++i;
            return;
        }
    const int base = e == 'x' ? 16 : (e >= '0' && e <= '7' ? 8 : 0);
    // An unknown escape loses its backslash and keeps the character.
    if (base == 0) {
        out += e;
        ++i;
        return;
    }
    // Skips the "x"; an octal escape has no such letter, its first character is already a digit.
    if (base == 16)
        ++i;
    // Takes as many digits as follow and keeps the low 16 bits: "\x12345" gives 0x2345.
    char32_t code = 0;
    while (i < v.size() && DigitValue(v[i], base) >= 0)
        code = (code * base + static_cast<char32_t>(DigitValue(v[i++], base))) & 0xFFFF;
    AppendCode(out, code);
}

// The texts of one value as Qt's settings files write a list.
QStringList UnescapedList(std::string_view v)
{
    QStringList texts;
    std::string text;
    // Escaped or quoted characters move kept to the end of text, plain spaces do not: "a b  ,c"
    // gives "a b" and "c".
    std::size_t kept = 0; // bytes of text that are no trailing plain spaces
    auto finish = [&] {
        text.resize(kept);
        QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        if (s.startsWith(QStringLiteral("@@")))
            s.remove(0, 1); // a text of its own that starts with "@"
        else if (s == QStringLiteral("@Invalid()"))
            s.clear(); // no files
        // Empty texts are dropped, so "a,,b" gives two files.
        if (!s.isEmpty())
            texts << s;
        text.clear();
        kept = 0;
    };
    std::size_t i = 0;
    auto skipSpaces = [&] {
        while (i < v.size() && (v[i] == ' ' || v[i] == '\t'))
            ++i;
    };
    skipSpaces();
    while (i < v.size()) {
        const char c = v[i];
        if (c == '\\' && i + 1 < v.size()) {
            ++i;
            Unescape(v, i, text);
            kept = text.size();
        } else if (c == '"') {
            ++i;
            while (i < v.size() && v[i] != '"') {
                if (v[i] == '\\' && i + 1 < v.size()) {
                    ++i;
                    Unescape(v, i, text);
                } else {
                    text += v[i++];
                }
            }
            // Without a closing quote, i ends one past the end, which the loops' tests with <
            // allow for.
            ++i; // the closing quote
            kept = text.size();
        } else if (c == ',') {
            ++i;
            finish();
            skipSpaces();
        } else {
            text += c;
            ++i;
            if (c != ' ' && c != '\t')
                kept = text.size();
        }
    }
    // The last text has no comma after it to finish it.
    finish();
    return texts;
}

// One text as Qt's settings files write it.
std::string EscapedText(const QString &text)
{
    std::string out;
    QByteArray bytes = text.toUtf8();
    // The doubled "@" is undone in UnescapedList; it keeps a file named "@Invalid()" apart from
    // the mark for an empty list.
    if (bytes.startsWith('@'))
        bytes.prepend('@');
    bool quote = false;
    bool escapeHexDigit = false; // after "\x..": a hex digit would join it
    for (const char c : bytes) {
        // Unsigned, because with a signed char the UTF-8 bytes from 0x80 up would be negative and
        // pass as control characters below.
        const auto u = static_cast<unsigned char>(c);
        quote = quote || c == ';' || c == ',' || c == '=';
        // The byte 1 followed by "a" becomes "\x1\x61", since "\x1a" would be read back as the one
        // code 0x1A. The flag stays set, as the next hex digit would join this escape in turn.
        if (escapeHexDigit && DigitValue(c, 16) >= 0) {
            out += "\\x" + QByteArray::number(u, 16).toStdString();
            continue;
        }
        escapeHexDigit = false;
        switch (c) {
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += c;
            break;
        default:
            if (u <= 0x1F) {
                out += "\\x" + QByteArray::number(u, 16).toStdString();
                escapeHexDigit = true;
            } else {
                out += c; // UTF-8 as it is
            }
        }
    }
    // Unquoted, a comma would split the text when read back, and spaces at its ends would be lost.
    if (quote || (!out.empty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

} // namespace

QStringList ParseRecentFiles(std::string_view text)
{
    bool inSection = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = TrimmedLine(text.substr(0, end));
        // A last line without "\n" takes the whole rest, so the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.front() == '[') {
            inSection = line == "[recent]";
            continue;
        }
        const std::size_t eq = line.find('=');
        // Only the first "=" separates key and value, so a path may contain more of them. The
        // first "files" in the section decides.
        if (inSection && eq != std::string_view::npos && TrimmedLine(line.substr(0, eq)) == "files")
            return UnescapedList(line.substr(eq + 1));
    }
    return {};
}

// The files "/a.shp" and "/b,c.shp" give the line: files=/a.shp, "/b,c.shp"
std::string FormatRecentFiles(const QStringList &files)
{
    std::string value;
    for (const QString &file : files)
        value += (value.empty() ? "" : ", ") + EscapedText(file);
    return "[recent]\nfiles=" + (files.isEmpty() ? std::string("@Invalid()") : value) + "\n";
}

TRecentFiles::TRecentFiles(const QString &settingsFile, shp::Env &env)
    : m_settingsFile(settingsFile)
    , m_env(env)
{
}

QString TRecentFiles::UserSettingsFile(shp::Env &env)
{
    return shp::FromLocalPath(shp::SettingsFile(env, "recent-files.ini", {}));
}

QStringList TRecentFiles::Files() const
{
    std::unique_ptr<shp::ReadableFile> file;
    if (m_settingsFile.isEmpty() || m_env.OpenRead(shp::ToLocalPath(m_settingsFile), &file) != 0)
        return {};
    std::string bytes;
    char buffer[4096];
    for (;;) {
        std::size_t got = 0;
        // The size is tested before each append and once more at the end of the file: 262144 bytes
        // are still accepted, one more gives an empty list.
        if (file->Read(buffer, sizeof buffer, &got) != 0 || bytes.size() > kMaxBytes)
            return {};
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    return ParseRecentFiles(bytes).mid(0, Kept);
}

void TRecentFiles::Add(const QString &path)
{
    QStringList files = Files();
    // Removed first, so a file already listed moves to the front instead of appearing twice: A, B,
    // C with C added becomes C, A, B. Paths must match exactly.
    files.removeAll(path);
    files.prepend(path);
    Store(files.mid(0, Kept));
}

void TRecentFiles::Remove(const QString &path)
{
    QStringList files = Files();
    // Writes only when the path was in the list.
    if (files.removeAll(path) > 0)
        Store(files);
}

void TRecentFiles::Store(const QStringList &files)
{
    const std::string path = shp::ToLocalPath(m_settingsFile);
    if (path.empty() || m_env.CreateFolders(shp::FolderOf(path)) != 0)
        return; // the list is a convenience: not kept, nothing else lost
    try {
        shp::AtomicFileWriter writer(path, m_env); // a second Marquill sees the list at once
        writer.Write(FormatRecentFiles(files));
        writer.Commit();
    } catch (const shp::UserError &) {
        // As above: the old list stays.
    }
}

} // namespace marquill
