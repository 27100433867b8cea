#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct libdeflate_compressor;
namespace shp {

// The pieces of PDF syntax, appended to a string without printf: numbers
// as the digits a reader needs and no more.
namespace pdfsyntax {

void Int(std::string &out, long long value);
// A reference to object number object: "12 0 R".
void Ref(std::string &out, long long object);
// value rounded to at most decimals (0 to 12) places, without trailing zeros
// ("12.5", "-0.25", "3").
void Fixed(std::string &out, double value, int decimals = 3);
// value with 6 significant decimals (6 places, more below 0.1: "0.0769231"),
// without trailing zeros, as most PDF writers give coordinates.
void Real(std::string &out, double value);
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
// Streams are compressed, and all bytes written, by a thread of the writer's
// own (the caller's, when none can be had), while the caller goes on making
// the next objects; it holds at most a few megabytes of them at a time (the
// caller waits when it has more).
// An exception of write is rethrown by the next call that hands over bytes
// (or by Finish, which waits for the last of them); the writer then writes
// nothing more and every later call throws it again. A writer destroyed
// before Finish writes nothing more.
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
    // "/Filter" and "/Length" are added), data its bytes, compressed in the
    // zlib format.
    void Stream(int number, std::string_view entries, std::string_view data);
    // Writes the cross-reference table and the trailer; root and info are
    // the numbers of the catalog and of the document information. Returns
    // when every byte is written.
    void Finish(int root, int info);

    // Throws what write threw, if it did.
    void Check();

private:
    struct TPiece; // bytes for the writing thread
    void Hand(TPiece &&piece);
    void HandText();
    std::string SpareBuffer();
    // The writing thread and its parts.
    void Run();
    void Write(const TPiece &piece);
    void Put(std::string_view bytes);
    void Flush();
    void Place(int number); // the object starts at the next byte
    void WriteEnd(const TPiece &piece);

    // The caller's: the number last handed out, the objects not yet handed
    // over, and where each of them starts in that text.
    int m_last = 0;
    std::string m_text;
    std::vector<std::pair<int, std::size_t>> m_starts;

    // Shared with the writing thread.
    struct TShared;
    std::unique_ptr<TShared> m_shared;

    // The writing thread's.
    std::function<void(std::string_view)> m_write;
    std::string m_out; // bytes not yet handed to write
    long long m_written = 0; // bytes handed to write
    std::vector<long long> m_offsets; // by object number - 1; -1: not written
    std::string m_deflated;
    libdeflate_compressor *m_compressor = nullptr;
};

} // namespace shp
