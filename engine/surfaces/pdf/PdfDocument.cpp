/*
 * Builds a PDF sheet by sheet and passes its objects to a writer as they are completed. AddTopic
 * has the engine lay out a topic, cuts the page into bands, and for each band runs BeginPage,
 * DrawBand, the links and EndPage. Object numbers are reserved ahead, so finished objects can
 * refer to ones written later; Finish then fills in the page tree, resources, outline,
 * destinations and catalog. Positions are passed around in points from the top of the sheet and
 * flipped to PDF's bottom-up axis only when written.
 */
#include "PdfDocument.h"

#include "Cp1252.h"
#include "HelpEngine.h"
#include "PagedSurface.h"
#include "PdfFont.h"
#include "PdfSurface.h"
#include "PdfWriter.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace shp {

TSheet TSheet::Of(TPaperSize paper, int pageWidth)
{
    TSheet sheet;
    if (paper == TPaperSize::Letter) {
        sheet.Width = 612;
        sheet.Height = 792;
    } else {
        sheet.Width = 595.2756;
        sheet.Height = 841.8898;
    }
    const double printable = sheet.Width - 2 * sheet.Margin;
    // A4 leaves 595.2756 - 72 = 523.2756 points between the default margins, which is 697 whole
    // pixels at 0.75. A page width of 800 is then scaled by 523.2756 / 800, about 0.654, while a
    // narrower page keeps 0.75 and does not fill the width.
    const int fitting = static_cast<int>(printable / 0.75);
    sheet.PageWidth = pageWidth > 0 ? pageWidth : fitting;
    sheet.Scale = sheet.PageWidth > fitting ? printable / sheet.PageWidth : 0.75;
    return sheet;
}

TCoord TSheet::BandHeight() const
{
    // A4 at scale 0.75 gives 769.8898 / 0.75, cut to 1026 pixels, so a full band does not run into
    // the bottom margin. The minimum of 1 keeps bands from being empty when the margins use up the
    // sheet.
    return std::max<TCoord>(1, static_cast<TCoord>((Height - 2 * Margin) / Scale));
}

namespace {

// "t12": the destination of topic 12.
std::string DestName(int dest)
{
    std::string name = "t";
    pdfsyntax::Int(name, dest);
    return name;
}

// "(t12)": a link to topic 12.
std::string DestOf(int dest)
{
    std::string literal;
    pdfsyntax::Literal(literal, DestName(dest));
    return literal;
}

} // namespace

TPdfDocument::TPdfDocument(std::function<void(std::string_view)> write, const TSheet &sheet)
    : m_sheet(sheet)
    , m_writer(std::make_unique<TPdfWriter>(std::move(write)))
    , m_surface(std::make_unique<TPdfSurface>())
    , m_paged(std::make_unique<TPagedSurface>(*m_surface, sheet.PageWidth))
    , m_engine(std::make_unique<THelpEngine>())
{
    TPageColors colors = m_engine->Colors();
    colors.Page = 0xFFFFFF; // the paper's own colour
    m_engine->SetColors(colors);
    // Each page object names both of these, yet they can only be written in Finish, so their
    // numbers are fixed before the first sheet.
    m_pages = m_writer->Reserve();
    m_resources = m_writer->Reserve();
}

TPdfDocument::~TPdfDocument()
{
    // BeginPage attaches the surface to m_content, which is declared after m_surface and so is
    // destroyed before it. An exception between BeginPage and EndPage would otherwise leave the
    // surface attached at that point.
    m_surface->Detach();
}

void TPdfDocument::Check()
{
    m_writer->Check();
}

const std::vector<std::string> &TPdfDocument::FontNotes() const
{
    return m_surface->FontNotes();
}

int TPdfDocument::PageObject(int sheet)
{
    // Sheets may be asked for in any order and before they are drawn. Asking for sheet 3 first
    // grows the list to four entries, of which only the last gets a number; the zeros mark the
    // others as not reserved.
    if (static_cast<std::size_t>(sheet) >= m_pageObjects.size())
        m_pageObjects.resize(static_cast<std::size_t>(sheet) + 1, 0);
    int &number = m_pageObjects[static_cast<std::size_t>(sheet)];
    if (number == 0)
        number = m_writer->Reserve();
    return number;
}

std::string TPdfDocument::PlaceOn(int sheet, double x, double y)
{
    std::string place = "[";
    pdfsyntax::Ref(place, PageObject(sheet));
    place += " /XYZ ";
    pdfsyntax::Fixed(place, x, 2);
    place += ' ';
    // On A4 a y of 36 becomes 805.89. The final 0 is the zoom, which in PDF means that the reader
    // keeps its current magnification.
    pdfsyntax::Fixed(place, m_sheet.Height - y, 2);
    place += " 0]";
    return place;
}

