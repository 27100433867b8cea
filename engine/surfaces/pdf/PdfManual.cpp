// The manual's layout of a PDF of help topics: contents, topics flowing one
// after another, header and footer, document information.
#include "PdfDocument.h"

#include "HelpEngine.h"
#include "PagedSurface.h"
#include "PdfSurface.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cstdio>

namespace shp {

namespace {

// A string in single quotes for cairo's tag attributes.
std::string Quoted(const std::string &text)
{
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

// At most max characters of UTF-8 text; "…" for the rest. Control
// characters become spaces (cairo takes C strings).
std::string Shortened(const std::string &text, std::size_t max)
{
    std::string out;
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && count++ == max)
            return out + "\u2026";
        out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return out;
}

// The width of UTF-8 text in the current cairo font, points.
double WidthOf(cairo_t *cr, const std::string &text)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

void SetFont(cairo_t *cr, double size, bool bold)
{
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
        bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

void ShowText(cairo_t *cr, double x, double y, const std::string &text)
{
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

constexpr double kEntryHeight = 15; // points per contents line
constexpr double kContentsHead = 64; // points above the first page's entries
constexpr TCoord kTopicGap = 24; // page pixels between two topics on one sheet

} // namespace

void TPdfDocument::SetInfo(const std::string &title, const std::string &subject)
{
    m_title = Shortened(title, 1000);
    m_language = true;
    cairo_pdf_surface_set_metadata(m_pdf, CAIRO_PDF_METADATA_TITLE, m_title.c_str());
    cairo_pdf_surface_set_metadata(
        m_pdf, CAIRO_PDF_METADATA_SUBJECT, Shortened(subject, 1000).c_str());
    cairo_pdf_surface_set_metadata(m_pdf, CAIRO_PDF_METADATA_CREATOR, "Marquill");
}

void TPdfDocument::DrawFrame(int pageNumber, bool header)
{
    cairo_save(m_cr);
    cairo_set_source_rgb(m_cr, 0.33, 0.33, 0.33);
    SetFont(m_cr, 8.5, false);
    const double margin = m_sheet.Margin;
    if (header && !m_title.empty()) {
        ShowText(m_cr, margin, margin * 0.6, Shortened(m_title, 120));
        cairo_set_line_width(m_cr, 0.4);
        cairo_move_to(m_cr, margin, margin * 0.6 + 4);
        cairo_line_to(m_cr, m_sheet.Width - margin, margin * 0.6 + 4);
        cairo_stroke(m_cr);
    }
    const std::string number = std::to_string(pageNumber);
    ShowText(
        m_cr, (m_sheet.Width - WidthOf(m_cr, number)) / 2, m_sheet.Height - margin * 0.45, number);
    cairo_restore(m_cr);
}

void TPdfDocument::AddManual(const std::vector<TPdfTopic> &topics,
    const std::function<int(std::size_t, const std::string &)> &resolve, bool pagePerTopic)
{
    Check();
    const TCoord bandHeight = m_sheet.BandHeight();
    const double scale = m_sheet.Scale;
    const double margin = m_sheet.Margin;

    // Where each band of each topic goes: sheet and height on it.
    struct TPiece
    {
        std::size_t Topic;
        TSpan Band;
        int Sheet; // from 0, after the contents
        TCoord Y; // page pixels from the top of the printable area
    };
    std::vector<TPiece> pieces;
    std::vector<std::size_t> firstPiece(topics.size());
    std::vector<std::vector<int>> targets(topics.size());
    int sheet = -1;
    TCoord y = 0;
    for (std::size_t t = 0; t < topics.size(); ++t) {
        m_engine->SetTopicText(topics[t].Markup);
        const std::vector<TSpan> bands
            = BandsOfTopic(*m_engine, *m_paged, m_sheet.PageWidth, bandHeight);
        for (const TAnchor &anchor : m_engine->Page().Anchors)
            targets[t].push_back(resolve(t, anchor.Target));
        const TCoord height = bands.back().Bottom - bands.front().Top;
        const bool fits = height <= bandHeight;
        if (pagePerTopic || sheet < 0 || (fits && y > 0 && y + kTopicGap + height > bandHeight)
            || (!fits && y > 0)) {
            ++sheet;
            y = 0;
        } else if (y > 0) {
            y += kTopicGap;
        }
        firstPiece[t] = pieces.size();
        for (std::size_t b = 0; b < bands.size(); ++b) {
            if (b > 0) {
                ++sheet;
                y = 0;
            }
            pieces.push_back(TPiece { t, bands[b], sheet, y });
            y += bands[b].Bottom - bands[b].Top;
        }
    }

    // The contents: as many sheets as its entries need.
    const double printable = m_sheet.Height - 2 * margin;
    const auto firstEntries
        = static_cast<std::size_t>(std::max(1.0, (printable - kContentsHead) / kEntryHeight));
    const auto moreEntries = static_cast<std::size_t>(std::max(1.0, printable / kEntryHeight));
    int contentsSheets = 0;
    if (!pagePerTopic) {
        contentsSheets = 1;
        if (topics.size() > firstEntries)
            contentsSheets
                += static_cast<int>((topics.size() - firstEntries + moreEntries - 1) / moreEntries);
    }
    // Where a link to topic t goes: its name, or its place.
    auto linkTo = [&](std::size_t t) {
        if (!topics[t].Dest.empty())
            return "dest=" + Quoted(topics[t].Dest);
        const TPiece &piece = pieces[firstPiece[t]];
        char place[96];
        std::snprintf(place, sizeof place, "page=%d pos=[%.2f %.2f]",
            contentsSheets + piece.Sheet + 1, margin, margin + piece.Y * scale);
        return std::string(place);
    };

    std::size_t entry = 0;
    for (int c = 0; c < contentsSheets; ++c) {
        double top = margin;
        cairo_set_source_rgb(m_cr, 0, 0, 0);
        if (c == 0) {
            SetFont(m_cr, 20, true);
            ShowText(m_cr, margin, margin + 20, Shortened(m_title, 60));
            SetFont(m_cr, 13, true);
            ShowText(m_cr, margin, margin + 50, "Inhalt");
            top += kContentsHead;
        }
        const std::size_t count = c == 0 ? firstEntries : moreEntries;
        SetFont(m_cr, 10.5, false);
        for (std::size_t i = 0; i < count && entry < topics.size(); ++i, ++entry) {
            const double baseline = top + (i + 1) * kEntryHeight - 4;
            const std::string number
                = std::to_string(contentsSheets + pieces[firstPiece[entry]].Sheet + 1);
            const double numberWidth = WidthOf(m_cr, number);
            const double right = m_sheet.Width - margin;
            std::string title = Shortened(topics[entry].Title, 90);
            for (std::size_t max = 90; max > 1 && WidthOf(m_cr, title) > right - margin - 48; --max)
                title = Shortened(topics[entry].Title, max - 1);
            ShowText(m_cr, margin, baseline, title);
            ShowText(m_cr, right - numberWidth, baseline, number);
            // Dots from the title to the number.
            const double dotsFrom = margin + WidthOf(m_cr, title) + 6;
            const double dotsTo = right - numberWidth - 6;
            const double dot = WidthOf(m_cr, ".");
            std::string dots;
            for (double x = dotsFrom; x + dot <= dotsTo; x += dot)
                dots += '.';
            if (!dots.empty()) {
                cairo_set_source_rgb(m_cr, 0.45, 0.45, 0.45);
                ShowText(m_cr, dotsTo - WidthOf(m_cr, dots), baseline, dots);
                cairo_set_source_rgb(m_cr, 0, 0, 0);
            }
            char rect[96];
            std::snprintf(rect, sizeof rect, "rect=[%.2f %.2f %.2f %.2f] ", margin,
                baseline - kEntryHeight + 4, right - margin, kEntryHeight);
            cairo_tag_begin(m_cr, CAIRO_TAG_LINK, (rect + linkTo(entry)).c_str());
            cairo_tag_end(m_cr, CAIRO_TAG_LINK);
        }
        DrawFrame(c + 1, c > 0);
        cairo_show_page(m_cr);
        ++m_sheets;
        Check();
    }

    // The topics, sheet by sheet.
    std::size_t shown = topics.size(); // the topic the engine holds
    bool sorted = false;
    std::size_t p = 0;
    while (p < pieces.size()) {
        const int onSheet = pieces[p].Sheet;
        for (; p < pieces.size() && pieces[p].Sheet == onSheet; ++p) {
            const TPiece &piece = pieces[p];
            const TPdfTopic &topic = topics[piece.Topic];
            const double top = margin + piece.Y * scale;
            if (p == firstPiece[piece.Topic]) {
                if (!topic.Dest.empty()) {
                    char place[64];
                    std::snprintf(place, sizeof place, " x=%.2f y=%.2f", margin, top);
                    cairo_tag_begin(
                        m_cr, CAIRO_TAG_DEST, ("name=" + Quoted(topic.Dest) + place).c_str());
                    cairo_tag_end(m_cr, CAIRO_TAG_DEST);
                }
                cairo_pdf_surface_add_outline(m_pdf, CAIRO_PDF_OUTLINE_ROOT,
                    Shortened(topic.Title, 200).c_str(), linkTo(piece.Topic).c_str(),
                    cairo_pdf_outline_flags_t {});
                if (piece.Y > 0) { // a rule between two topics
                    cairo_save(m_cr);
                    cairo_set_source_rgb(m_cr, 0.7, 0.7, 0.7);
                    cairo_set_line_width(m_cr, 0.5);
                    const double rule = top - kTopicGap * scale / 2;
                    cairo_move_to(m_cr, margin, rule);
                    cairo_line_to(m_cr, m_sheet.Width - margin, rule);
                    cairo_stroke(m_cr);
                    cairo_restore(m_cr);
                }
            }
            const TSpan &band = piece.Band;
            if (piece.Topic != shown) { // laid out once for all its bands
                m_engine->SetTopicText(topic.Markup);
                shown = piece.Topic;
                sorted = false;
            }
            cairo_save(m_cr);
            cairo_translate(m_cr, margin, top);
            cairo_scale(m_cr, scale, scale);
            m_surface->Begin(m_cr,
                TRect { 0, 0, m_sheet.PageWidth, std::max<TCoord>(band.Bottom - band.Top, 1) });
            m_paged->DrawBand(band.Top, band.Bottom);
            m_engine->PaintPage(*m_paged, m_sheet.PageWidth, 0);
            m_surface->End();
            cairo_restore(m_cr);

            // Each link of the band that holds the middle of its area.
            if (!sorted) {
                SortLinks();
                sorted = true;
            }
            const std::vector<int> &to = targets[piece.Topic];
            const std::vector<TAnchor> &anchors = m_engine->Page().Anchors;
            for (const std::size_t a : LinksInBand(band.Top, band.Bottom))
                if (a < to.size() && to[a] >= 0)
                    TagLink(anchors[a].Area, band.Top, band.Bottom, top,
                        linkTo(static_cast<std::size_t>(to[a])));
        }
        if (!pagePerTopic)
            DrawFrame(contentsSheets + onSheet + 1, true);
        cairo_show_page(m_cr);
        ++m_sheets;
        Check();
    }
    m_topics += static_cast<int>(topics.size());
}

void TPdfDocument::AppendLanguage()
{
    // cairo writes no language: an update at the end of the file gives the
    // catalog again with "/Lang (de)", and a cross-reference section for it.
    const std::string &tail = m_tail;
    const std::size_t type = tail.rfind("/Type /Catalog");
    const std::size_t start = type == std::string::npos ? type : tail.rfind(" 0 obj", type);
    const std::size_t end = start == std::string::npos ? start : tail.find("endobj", type);
    const std::size_t close = end == std::string::npos ? end : tail.rfind(">>", end);
    const std::size_t trailer = tail.rfind("trailer");
    const std::size_t startxref = tail.rfind("startxref");
    if (close == std::string::npos || trailer == std::string::npos || startxref == std::string::npos
        || trailer < close)
        return;
    std::size_t numberFrom = start;
    while (numberFrom > 0 && tail[numberFrom - 1] >= '0' && tail[numberFrom - 1] <= '9')
        --numberFrom;
    const std::string number = tail.substr(numberFrom, start - numberFrom);
    const std::string trailerDict = tail.substr(trailer, startxref - trailer);
    auto entry = [&](const char *key) -> std::string {
        const std::size_t at = trailerDict.find(key);
        if (at == std::string::npos)
            return {};
        const std::size_t from = at + std::string(key).size();
        const std::size_t to = trailerDict.find_first_of("/>", from);
        std::string value = trailerDict.substr(from, to - from);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\n'))
            value.pop_back();
        return value;
    };
    const std::string size = entry("/Size");
    const std::string info = entry("/Info");
    std::string previous = tail.substr(startxref + 9);
    previous.erase(0, previous.find_first_not_of(" \r\n"));
    previous.erase(previous.find_first_not_of("0123456789"));
    if (number.empty() || size.empty() || previous.empty())
        return;

    const long long at = m_written;
    std::string update = number + " 0 obj\n"
        + tail.substr(tail.find("<<", start), close - tail.find("<<", start))
        + "   /Lang (de)\n>>\nendobj\n";
    char line[64];
    std::snprintf(line, sizeof line, "%010lld 00000 n \n", at);
    const long long xref = at + static_cast<long long>(update.size());
    update += "xref\n" + number + " 1\n" + line + "trailer\n<< /Size " + size + " /Root " + number
        + " 0 R" + (info.empty() ? "" : " /Info " + info) + " /Prev " + previous
        + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    m_capture = false;
    m_write(update);
    m_written += static_cast<long long>(update.size());
}

} // namespace shp
