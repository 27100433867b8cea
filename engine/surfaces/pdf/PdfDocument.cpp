#include "PdfDocument.h"

#include "Cp1252.h"
#include "HelpEngine.h"
#include "PagedSurface.h"
#include "PdfSurface.h"
#include "UserError.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <cstdio>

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
    const int fitting = static_cast<int>(printable / 0.75);
    sheet.PageWidth = pageWidth > 0 ? pageWidth : fitting;
    sheet.Scale = sheet.PageWidth > fitting ? printable / sheet.PageWidth : 0.75;
    return sheet;
}

TCoord TSheet::BandHeight() const
{
    return std::max<TCoord>(1, static_cast<TCoord>((Height - 2 * Margin) / Scale));
}

namespace {

// "name='t12'": the destination of topic 12.
std::string DestName(int dest)
{
    return "t" + std::to_string(dest);
}

} // namespace

TPdfDocument::TPdfDocument(std::function<void(std::string_view)> write, const TSheet &sheet)
    : m_write(std::move(write))
    , m_sheet(sheet)
    , m_surface(std::make_unique<TPdfSurface>())
    , m_paged(std::make_unique<TPagedSurface>(*m_surface, sheet.PageWidth))
    , m_engine(std::make_unique<THelpEngine>())
{
    TPageColors colors = m_engine->Colors();
    colors.Page = 0xFFFFFF; // the paper's own colour
    m_engine->SetColors(colors);
    m_pdf = cairo_pdf_surface_create_for_stream(
        reinterpret_cast<cairo_write_func_t>(&TPdfDocument::WriteBytes), this, sheet.Width,
        sheet.Height);
    m_cr = cairo_create(m_pdf);
    Check();
}

TPdfDocument::~TPdfDocument()
{
    m_surface->End();
    cairo_destroy(m_cr);
    // A document that was not finished is finished by cairo here; those
    // bytes go nowhere.
    m_write = nullptr;
    cairo_surface_destroy(m_pdf);
}

int TPdfDocument::WriteBytes(void *self, const unsigned char *data, unsigned int length)
{
    auto *doc = static_cast<TPdfDocument *>(self);
    if (doc->m_error || !doc->m_write)
        return CAIRO_STATUS_WRITE_ERROR;
    try {
        const std::string_view bytes(reinterpret_cast<const char *>(data), length);
        doc->m_write(bytes);
        doc->m_written += length;
        if (doc->m_capture)
            doc->m_tail += bytes;
    } catch (...) {
        doc->m_error = std::current_exception();
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

void TPdfDocument::Check()
{
    if (m_error)
        std::rethrow_exception(m_error);
    cairo_status_t status = cairo_surface_status(m_pdf);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_status(m_cr);
    if (status == CAIRO_STATUS_SUCCESS)
        return;
    // Memory that ran out inside cairo reads as it does everywhere else.
    m_error = std::make_exception_ptr(UserError(status == CAIRO_STATUS_NO_MEMORY
            ? std::string(Msg::OutOfMemory)
            : std::string(Msg::StreamWrite) + " (PDF-Fehler " + std::to_string(status) + ")"));
    std::rethrow_exception(m_error);
}

const std::vector<std::string> &TPdfDocument::FontNotes() const
{
    return m_surface->FontNotes();
}

void TPdfDocument::AddTopic(std::string_view title, const std::string &markup,
    const std::function<int(const std::string &)> &resolve)
{
    Check();
    const int dest = m_topics++;
    const std::string destName = DestName(dest);
    m_engine->SetTopicText(markup);
    const std::vector<TSpan> bands
        = BandsOfTopic(*m_engine, *m_paged, m_sheet.PageWidth, m_sheet.BandHeight());

    // Where each link goes; -1: nowhere in this document.
    std::vector<int> targets;
    targets.reserve(m_engine->Page().Anchors.size());
    for (const TAnchor &anchor : m_engine->Page().Anchors)
        targets.push_back(resolve(anchor.Target));
    SortLinks();

    const std::string outlineTitle = Cp1252::ToUtf8(title);
    cairo_pdf_surface_add_outline(m_pdf, CAIRO_PDF_OUTLINE_ROOT, outlineTitle.c_str(),
        ("dest='" + destName + "'").c_str(), cairo_pdf_outline_flags_t {});

    const double scale = m_sheet.Scale;
    const double margin = m_sheet.Margin;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const TSpan &band = bands[i];
        if (i == 0) {
            cairo_tag_begin(m_cr, CAIRO_TAG_DEST, ("name='" + destName + "'").c_str());
            cairo_tag_end(m_cr, CAIRO_TAG_DEST);
        }
        cairo_save(m_cr);
        cairo_translate(m_cr, margin, margin);
        cairo_scale(m_cr, scale, scale);
        m_surface->Begin(
            m_cr, TRect { 0, 0, m_sheet.PageWidth, std::max<TCoord>(band.Bottom - band.Top, 1) });
        m_paged->DrawBand(band.Top, band.Bottom);
        m_engine->PaintPage(*m_paged, m_sheet.PageWidth, 0);
        m_surface->End();
        cairo_restore(m_cr);

        // Each link on the sheet that holds the middle of its area.
        const std::vector<TAnchor> &anchors = m_engine->Page().Anchors;
        for (const std::size_t a : LinksInBand(band.Top, band.Bottom))
            if (targets[a] >= 0)
                TagLink(anchors[a].Area, band.Top, band.Bottom, margin,
                    "dest='t" + std::to_string(targets[a]) + "'");
        cairo_show_page(m_cr);
        ++m_sheets;
        Check();
    }
}

void TPdfDocument::Finish()
{
    Check();
    m_capture = m_language;
    cairo_surface_finish(m_pdf);
    Check();
    if (m_language)
        AppendLanguage();
}

namespace {

TCoord MiddleOf(const TRect &area)
{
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
    const double left = m_sheet.Margin + std::max<TCoord>(area.Left, 0) * scale;
    const double right = m_sheet.Margin + std::min<TCoord>(area.Right, m_sheet.PageWidth) * scale;
    const double upper = top + (std::max(area.Top, bandTop) - bandTop) * scale;
    const double lower = top + (std::min(area.Bottom, bandBottom) - bandTop) * scale;
    if (right <= left || lower <= upper)
        return;
    char rect[96];
    std::snprintf(
        rect, sizeof rect, "rect=[%.2f %.2f %.2f %.2f] ", left, upper, right - left, lower - upper);
    cairo_tag_begin(m_cr, CAIRO_TAG_LINK, (rect + dest).c_str());
    cairo_tag_end(m_cr, CAIRO_TAG_LINK);
}

} // namespace shp
