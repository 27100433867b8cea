/*
 * Builds PDF syntax in strings and turns numbered objects into a file, with the work split between
 * the caller's thread and a writing thread. The caller gathers objects in m_text; HandText, Stream
 * and Finish move them as pieces through Hand into the shared queue. Run takes the whole queue at
 * once, and Write compresses streams, notes each object's byte offset and passes the bytes through
 * m_out to m_write. Only the members of TShared cross between the threads, so m_out, m_offsets and
 * m_compressor need no lock. Finish comes last, because the cross-reference table needs the
 * offsets of everything before it.
 */
#include "PdfWriter.h"

#include "UserError.h"

#include <cmath>
#include <condition_variable>
#include <deque>
#include <libdeflate.h>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace shp {

namespace pdfsyntax {

void Int(std::string &out, long long value)
{
    char digits[24];
    char *end = digits + sizeof digits;
    char *at = end;
    // Negating as unsigned also works for the lowest long long, whose magnitude has no signed
    // counterpart. The longest result is 19 digits and a sign, well within the 24 bytes.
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

void Ref(std::string &out, long long object)
{
    Int(out, object);
    out += " 0 R";
}

void Fixed(std::string &out, double value, int decimals)
{
    static constexpr long long kScale[] = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
        100000000, 1000000000, 10000000000, 100000000000, 1000000000000 };
    decimals = decimals < 0 ? 0 : decimals > 12 ? 12 : decimals;
    // PDF has no notation for infinities, NaN or exponents, so such values, and those beyond 1e12,
    // become a plain 0.
    if (!std::isfinite(value) || std::fabs(value) > 1e12) {
        out += '0';
        return;
    }
    const double exact = value * static_cast<double>(kScale[decimals]);
    // Rounds halves away from zero. A tiny negative value such as -0.0001 at 3 places gives -0.6,
    // cut to 0, so that "-0" is never written.
    long long scaled = static_cast<long long>(exact < 0 ? exact - 0.5 : exact + 0.5);
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    Int(out, scaled / kScale[decimals]);
    long long fraction = scaled % kScale[decimals];
    if (fraction == 0)
        return;
    // Each zero dropped also takes one place from decimals, which keeps the leading zeros right:
    // 3.05 at 3 places has the fraction 50, which becomes 5 with 2 places, and the loop below
    // writes "05".
    while (fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    out += '.';
    char digits[16];
    for (int i = decimals - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    out.append(digits, static_cast<std::size_t>(decimals));
}

void Real(std::string &out, double value)
{
    int decimals = 6;
    const double magnitude = std::fabs(value);
    if (magnitude > 0 && magnitude < 0.1) {
        // Adds one place for each leading zero after the point, and one more: 0.00123 passes
        // through 0.0123 to 0.123 and gets 8 places. Values of 0.1 and above keep 6, with which
        // even 1e12 scales to 1e18 and fits a long long.
        for (double scaled = magnitude; scaled < 0.1 && decimals < 12; scaled *= 10)
            ++decimals;
    }
    Fixed(out, value, decimals);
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

// Needs at < utf8.size(), and moves at least one byte on, so that loops over a text end. A
// sequence that breaks off gives U+FFFD and leaves at on the byte that broke it, which the next
// call reads as a new start.
char32_t NextCharacter(std::string_view utf8, std::size_t &at)
{
    const auto lead = static_cast<unsigned char>(utf8[at++]);
    int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0)
        return U'\uFFFD';
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 bytes to follow. E2 82
    // AC starts with 2, grows to 0x82 and ends as 0x20AC, the euro sign.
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
    // Bytes above 127 fail this test whether char is signed (they are negative) or not. Empty text
    // counts as plain and becomes "()".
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
            // Characters beyond 16 bits take a surrogate pair: U+1F600 less 0x10000 is 0xF600,
            // which gives D83D and DE00.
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
constexpr std::size_t kTextAt = 64 * 1024; // objects gathered before they are handed over
constexpr std::size_t kWakeAt = 1u << 20; // bytes waiting that wake the writing thread
// This must stay above kWakeAt: the thread sleeps until kWakeAt bytes wait, so a caller held back
// at a lower limit would wait for a thread that never wakes.
constexpr std::size_t kMostQueued = 4u << 20; // bytes the writing thread may have waiting
constexpr int kLevel = 1; // the fastest: page content is mostly small numbers and glyphs

} // namespace

// One of three kinds, told apart by Write: a stream when Stream is set, the end of the file when
// Root is set, otherwise whole objects in Text. Object numbers start at 1, so 0 can mean "not this
// kind".
struct TPdfWriter::TPiece
{
    std::string Text; // objects, or the data of a stream
    std::vector<std::pair<int, std::size_t>> Starts; // of the objects in Text
    int Stream = 0; // Text is the data of this object's stream
    std::string Entries; // of the stream's dictionary
    int Root = 0; // the end: the cross-reference table, the trailer
    int Info = 0;
    int Count = 0; // objects in all
};

// Mutex guards everything here but Thread, which only the caller's side touches. Changed serves
// both directions, the thread waiting for work and the caller waiting for room, and each side
// tests its own condition again after waking.
struct TPdfWriter::TShared
{
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<TPiece> Queue;
    std::size_t Queued = 0; // bytes in Queue
    bool Closing = false; // nothing more comes: the thread ends when Queue is empty
    bool Abandoned = false; // write nothing more
    std::vector<std::string> Spare; // buffers written, for the next pieces
    std::exception_ptr Error;
    std::thread Thread;
};

TPdfWriter::TPdfWriter(std::function<void(std::string_view)> write)
    : m_shared(std::make_unique<TShared>())
    , m_write(std::move(write))
{
    m_out.reserve(kFlushAt + 4096);
    // The binary comment tells readers that the file holds bytes above 127.
    m_text = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    try {
        // Started last, since Run may use the members as soon as the thread exists.
        m_shared->Thread = std::thread([this] { Run(); });
    } catch (const std::system_error &) {
        // No thread to be had (memory is short): the caller's thread writes.
    }
}

TPdfWriter::~TPdfWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->Mutex);
        m_shared->Abandoned = true;
        m_shared->Closing = true;
        m_shared->Queue.clear();
        m_shared->Queued = 0;
    }
    m_shared->Changed.notify_all();
    // The thread uses m_write, the buffers and the compressor, so it has to end before they go.
    // After Finish it is joined already. What is still in m_out then is dropped, not flushed.
    if (m_shared->Thread.joinable())
        m_shared->Thread.join();
    if (m_compressor)
        libdeflate_free_compressor(m_compressor);
}

