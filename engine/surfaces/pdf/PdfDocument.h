#pragma once

#include "DrawSurface.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;
namespace shp {

class THelpEngine;
class TPagedSurface;
class TPdfSurface;

enum class TPaperSize { A4, Letter };

// The sheet a topic is printed on: paper size and margin in points (1/72
// inch), and the page width in pixels the topics are laid out at.
struct TSheet
{
    double Width = 0; // points
    double Height = 0; // points
    double Margin = 36; // points on every side
    int PageWidth = 0; // page pixels across the printable width
    double Scale = 0.75; // points per page pixel: 96 pixels per inch, less when the page is wider

    // pageWidth 0 takes the printable width at 96 pixels per inch; a wider
    // page is scaled down to fit.
    static TSheet Of(TPaperSize paper, int pageWidth = 0);
    // Page pixels that fit one sheet's printable height.
    TCoord BandHeight() const;
};

// One topic of a manual (TPdfDocument::AddManual).
struct TPdfTopic
{
    std::string Dest; // its named destination (UTF-8); empty: none (links go to its page)
    std::string Title; // its outline and contents entry (UTF-8)
    std::string Markup; // Windows-1252
};

// A PDF of help topics, written as it grows: each topic starts on a new
// sheet, is laid out by the page engine exactly as the viewer lays it out
// at the sheet's page width, and is cut into sheets between lines (tables
// between rows); each topic gets an outline entry with its title and a
// destination at its first sheet; each link whose target topic is in the
// document becomes a link annotation that jumps there.
//
// The bytes go to write as each sheet is done (fonts, outline and the
// cross-reference table at Finish). When write throws, the exception is
// rethrown by the call that wrote (AddTopic or Finish); the document is
// then dead and writes nothing more. Needs a QGuiApplication (fonts).
class TPdfDocument
{
public:
    TPdfDocument(std::function<void(std::string_view)> write, const TSheet &sheet);
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument &) = delete;
    TPdfDocument &operator=(const TPdfDocument &) = delete;

    // Adds topic number dest (0, 1, ... in the order added) with its title
    // (Windows-1252) and markup. resolve gives the destination number of a
    // link's target (as written, Windows-1252), or -1 when it has none in
    // this document: such a link is drawn but not clickable.
    void AddTopic(std::string_view title, const std::string &markup,
        const std::function<int(const std::string &)> &resolve);

    // Sets the document information (Title, Subject, Creator "Marquill",
    // Language "de"; UTF-8); the title also heads the manual's contents and
    // the header of its pages. Call before adding topics.
    void SetInfo(const std::string &title, const std::string &subject);

    // Adds the topics as a manual: a contents page first (every topic's
    // title with its page number, each entry a link), then the topics one
    // after another, each from its first line on, a topic that fits on one
    // sheet never cut across two (a longer one starts a sheet and is cut
    // between lines); page numbers in the footer, the title (SetInfo) in the
    // header of every page but the first. pagePerTopic: no contents, header
    // or footer, and every topic from a new sheet. Each topic has an outline
    // entry with its title and its destination; resolve(topic, target) gives
    // the index of a link's target topic, or -1: such a link is drawn but
    // not clickable. Call once, instead of AddTopic.
    void AddManual(const std::vector<TPdfTopic> &topics,
        const std::function<int(std::size_t, const std::string &)> &resolve, bool pagePerTopic);

    // Writes the rest (fonts, outline, document end). Call once.
    void Finish();

    int SheetCount() const { return m_sheets; }
    const TSheet &Sheet() const { return m_sheet; }
    // See TPdfSurface::FontNotes.
    const std::vector<std::string> &FontNotes() const;

private:
    static int WriteBytes(void *self, const unsigned char *data, unsigned int length);
    void Check();
    void DrawFrame(int pageNumber, bool header); // the manual's header and footer
    void AppendLanguage(); // after cairo's end: the catalog again, with its language
    // Tags a link (cairo's attributes "dest=…") over the part of area (page
    // pixels) that lies in the band [bandTop, bandBottom) of the page, drawn
    // at sheet height top; nothing when the middle of area is outside the
    // band or nothing of it shows.
    void TagLink(
        const TRect &area, TCoord bandTop, TCoord bandBottom, double top, const std::string &dest);
    // The links of the engine's page by the middle of their area, for
    // LinksInBand; made once per topic.
    void SortLinks();
    // The links (indices into the page's anchors, in drawing order) whose
    // middle lies in the band [bandTop, bandBottom): found without looking
    // at the others, so that a topic of many links costs time in
    // proportion to them.
    const std::vector<std::size_t> &LinksInBand(TCoord bandTop, TCoord bandBottom);

    std::string m_title; // UTF-8 (SetInfo)
    bool m_language = false; // SetInfo was called: the catalog gets "/Lang (de)"
    long long m_written = 0; // bytes written so far
    bool m_capture = false; // keep the bytes written (from Finish on) in m_tail
    std::string m_tail;

    std::function<void(std::string_view)> m_write;
    TSheet m_sheet;
    std::exception_ptr m_error;
    cairo_surface_t *m_pdf = nullptr;
    cairo_t *m_cr = nullptr;
    std::unique_ptr<TPdfSurface> m_surface;
    std::unique_ptr<TPagedSurface> m_paged;
    std::unique_ptr<THelpEngine> m_engine;
    std::vector<std::pair<TCoord, std::size_t>> m_linkMiddles; // (middle, anchor), by middle
    std::vector<std::size_t> m_bandLinks; // LinksInBand's result
    int m_topics = 0;
    int m_sheets = 0;
};

} // namespace shp