void TPdfDocument::AddDest(const std::string &name, int sheet, double x, double y)
{
    m_dests.emplace_back(name, PlaceOn(sheet, x, y));
}

void TPdfDocument::WritePlace(const std::string &reference, int sheet, double x, double y)
{
    const std::string place = PlaceOn(sheet, x, y);
    // stoi stops at the first space, so "12 0 R" gives object 12.
    m_writer->BeginObject(std::stoi(reference)) += place;
    m_writer->EndObject();
}

void TPdfDocument::WriteLastOutline(int next)
{
    std::string &out = m_writer->BeginObject(m_lastOutline);
    out += "<< /Title ";
    pdfsyntax::TextString(out, m_lastOutlineTitle);
    out += " /Parent ";
    pdfsyntax::Ref(out, m_outlineRoot);
    if (m_lastOutlinePrev) {
        out += " /Prev ";
        pdfsyntax::Ref(out, m_lastOutlinePrev);
    }
    if (next) {
        out += " /Next ";
        pdfsyntax::Ref(out, next);
    }
    out += " /Dest ";
    out += m_lastOutlineDest;
    out += " >>";
    m_writer->EndObject();
}

void TPdfDocument::AddOutline(const std::string &title, const std::string &dest)
{
    if (m_outlineRoot == 0)
        m_outlineRoot = m_writer->Reserve();
    const int number = m_writer->Reserve();
    // An entry needs its successor's number for /Next, so it is written only when the next one
    // arrives. If the entries get numbers 11 and 12, adding the second writes 11 with /Next 12 and
    // no /Prev. This has to happen before the m_lastOutline members below are overwritten.
    if (m_lastOutline)
        WriteLastOutline(number);
    else
        m_outlineFirst = number;
    m_lastOutlinePrev = m_lastOutline;
    m_lastOutline = number;
    m_lastOutlineTitle = title;
    m_lastOutlineDest = dest;
    ++m_outlineCount;
}

void TPdfDocument::AddLink(double x, double y, double width, double height, const std::string &dest)
{
    // The rectangle in whole points around the area, which the area itself
    // gives exactly (its corners as a quadrilateral).
    const double height0 = m_sheet.Height;
    const double left = x;
    const double right = x + width;
    const double upper = height0 - y;
    const double lower = height0 - y - height;
    const int number = m_writer->Reserve();
    std::string &out = m_writer->BeginObject(number);
    out += "<< /Type /Annot /Subtype /Link /Rect [";
    pdfsyntax::Real(out, std::floor(left));
    out += ' ';
    // Rounding goes outward, because PDF readers may ignore /QuadPoints that lie outside /Rect. On
    // a sheet 792 high, y 100.3 and height 9.6 give 792 - 110 = 682 below and 792 - 100 = 692
    // above.
    pdfsyntax::Real(out, height0 - std::ceil(y + height));
    out += ' ';
    pdfsyntax::Real(out, std::ceil(right));
    out += ' ';
    pdfsyntax::Real(out, height0 - std::floor(y));
    out += "] /QuadPoints [";
    for (const double v : { left, upper, right, upper, right, lower, left, lower }) {
        pdfsyntax::Real(out, v);
        out += ' ';
    }
    out += "] /Border [0 0 0] /Dest ";
    out += dest;
    out += " >>";
    m_writer->EndObject();
    pdfsyntax::Ref(m_annots, number);
    m_annots += " ";
}

void TPdfDocument::BeginPage()
{
    // This matrix turns the y axis downwards, so the surface can draw from the top of the sheet.
    // It must come first in the content, as it affects only the operators after it.
    m_content = "1 0 0 -1 0 ";
    pdfsyntax::Fixed(m_content, m_sheet.Height, 4);
    m_content += " cm\n";
    m_annots.clear();
    m_surface->Attach(*m_writer, m_content);
}