void TPdfWriter::Check()
{
    std::lock_guard<std::mutex> lock(m_shared->Mutex);
    if (m_shared->Error)
        std::rethrow_exception(m_shared->Error);
}

// Without a thread the piece is written here, and a failure is kept in Error so that later calls
// throw it too. With one, the caller waits while kMostQueued bytes or more are queued. The new
// piece is counted only after that wait, so a single piece above the limit still gets through.
void TPdfWriter::Hand(TPiece &&piece)
{
    if (!m_shared->Thread.joinable()) {
        Check();
        try {
            Write(piece);
        } catch (...) {
            m_shared->Error = std::current_exception();
            throw;
        }
        return;
    }
    std::unique_lock<std::mutex> lock(m_shared->Mutex);
    m_shared->Changed.wait(lock, [&] { return m_shared->Error || m_shared->Queued < kMostQueued; });
    if (m_shared->Error)
        std::rethrow_exception(m_shared->Error);
    m_shared->Queued += piece.Text.size();
    m_shared->Queue.push_back(std::move(piece));
    // The thread is woken for a megabyte at a time, not for every piece.
    const bool wake = m_shared->Queued >= kWakeAt;
    lock.unlock();
    if (wake)
        m_shared->Changed.notify_all();
}

std::string TPdfWriter::SpareBuffer()
{
    std::lock_guard<std::mutex> lock(m_shared->Mutex);
    if (m_shared->Spare.empty())
        return {};
    std::string buffer = std::move(m_shared->Spare.back());
    m_shared->Spare.pop_back();
    return buffer;
}

