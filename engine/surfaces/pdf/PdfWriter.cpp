#include "PdfWriter.h"

#include "UserError.h"

#include <cmath>
#include <new>
#include <zlib.h>

namespace shp {

namespace pdfsyntax {

void Int(std::string &out, long long value)
{
    char digits[24];
    char *end = digits + sizeof digits;
    char *at = end;
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--at = '-';
    out.append(at, end);
}

void Fixed(std::string &out, double value, int decimals)
{
    static constexpr long long kScale[] = { 1, 10, 100, 1000, 10000, 100000, 1000000 };
    decimals = decimals < 0 ? 0 : decimals > 6 ? 6 : decimals;
    if (!std::isfinite(value) || std::fabs(value) > 1e12) {
        out += '0';
        return;
    }
    long long scaled = std::llround(value * static_cast<double>(kScale[decimals]));
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    Int(out, scaled / kScale[decimals]);
    long long fraction = scaled % kScale[decimals];
    if (fraction == 0)
        return;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    out += '.';
    char digits[8];
    for (int i = decimals - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    out.append(digits, static_cast<std::size_t>(decimals));
}

void Literal(std::string &out, std::string_view bytes)
{
    out += '(';
    for (const char c : bytes) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    out += ')';
}

char32_t NextCharacter(std::string_view utf8, std::size_t &at)
{
    const auto lead = static_cast<unsigned char>(utf8[at++]);
    int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0)
        return U'\uFFFD';
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (; more > 0; --more) {
        if (at >= utf8.size() || (static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80)
            return U'\uFFFD';
        c = (c << 6) | (static_cast<unsigned char>(utf8[at++]) & 0x3F);
    }
    return c > 0x10FFFF ? U'\uFFFD' : c;
}

void TextString(std::string &out, std::string_view utf8)
{
    bool plain = true;
    for (const char c : utf8)
        plain = plain && c >= 0x20 && c < 0x7F;
    if (plain) {
        Literal(out, utf8);
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto unit = [&](unsigned u) {
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(u >> shift) & 0xF];
    };
    out += "<FEFF";
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = NextCharacter(utf8, at);
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    out += '>';
}

} // namespace pdfsyntax

namespace {

constexpr std::size_t kFlushAt = 256 * 1024; // bytes gathered before a write

} // namespace

TPdfWriter::TPdfWriter(std::function<void(std::string_view)> write)
    : m_write(std::move(write))
{
    m_buffer.reserve(kFlushAt + 4096);
    // The binary comment tells readers that the file holds bytes above 127.
    m_buffer = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
}

TPdfWriter::~TPdfWriter()
{
    if (m_zlib) {
        deflateEnd(m_zlib);
        delete m_zlib;
    }
}

void TPdfWriter::Check() const
{
    if (m_error)
        std::rethrow_exception(m_error);
}

void TPdfWriter::Flush()
{
    Check();
    if (m_buffer.empty())
        return;
    try {
        m_write(m_buffer);
    } catch (...) {
        m_error = std::current_exception();
        throw;
    }
    m_flushed += static_cast<long long>(m_buffer.size());
    m_buffer.clear();
}

int TPdfWriter::Reserve()
{
    m_offsets.push_back(-1);
    return static_cast<int>(m_offsets.size());
}

std::string &TPdfWriter::BeginObject(int number)
{
    Check();
    m_offsets[static_cast<std::size_t>(number - 1)]
        = m_flushed + static_cast<long long>(m_buffer.size());
    pdfsyntax::Int(m_buffer, number);
    m_buffer += " 0 obj\n";
    return m_buffer;
}

void TPdfWriter::EndObject()
{
    m_buffer += "\nendobj\n";
    if (m_buffer.size() >= kFlushAt)
        Flush();
}

void TPdfWriter::Deflate(std::string_view data)
{
    if (!m_zlib) {
        m_zlib = new z_stream {};
        if (deflateInit(m_zlib, Z_BEST_SPEED) != Z_OK) {
            delete m_zlib;
            m_zlib = nullptr;
            throw std::bad_alloc();
        }
    } else {
        deflateReset(m_zlib);
    }
    m_deflated.resize(deflateBound(m_zlib, static_cast<uLong>(data.size())));
    m_zlib->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    m_zlib->avail_in = static_cast<uInt>(data.size());
    m_zlib->next_out = reinterpret_cast<Bytef *>(m_deflated.data());
    m_zlib->avail_out = static_cast<uInt>(m_deflated.size());
    if (deflate(m_zlib, Z_FINISH) != Z_STREAM_END)
        throw std::bad_alloc();
    m_deflated.resize(m_zlib->total_out);
}

void TPdfWriter::Stream(int number, std::string_view entries, std::string_view data)
{
    Deflate(data);
    std::string &out = BeginObject(number);
    out += "<< ";
    out += entries;
    out += " /Filter /FlateDecode /Length ";
    pdfsyntax::Int(out, static_cast<long long>(m_deflated.size()));
    out += " >>\nstream\n";
    if (m_buffer.size() + m_deflated.size() > kFlushAt) {
        Flush();
        try {
            m_write(m_deflated);
        } catch (...) {
            m_error = std::current_exception();
            throw;
        }
        m_flushed += static_cast<long long>(m_deflated.size());
    } else {
        m_buffer += m_deflated;
    }
    m_buffer += "\nendstream";
    EndObject();
}

void TPdfWriter::Finish(int root, int info)
{
    Check();
    const long long xref = m_flushed + static_cast<long long>(m_buffer.size());
    m_buffer += "xref\n0 ";
    pdfsyntax::Int(m_buffer, static_cast<long long>(m_offsets.size()) + 1);
    m_buffer += "\n0000000000 65535 f \n";
    for (const long long offset : m_offsets) {
        // An object that was reserved but never written is a free one.
        char line[20] = { '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', ' ', '0', '0', '0', '0',
            '0', ' ', 'n', ' ', '\n' };
        if (offset < 0) {
            line[11] = line[12] = line[13] = line[14] = line[15] = '0';
            line[17] = 'f';
        } else {
            long long rest = offset;
            for (int i = 9; i >= 0; --i) {
                line[i] = static_cast<char>('0' + rest % 10);
                rest /= 10;
            }
        }
        m_buffer.append(line, sizeof line);
        if (m_buffer.size() >= kFlushAt)
            Flush();
    }
    m_buffer += "trailer\n<< /Size ";
    pdfsyntax::Int(m_buffer, static_cast<long long>(m_offsets.size()) + 1);
    m_buffer += " /Root ";
    pdfsyntax::Int(m_buffer, root);
    m_buffer += " 0 R /Info ";
    pdfsyntax::Int(m_buffer, info);
    m_buffer += " 0 R >>\nstartxref\n";
    pdfsyntax::Int(m_buffer, xref);
    m_buffer += "\n%%EOF\n";
    Flush();
}

} // namespace shp
