/*
 * Drives libpng one row at a time and collects the encoded bytes in memory for the caller to
 * fetch. The constructor creates the write structures and emits the header, AddRow packs and
 * encodes a row, and Finish closes the image once no row is owed. They share one TState, whose
 * address libpng hands back to OnWrite. The encoding calls run through Guarded, which turns
 * libpng's jump into a false result that Fail raises as a UserError.
 */
#include "PngRows.h"

#include "UserError.h"

#include <csetjmp>
#include <new>
#include <png.h>
#include <vector>

namespace shp {

namespace {

// 96 / 0.0254 m is 3779.5, rounded up because pHYs holds whole numbers.
constexpr png_uint_32 kDotsPerMeter = 3780; // 96 pixels per inch

// libpng reports every failure through its error function, which must not
// return; it jumps back to the setjmp of the call that failed (Guarded).
[[noreturn]] void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp)
{
}

} // namespace

struct TPngRows::TState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string target;
    int width = 0;
    // Counts down from the height: AddRow needs it above 0, Finish needs it at 0.
    int rowsLeft = 0;
    std::vector<png_byte> row; // RGB
    std::string pending;
    bool finished = false;

    static void OnWrite(png_structp png, png_bytep data, png_size_t size)
    {
        auto *state = static_cast<TState *>(png_get_io_ptr(png));
        bool grown = true;
        try {
            state->pending.append(reinterpret_cast<const char *>(data), size);
        } catch (...) {
            grown = false;
        }
        // Raised only after the catch block has ended, since png_error jumps away and must not
        // leave a handler whose exception is still alive.
        if (!grown)
            png_error(png, "out of memory");
    }
    static void OnFlush(png_structp) { }

    // Runs one libpng call; false when it failed. Between the setjmp here
    // and libpng's jump back, no frame holds an object with a destructor.
    template<typename Call> bool Guarded(Call call)
    {
        // setjmp gives 0 when first passed and 1 when OnError jumps back here.
        if (setjmp(png_jmpbuf(png)))
            return false;
        call();
        return true;
    }
};

TPngRows::TPngRows(int width, int height, const std::string &target)
    : m_state(std::make_unique<TState>())
{
    TState &s = *m_state;
    s.target = target;
    s.width = width;
    s.rowsLeft = height;
    s.row.resize(static_cast<std::size_t>(width) * 3);
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (s.png)
        s.info = png_create_info_struct(s.png);
    if (!s.png || !s.info)
        Fail();
    const bool started = s.Guarded([&] {
        png_set_write_fn(s.png, &s, TState::OnWrite, TState::OnFlush);
        png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(width),
            static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
            PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_pHYs(s.png, s.info, kDotsPerMeter, kDotsPerMeter, PNG_RESOLUTION_METER);
        png_write_info(s.png, s.info);
    });
    if (!started)
        Fail();
}

TPngRows::~TPngRows()
{
    if (m_state->png)
        png_destroy_write_struct(&m_state->png, m_state->info ? &m_state->info : nullptr);
}

void TPngRows::AddRow(const std::uint32_t *pixels)
{
    TState &s = *m_state;
    if (s.rowsLeft == 0 || s.finished)
        Fail();
    // Each pixel becomes three bytes, red first: 0xFF336699 gives 33 66 99, the casts cutting off
    // the higher bits.
    png_byte *out = s.row.data();
    for (int x = 0; x < s.width; ++x) {
        const std::uint32_t p = pixels[x];
        *out++ = static_cast<png_byte>(p >> 16);
        *out++ = static_cast<png_byte>(p >> 8);
        *out++ = static_cast<png_byte>(p);
    }
    if (!s.Guarded([&] { png_write_row(s.png, s.row.data()); }))
        Fail();
    // Counted only once the row is encoded, so a failed row is still owed and Finish refuses the
    // image.
    --s.rowsLeft;
}

void TPngRows::Finish()
{
    TState &s = *m_state;
    if (s.rowsLeft != 0 || s.finished || !s.Guarded([&] { png_write_end(s.png, nullptr); }))
        Fail();
    s.finished = true;
}

// The reference shows the live buffer: AddRow and Finish append to it and TakePending empties it,
// so use or copy the bytes before calling those.
const std::string &TPngRows::Pending() const
{
    return m_state->pending;
}

void TPngRows::TakePending()
{
    m_state->pending.clear();
}

void TPngRows::Fail() const
{
    throw UserError(std::string(Msg::StreamWrite) + ": " + m_state->target
        + " (das Bild kann nicht als PNG kodiert werden)");
}

} // namespace shp