// Text and Starts move together, because the starts are positions within that very text. m_text
// goes on with an emptied spare buffer, whose memory is already there.
void TPdfWriter::HandText()
{
    if (m_text.empty())
        return;
    TPiece piece;
    piece.Text.swap(m_text);
    piece.Starts.swap(m_starts);
    m_text = SpareBuffer();
    Hand(std::move(piece));
}

int TPdfWriter::Reserve()
{
    return ++m_last;
}

std::string &TPdfWriter::BeginObject(int number)
{
    // Noted before the number is appended, as the cross-reference table must point at the "12" of
    // "12 0 obj". The first object in the file header's buffer starts at 15, after its lines of 9
    // and 6 bytes.
    m_starts.emplace_back(number, m_text.size());
    pdfsyntax::Int(m_text, number);
    m_text += " 0 obj\n";
    return m_text;
}

void TPdfWriter::EndObject()
{
    m_text += "\nendobj\n";
    // Handing over only between objects keeps every piece whole. For the same reason Stream and
    // Finish, which also hand over m_text, must not be called between BeginObject and EndObject.
    if (m_text.size() >= kTextAt)
        HandText();
}

void TPdfWriter::Stream(int number, std::string_view entries, std::string_view data)
{
    // The text gathered so far goes first; it may still hold the file header, which has to precede
    // the first stream.
    HandText();
    TPiece piece;
    piece.Stream = number;
    piece.Entries = entries;
    piece.Text = SpareBuffer();
    // A copy, so the caller may reuse its buffer at once.
    piece.Text.assign(data);
    Hand(std::move(piece));
}

void TPdfWriter::Finish(int root, int info)
{
    HandText();
    TPiece end;
    end.Root = root;
    end.Info = info;
    // The count travels with the piece, as m_last belongs to the caller's side.
    end.Count = m_last;
    Hand(std::move(end));
    {
        std::lock_guard<std::mutex> lock(m_shared->Mutex);
        // Set after the last piece is queued: Closing makes the thread take even less than kWakeAt
        // bytes, and it ends only once the queue is empty.
        m_shared->Closing = true;
    }
    m_shared->Changed.notify_all();
    if (m_shared->Thread.joinable())
        m_shared->Thread.join();
    Check();
}

// --- the writing thread ----------------------------------------------------------

void TPdfWriter::Run()
{
    std::deque<TPiece> pieces;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_shared->Mutex);
            m_shared->Changed.wait(
                lock, [&] { return m_shared->Queued >= kWakeAt || m_shared->Closing; });
            if (m_shared->Queue.empty() && m_shared->Closing)
                return;
            // Taking the whole queue lets the pieces be compressed and written without the lock,
            // while the caller fills the next batch.
            pieces.swap(m_shared->Queue);
            m_shared->Queued = 0;
            if (m_shared->Error || m_shared->Abandoned)
                pieces.clear();
        }
        m_shared->Changed.notify_all();
        try {
            for (const TPiece &piece : pieces)
                Write(piece);
        } catch (...) {
            // The rest of this batch is skipped and the queue emptied. Later batches are discarded
            // above, and a caller waiting in Hand wakes to find Error.
            std::lock_guard<std::mutex> lock(m_shared->Mutex);
            m_shared->Error = std::current_exception();
            m_shared->Queue.clear();
            m_shared->Queued = 0;
        }
        {
            // Their buffers serve again, without new memory for each page.
            std::lock_guard<std::mutex> lock(m_shared->Mutex);
            for (TPiece &piece : pieces)
                if (m_shared->Spare.size() < 16 && piece.Text.capacity() <= (4u << 20)) {
                    piece.Text.clear();
                    m_shared->Spare.push_back(std::move(piece.Text));
                }
        }
        pieces.clear();
        m_shared->Changed.notify_all();
    }
}

void TPdfWriter::Flush()
{
    if (m_out.empty())
        return;
    m_write(m_out);
    m_written += static_cast<long long>(m_out.size());
    m_out.clear();
}

void TPdfWriter::Put(std::string_view bytes)
{
    // Flushing first keeps the bytes in order. A block larger than the buffer then goes straight
    // to m_write instead of being copied.
    if (m_out.size() + bytes.size() > kFlushAt) {
        Flush();
        if (bytes.size() > kFlushAt) {
            m_write(bytes);
            m_written += static_cast<long long>(bytes.size());
            return;
        }
    }
    m_out += bytes;
}

