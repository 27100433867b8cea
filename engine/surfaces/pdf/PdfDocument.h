#pragma once

#include "DrawSurface.h"
#include "PagedSurface.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shp {

class THelpEngine;
class TPagedSurface;
class TPdfFont;
class TPdfSurface;
class TPdfWriter;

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
    void Check();
    // The object number of sheet (from 0), handed out when first asked for.
    int PageObject(int sheet);
    // Starts a sheet's content; EndPage writes it with its links as sheet
    // (from 0; the order of the pages).
    void BeginPage();
    void EndPage(int sheet);
    // Draws a band of the engine's page at sheet height top (points).
    void DrawBand(const TSpan &band, double top);
    // The destination of a place on sheet (from 0), in points from the top
    // left corner: "[page /XYZ x y 0]".
    std::string PlaceOn(int sheet, double x, double y);
    // A named destination (printable ASCII) at a place on sheet.
    void AddDest(const std::string &name, int sheet, double x, double y);
    // Writes the object reference (object "N 0 R") as the destination of a
    // place on sheet.
    void WritePlace(const std::string &reference, int sheet, double x, double y);
    // An outline entry: its title (UTF-8) and its destination (a name in
    // parentheses, or PlaceOn's array).
    void AddOutline(const std::string &title, const std::string &dest);
    // Writes the last outline entry, with the number of the next (0: none).
    void WriteLastOutline(int next);
    // A link over a rectangle of the current sheet (points from the top
    // left corner) to dest (as AddOutline's).
    void AddLink(double x, double y, double width, double height, const std::string &dest);
    // Text of the manual's own (contents, header, footer) in Liberation
    // Sans, at baseline y (points from the top); WidthOf measures it.
    TPdfFont *FrameFont(bool bold);
    void ShowText(
        double x, double y, const std::string &utf8, double size, bool bold, TColor color);
    double WidthOf(const std::string &utf8, double size, bool bold);
    void DrawFrame(int pageNumber, bool header); // the manual's header and footer
    // Links a link (annotation) over the part of area (page pixels) that
    // lies in the band [bandTop, bandBottom) of the page, drawn at sheet
    // height top; nothing when the middle of area is outside the band or
    // nothing of it shows.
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
    std::string m_subject; // UTF-8 (SetInfo)
    bool m_language = false; // SetInfo was called: the catalog gets "/Lang (de)"

    TSheet m_sheet;
    std::unique_ptr<TPdfWriter> m_writer;
    std::unique_ptr<TPdfSurface> m_surface;
    std::unique_ptr<TPagedSurface> m_paged;
    std::unique_ptr<THelpEngine> m_engine;
    std::vector<std::pair<TCoord, std::size_t>> m_linkMiddles; // (middle, anchor), by middle
    std::vector<std::size_t> m_bandLinks; // LinksInBand's result
    int m_topics = 0;
    int m_sheets = 0;

    int m_pages = 0; // the page tree's object
    int m_resources = 0; // the resources of every page
    std::vector<int> m_pageObjects; // by sheet; 0: not handed out yet
    std::string m_content; // the current sheet's content
    std::string m_annots; // its links' objects ("12 0 R ...")
    std::array<TPdfFont *, 2> m_frameFonts {}; // regular, bold; found on first use
    std::array<bool, 2> m_frameFound {};
    // The outline: its root, its number of entries, and the last entry,
    // written when the next one (or Finish) gives the number that follows.
    int m_outlineRoot = 0;
    int m_outlineFirst = 0;
    int m_outlineCount = 0;
    int m_lastOutline = 0;
    int m_lastOutlinePrev = 0;
    std::string m_lastOutlineTitle;
    std::string m_lastOutlineDest;
    // The named destinations: (name, destination array), sorted at Finish.
    std::vector<std::pair<std::string, std::string>> m_dests;
    bool m_finished = false;
};

} // namespace shp
