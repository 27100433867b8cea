#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

typedef struct z_stream_s z_stream;
namespace shp {

// The pieces of PDF syntax, appended to a string without printf: numbers
// as the digits a reader needs and no more.
namespace pdfsyntax {

void Int(std::string &out, long long value);
// value rounded to at most decimals (0 to 6) places, without trailing zeros
// ("12.5", "-0.25", "3").
void Fixed(std::string &out, double value, int decimals = 3);
// bytes as a literal string "(...)", with the bytes a reader would change
// (parentheses, backslash, carriage return) escaped.
void Literal(std::string &out, std::string_view bytes);
// UTF-8 text as a text string: printable ASCII as a literal string, other
// text as UTF-16BE "<FEFF...>".
void TextString(std::string &out, std::string_view utf8);
// The next character of UTF-8 text from at (moved past it); U+FFFD for a
// byte that starts none.
char32_t NextCharacter(std::string_view utf8, std::size_t &at);

} // namespace pdfsyntax

// Writes the objects of a PDF file one after the other, each as soon as it
// is complete, through write; keeps nothing of them but their places, for
// the cross-reference table at the end. Object numbers can be handed out
// before their objects are written, so that objects refer to each other in
// any order.
//
// An exception of write is rethrown by the call that wrote; the writer then
// writes nothing more and every later call throws it again.
class TPdfWriter
{
public:
    explicit TPdfWriter(std::function<void(std::string_view)> write);
    ~TPdfWriter();
    TPdfWriter(const TPdfWriter &) = delete;
    TPdfWriter &operator=(const TPdfWriter &) = delete;

    // A new object number (from 1), for an object written later.
    int Reserve();
    // Starts object number: the returned text is its body, to which the
    // caller appends the object (without "obj" and "endobj"); EndObject
    // ends it.
    std::string &BeginObject(int number);
    void EndObject();
    // Writes object number as a stream: entries are the dictionary's (its
    // "/Length" is added), data its bytes, compressed with zlib.
    void Stream(int number, std::string_view entries, std::string_view data);
    // Writes the cross-reference table and the trailer; root and info are
    // the numbers of the catalog and of the document information.
    void Finish(int root, int info);

    // Throws what write threw, if it did.
    void Check() const;

private:
    void Flush();
    void Deflate(std::string_view data);

    std::function<void(std::string_view)> m_write;
    std::exception_ptr m_error;
    std::string m_buffer; // bytes not yet handed to write
    long long m_flushed = 0; // bytes handed to write
    std::vector<long long> m_offsets; // by object number - 1; -1: not written yet
    std::string m_deflated;
    z_stream *m_zlib = nullptr;
};

} // namespace shp