void TPdfWriter::Place(int number)
{
    // Objects may arrive in any order of number, so the table grows to the highest seen and the
    // gaps hold -1.
    if (static_cast<std::size_t>(number) > m_offsets.size())
        m_offsets.resize(static_cast<std::size_t>(number), -1);
    m_offsets[static_cast<std::size_t>(number - 1)]
        = m_written + static_cast<long long>(m_out.size());
}

void TPdfWriter::Write(const TPiece &piece)
{
    if (piece.Stream) {
        if (!m_compressor) {
            m_compressor = libdeflate_alloc_compressor(kLevel);
            if (!m_compressor)
                throw std::bad_alloc();
        }
        // With room for the worst case the compressor cannot run short; a result of 0 would mean
        // that the data did not fit.
        m_deflated.resize(libdeflate_zlib_compress_bound(m_compressor, piece.Text.size()));
        const std::size_t size = libdeflate_zlib_compress(m_compressor, piece.Text.data(),
            piece.Text.size(), m_deflated.data(), m_deflated.size());
        if (size == 0)
            throw std::bad_alloc();
        m_deflated.resize(size);
        // The 200 bytes cover the fixed words and numbers around the entries. Compression comes
        // before this, since /Length is the compressed size.
        if (m_out.size() + 200 + piece.Entries.size() > kFlushAt)
            Flush();
        Place(piece.Stream);
        pdfsyntax::Int(m_out, piece.Stream);
        m_out += " 0 obj\n<< ";
        m_out += piece.Entries;
        m_out += " /Filter /FlateDecode /Length ";
        pdfsyntax::Int(m_out, static_cast<long long>(m_deflated.size()));
        m_out += " >>\nstream\n";
        Put(m_deflated);
        Put("\nendstream\nendobj\n");
        return;
    }
    if (piece.Root) {
        WriteEnd(piece);
        return;
    }
    // Taken before Put, which may flush: with 262144 bytes written and 100 in m_out, an object at
    // 15 in the piece lies at 262259.
    const long long base = m_written + static_cast<long long>(m_out.size());
    for (const auto &[number, at] : piece.Starts) {
        if (static_cast<std::size_t>(number) > m_offsets.size())
            m_offsets.resize(static_cast<std::size_t>(number), -1);
        m_offsets[static_cast<std::size_t>(number - 1)] = base + static_cast<long long>(at);
    }
    Put(piece.Text);
}

void TPdfWriter::WriteEnd(const TPiece &piece)
{
    m_offsets.resize(static_cast<std::size_t>(piece.Count), -1);
    // The sum of written and buffered bytes is the position in the file, and the flushes in the
    // loop below do not change it.
    const long long xref = m_written + static_cast<long long>(m_out.size());
    std::string &out = m_out;
    out += "xref\n0 ";
    // One more than the objects, for entry 0, the head of the list of free objects.
    pdfsyntax::Int(out, static_cast<long long>(m_offsets.size()) + 1);
    out += "\n0000000000 65535 f \n";
    for (const long long offset : m_offsets) {
        // An object that was reserved but never written is a free one.
        char line[20] = { '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', ' ', '0', '0', '0', '0',
            '0', ' ', 'n', ' ', '\n' };
        if (offset < 0) {
            line[17] = 'f';
        } else {
            long long rest = offset;
            for (int i = 9; i >= 0; --i) {
                line[i] = static_cast<char>('0' + rest % 10);
                rest /= 10;
            }
        }
        out.append(line, sizeof line);
        if (out.size() >= kFlushAt)
            Flush();
    }
    out += "trailer\n<< /Size ";
    pdfsyntax::Int(out, static_cast<long long>(m_offsets.size()) + 1);
    out += " /Root ";
    pdfsyntax::Ref(out, piece.Root);
    out += " /Info ";
    pdfsyntax::Ref(out, piece.Info);
    out += " >>\nstartxref\n";
    pdfsyntax::Int(out, xref);
    out += "\n%%EOF\n";
    Flush();
}

} // namespace shp