void TPdfDocument::EndPage(int sheet)
{
    m_surface->Detach();
    const int content = m_writer->Reserve();
    m_writer->Stream(content, "", m_content);
    std::string &out = m_writer->BeginObject(PageObject(sheet));
    out += "<< /Type /Page /Parent ";
    pdfsyntax::Ref(out, m_pages);
    out += " /MediaBox [0 0 ";
    pdfsyntax::Fixed(out, m_sheet.Width, 4);
    out += ' ';
    pdfsyntax::Fixed(out, m_sheet.Height, 4);
    out += "] /Resources ";
    pdfsyntax::Ref(out, m_resources);
    out += " /Contents ";
    pdfsyntax::Ref(out, content);
    if (!m_annots.empty()) {
        out += " /Annots [";
        out += m_annots;
        out += ']';
    }
    out += " >>";
    m_writer->EndObject();
    // Until this line m_sheets is the index of the sheet being drawn, afterwards that of the next
    // one. Destinations on the current sheet must therefore be added before EndPage.
    ++m_sheets;
    // A sheet of many links leaves no large buffers behind.
    if (m_content.capacity() > (4u << 20))
        std::string().swap(m_content);
    // Clearing a string usually keeps its capacity; swapping with a new one releases it.
    if (m_annots.capacity() > (1u << 20))
        std::string().swap(m_annots);
}

void TPdfDocument::DrawBand(const TSpan &band, double top)
{
    // The surface gets a rectangle that starts at 0 with the band's height, at least 1 pixel,
    // while m_paged gets the band's true position on the page. PaintPage runs anew for each band.
    m_surface->Begin(TRect { 0, 0, m_sheet.PageWidth, std::max<TCoord>(band.Bottom - band.Top, 1) },
        m_sheet.Scale, m_sheet.Margin, top);
    m_paged->DrawBand(band.Top, band.Bottom);
    m_engine->PaintPage(*m_paged, m_sheet.PageWidth, 0);
    m_surface->End();
}

void TPdfDocument::AddTopic(std::string_view title, const std::string &markup,
    const std::function<int(const std::string &)> &resolve)
{
    Check();
    // Links name their target by this number, so a link to topic 5 can be written before topic 5
    // is added.
    const int dest = m_topics++;
    const std::string destName = DestName(dest);
    m_engine->SetTopicText(markup);
    const std::vector<TSpan> bands
        = BandsOfTopic(*m_engine, *m_paged, m_sheet.PageWidth, m_sheet.BandHeight());

    // Where each link goes; -1: nowhere in this document.
    std::vector<int> targets;
    // Targets are resolved once per topic, not per band. The list runs parallel to the page's
    // anchors, as do the indices in m_linkMiddles, so both hold only while repainting leaves the
    // same anchors in the same order.
    targets.reserve(m_engine->Page().Anchors.size());
    for (const TAnchor &anchor : m_engine->Page().Anchors)
        targets.push_back(resolve(anchor.Target));
    SortLinks();

    AddOutline(Cp1252::ToUtf8(title), DestOf(dest));
    const double margin = m_sheet.Margin;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const TSpan &band = bands[i];
        BeginPage();
        if (i == 0)
            AddDest(destName, m_sheets, 0, 0);
        DrawBand(band, margin);
        // Each link on the sheet that holds the middle of its area.
        const std::vector<TAnchor> &anchors = m_engine->Page().Anchors;
        for (const std::size_t a : LinksInBand(band.Top, band.Bottom))
            if (targets[a] >= 0)
                TagLink(anchors[a].Area, band.Top, band.Bottom, margin, DestOf(targets[a]));
        EndPage(m_sheets);
    }
}

