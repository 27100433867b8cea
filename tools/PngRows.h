#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace shp {

// A PNG image encoded row by row, so that an image of any height is written
// without ever being held whole: 8-bit RGB, 96 pixels per inch (the
// resolution the page is drawn for), each row compressed as it comes. The
// encoded bytes collect in Pending(); the caller takes them away between
// rows (TakePending), so that they never pile up either.
//
// Failures (memory, a row too many or too few) throw UserError with
// "Stream-Write-Fehler: TARGET (das Bild kann nicht als PNG kodiert werden)".
class TPngRows
{
public:
    // target only names the file in messages.
    TPngRows(int width, int height, const std::string &target);
    ~TPngRows();
    TPngRows(const TPngRows &) = delete;
    TPngRows &operator=(const TPngRows &) = delete;

    // Adds the next row: width pixels of 0xAARRGGBB (QImage::Format_RGB32),
    // the alpha byte ignored.
    void AddRow(const std::uint32_t *pixels);
    // Ends the image after its last row.
    void Finish();

    // The encoded bytes not yet taken, and taking them.
    const std::string &Pending() const;
    void TakePending();

private:
    struct TState;
    std::unique_ptr<TState> m_state;
    [[noreturn]] void Fail() const;
};

} // namespace shp