void TPdfDocument::Finish()
{
    Check();
    if (m_finished)
        return;
    // Set before anything is written, so that a call repeated after an exception does not write
    // the objects again.
    m_finished = true;
    TPdfWriter &w = *m_writer;
    if (m_lastOutline) {
        WriteLastOutline(0);
        std::string &out = w.BeginObject(m_outlineRoot);
        out += "<< /Type /Outlines /First ";
        pdfsyntax::Ref(out, m_outlineFirst);
        out += " /Last ";
        pdfsyntax::Ref(out, m_lastOutline);
        out += " /Count ";
        pdfsyntax::Int(out, m_outlineCount);
        out += " >>";
        w.EndObject();
    }
    m_surface->Fonts().Write(w, m_resources);

    std::string &pages = w.BeginObject(m_pages);
    pages += "<< /Type /Pages /Kids [";
    // The order of /Kids alone decides the page order, so page objects may have been numbered in
    // any order.
    for (int sheet = 0; sheet < m_sheets; ++sheet) {
        pdfsyntax::Ref(pages, PageObject(sheet));
        pages += " ";
    }
    pages += "] /Count ";
    pdfsyntax::Int(pages, m_sheets);
    pages += " >>";
    w.EndObject();

    int names = 0;
    if (!m_dests.empty()) {
        // A PDF name tree must be sorted by the bytes of its keys, as readers search it that way:
        // "t10" comes before "t2".
        std::sort(m_dests.begin(), m_dests.end());
        names = w.Reserve();
        std::string &out = w.BeginObject(names);
        out += "<< /Names [";
        for (const auto &[name, place] : m_dests) {
            pdfsyntax::Literal(out, name);
            out += ' ';
            out += place;
            out += '\n';
        }
        out += "] >>";
        w.EndObject();
    }

    const int info = w.Reserve();
    std::string &about = w.BeginObject(info);
    about += "<<";
    if (!m_title.empty()) {
        about += " /Title ";
        pdfsyntax::TextString(about, m_title);
    }
    if (!m_subject.empty()) {
        about += " /Subject ";
        pdfsyntax::TextString(about, m_subject);
    }
    if (m_language)
        about += " /Creator (Marquill)";
    about += " /Producer (Marquill)";
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    char date[32];
    // The time is UTC, hence the Z. If the conversion or the formatting fails, the entry is left
    // out.
    if (gmtime_r(&now, &utc) && std::strftime(date, sizeof date, "(D:%Y%m%d%H%M%SZ)", &utc) > 0) {
        about += " /CreationDate ";
        about += date;
    }
    about += " >>";
    w.EndObject();

    const int root = w.Reserve();
    std::string &catalog = w.BeginObject(root);
    catalog += "<< /Type /Catalog /Pages ";
    pdfsyntax::Ref(catalog, m_pages);
    if (m_outlineRoot) {
        catalog += " /Outlines ";
        pdfsyntax::Ref(catalog, m_outlineRoot);
    }
    if (names) {
        catalog += " /Names << /Dests ";
        pdfsyntax::Ref(catalog, names);
        catalog += " >>";
    }
    if (m_language)
        catalog += " /Lang (de)";
    catalog += " >>";
    w.EndObject();
    w.Finish(root, info);
}

namespace {

TCoord MiddleOf(const TRect &area)
{
    // Halving the height instead of the sum of both edges avoids overflow far down a long page. An
    // area from 10 to 21 has its middle at 15.
    return area.Top + (area.Bottom - area.Top) / 2;
}

} // namespace

void TPdfDocument::SortLinks()
{
    const std::vector<TAnchor> &anchors = m_engine->Page().Anchors;
    m_linkMiddles.clear();
    m_linkMiddles.reserve(anchors.size());
    for (std::size_t a = 0; a < anchors.size(); ++a)
        m_linkMiddles.emplace_back(MiddleOf(anchors[a].Area), a);
    std::sort(m_linkMiddles.begin(), m_linkMiddles.end());
}

const std::vector<std::size_t> &TPdfDocument::LinksInBand(TCoord bandTop, TCoord bandBottom)
{
    m_bandLinks.clear();
    // Index 0 is the lowest possible, so the search also finds links whose middle is exactly
    // bandTop, while bandBottom is excluded; adjoining bands thus never share a link. With (5,2),
    // (12,0), (12,3), (20,1) the band [12, 20) yields 0 and 3. The returned list is overwritten by
    // the next call.
    auto it = std::lower_bound(
        m_linkMiddles.begin(), m_linkMiddles.end(), std::pair<TCoord, std::size_t>(bandTop, 0));
    for (; it != m_linkMiddles.end() && it->first < bandBottom; ++it)
        m_bandLinks.push_back(it->second);
    std::sort(m_bandLinks.begin(), m_bandLinks.end()); // in drawing order, as the page has them
    return m_bandLinks;
}

void TPdfDocument::TagLink(
    const TRect &area, TCoord bandTop, TCoord bandBottom, double top, const std::string &dest)
{
    const TCoord middle = MiddleOf(area);
    if (middle < bandTop || middle >= bandBottom)
        return;
    const double scale = m_sheet.Scale;
    // The area is clipped to the page width and the band, then scaled. At scale 0.75 and margin
    // 36, an area from x 40 to 140 and y 1000 to 1040 in the band [0, 1026), drawn at top 36,
    // gives left 66, upper 786, width 75 and height 19.5. The part below 1026 gets no link on the
    // next sheet, because the middle, 1020, is not there.
    const double left = m_sheet.Margin + std::max<TCoord>(area.Left, 0) * scale;
    const double right = m_sheet.Margin + std::min<TCoord>(area.Right, m_sheet.PageWidth) * scale;
    const double upper = top + (std::max(area.Top, bandTop) - bandTop) * scale;
    const double lower = top + (std::min(area.Bottom, bandBottom) - bandTop) * scale;
    if (right <= left || lower <= upper)
        return;
    AddLink(left, upper, right - left, lower - upper, dest);
}

} // namespace shp
