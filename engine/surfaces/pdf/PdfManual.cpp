// The manual's layout of a PDF of help topics: contents, topics flowing one
// after another, header and footer, document information.
#include "PdfDocument.h"

#include "HelpEngine.h"
#include "PagedSurface.h"
#include "PdfFont.h"
#include "PdfSurface.h"
#include "PdfWriter.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>

namespace shp {

namespace {

// At most max characters of UTF-8 text; "…" for the rest. Control
// characters become spaces.
std::string Shortened(const std::string &text, std::size_t max)
{
    // Counts characters by the bytes that are not UTF-8 continuation bytes (10xxxxxx). The cut
    // comes just before the first byte of character max + 1, so no character is split: "abcd" with
    // 3 gives "abc…", while "abc" stays whole.
    std::string out;
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && count++ == max)
            return out + "\u2026";
        out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return out;
}

// A grey for filling ("g") or stroking ("G").
void Gray(std::string &out, double level, const char *op)
{
    pdfsyntax::Fixed(out, level, 4);
    out += ' ';
    out += op;
    out += '\n';
}

void Line(std::string &out, double x0, double y0, double x1, double y1)
{
    pdfsyntax::Fixed(out, x0, 4);
    out += ' ';
    pdfsyntax::Fixed(out, y0, 4);
    out += " m ";
    pdfsyntax::Fixed(out, x1, 4);
    out += ' ';
    pdfsyntax::Fixed(out, y1, 4);
    out += " l S\n";
}

constexpr TColor kFrameGray = 0x545454; // header and footer
constexpr TColor kDotsGray = 0x737373; // the dots of the contents
constexpr double kEntryHeight = 15; // points per contents line
constexpr double kContentsHead = 64; // points above the first page's entries
constexpr TCoord kTopicGap = 24; // page pixels between two topics on one sheet

} // namespace

void TPdfDocument::SetInfo(const std::string &title, const std::string &subject)
{
    // The title also serves as the header and as the heading of the contents, where it is
    // shortened further.
    m_title = Shortened(title, 1000);
    m_subject = Shortened(subject, 1000);
    m_language = true;
}

// The found flag is kept apart from the pointer, so that a search without a result is not repeated
// for every text. The font belongs to the surface's fonts and is not released here.
TPdfFont *TPdfDocument::FrameFont(bool bold)
{
    if (!m_frameFound[bold]) {
        m_frameFonts[bold]
            = m_surface->Fonts()
                  .Match("Liberation Sans", "", bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR)
                  .first;
        m_frameFound[bold] = true;
    }
    return m_frameFonts[bold];
}

// The width in points: advances adding up to 2500 thousandths at size 10 give 25. NextCharacter
// moves at forward, which is what ends the loop. Without a font the width is 0.
double TPdfDocument::WidthOf(const std::string &utf8, double size, bool bold)
{
    TPdfFont *font = FrameFont(bold);
    if (!font)
        return 0;
    double width = 0;
    for (std::size_t at = 0; at < utf8.size();)
        width += font->AdvanceOf(font->GlyphOf(pdfsyntax::NextCharacter(utf8, at)));
    return width * size / 1000.0;
}

void TPdfDocument::ShowText(
    double x, double y, const std::string &utf8, double size, bool bold, TColor color)
{
    m_surface->ShowText(FrameFont(bold), size, color, x, y, utf8);
}

// Without header, or with an empty title, just the centred page number is drawn.
void TPdfDocument::DrawFrame(int pageNumber, bool header)
{
    const double margin = m_sheet.Margin;
    if (header && !m_title.empty()) {
        ShowText(margin, margin * 0.6, Shortened(m_title, 120), 8.5, false, kFrameGray);
        // Raw ends the text object left open by ShowText, as a line may not be drawn inside one; q
        // and Q keep the grey and the line width from what follows.
        std::string &out = m_surface->Raw();
        out += "q\n";
        Gray(out, 0.33, "G");
        out += "0.4 w\n";
        Line(out, margin, margin * 0.6 + 4, m_sheet.Width - margin, margin * 0.6 + 4);
        out += "Q\n";
    }
    const std::string number = std::to_string(pageNumber);
    ShowText((m_sheet.Width - WidthOf(number, 8.5, false)) / 2, m_sheet.Height - margin * 0.45,
        number, 8.5, false, kFrameGray);
}

// EndPage is given each sheet's place, so the order of drawing need not be the order of the pages.
// With pagePerTopic there are no contents and no header or footer, and every topic starts a sheet.
// resolve turns a link target of topic t into an index into topics; a negative one makes no link.
void TPdfDocument::AddManual(const std::vector<TPdfTopic> &topics,
    const std::function<int(std::size_t, const std::string &)> &resolve, bool pagePerTopic)
{
    Check();
    const TCoord bandHeight = m_sheet.BandHeight();
    const double scale = m_sheet.Scale;
    const double margin = m_sheet.Margin;

    // The contents: as many sheets as its entries need, before the topics'
    // sheets in the page tree, but written after them, when their page
    // numbers are known.
    const double printable = m_sheet.Height - 2 * margin;
    // With 730 printable points the first sheet takes (730 - 64) / 15 = 44 entries and each
    // further one 48. For 100 topics, the 56 left over are rounded up to 2 sheets, 3 in all. At
    // least one entry per sheet keeps the division below from being by zero.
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
    const int firstSheet = m_sheets + contentsSheets; // of the topics

    // Where a link to topic t goes: its name, or the object of its place
    // (written when the topic is placed).
    std::vector<int> placeOf(topics.size(), 0);
    // A topic without a name gets its object number at the first request, which may be a link from
    // an earlier topic. Placing the topic later writes the object under that same number.
    auto linkTo = [&](std::size_t t) {
        std::string dest;
        if (!topics[t].Dest.empty()) {
            pdfsyntax::Literal(dest, topics[t].Dest);
            return dest;
        }
        if (placeOf[t] == 0)
            placeOf[t] = m_writer->Reserve();
        pdfsyntax::Ref(dest, placeOf[t]);
        return dest;
    };

    // The topics one after another, each laid out once: cut into bands,
    // placed, drawn.
    std::vector<int> sheetOf(topics.size(), 0); // each topic's first sheet, from the topics' first
    std::vector<int> targets;
    int sheet = -1;
    bool open = false;
    TCoord y = 0;
    // Does nothing when no sheet is open, so newSheet can call it before the first one. The frame
    // is drawn before EndPage, while the page still takes content.
    auto endSheet = [&] {
        if (!open)
            return;
        if (!pagePerTopic)
            DrawFrame(firstSheet + sheet + 1, true);
        EndPage(firstSheet + sheet);
        open = false;
        Check();
    };
    auto newSheet = [&] {
        endSheet();
        ++sheet;
        y = 0;
        BeginPage();
        open = true;
    };
    for (std::size_t t = 0; t < topics.size(); ++t) {
        const TPdfTopic &topic = topics[t];
        m_engine->SetTopicText(topic.Markup);
        const std::vector<TSpan> bands
            = BandsOfTopic(*m_engine, *m_paged, m_sheet.PageWidth, bandHeight);
        // targets runs parallel to anchors, so an index from LinksInBand serves for both. It is
        // filled anew for each topic, because the engine's page holds one topic at a time.
        const std::vector<TAnchor> &anchors = m_engine->Page().Anchors;
        targets.clear();
        for (const TAnchor &anchor : anchors)
            targets.push_back(resolve(t, anchor.Target));
        SortLinks();
        const TCoord height = bands.back().Bottom - bands.front().Top;
        const bool fits = height <= bandHeight;
        // A topic that fits is not split: with bands of 1000 pixels and y at 600, one of 380 needs
        // 600 + 24 + 380 = 1004 and moves to a new sheet, while one of 370 stays and starts at
        // 624. A topic taller than a band starts on a new sheet unless the present one is still
        // empty.
        if (pagePerTopic || sheet < 0 || (fits && y > 0 && y + kTopicGap + height > bandHeight)
            || (!fits && y > 0))
            newSheet();
        else if (y > 0)
            y += kTopicGap;
        sheetOf[t] = sheet;
        for (std::size_t b = 0; b < bands.size(); ++b) {
            if (b > 0)
                newSheet();
            const TSpan &band = bands[b];
            const double top = margin + y * scale;
            if (b == 0) {
                // Only the first band places the topic; links and the outline lead to its
                // beginning.
                if (!topic.Dest.empty())
                    AddDest(topic.Dest, firstSheet + sheet, margin, top);
                else
                    WritePlace(linkTo(t), firstSheet + sheet, margin, top);
                AddOutline(Shortened(topic.Title, 200), linkTo(t));
                if (y > 0) { // a rule between two topics
                    std::string &out = m_surface->Raw();
                    out += "q 0.7 G 0.5 w\n";
                    // Half the gap above the topic: 24 pixels at a scale of 0.75 are 18 points, so
                    // the rule lies 9 points above top.
                    const double rule = top - kTopicGap * scale / 2;
                    Line(out, margin, rule, m_sheet.Width - margin, rule);
                    out += "Q\n";
                }
            }
            DrawBand(band, top);
            // Each link of the band that holds the middle of its area.
            for (const std::size_t a : LinksInBand(band.Top, band.Bottom))
                if (a < targets.size() && targets[a] >= 0)
                    TagLink(anchors[a].Area, band.Top, band.Bottom, top,
                        linkTo(static_cast<std::size_t>(targets[a])));
            // After the last band y is where the topic ends, so the next one can follow on the
            // same sheet.
            y += band.Bottom - band.Top;
        }
    }
    endSheet();

    // Runs on across the contents sheets, while i starts again on each.
    std::size_t entry = 0;
    for (int c = 0; c < contentsSheets; ++c) {
        BeginPage();
        double top = margin;
        if (c == 0) {
            ShowText(margin, margin + 20, Shortened(m_title, 60), 20, true, 0);
            ShowText(margin, margin + 50, "Inhalt", 13, true, 0);
            top += kContentsHead;
        }
        const std::size_t count = c == 0 ? firstEntries : moreEntries;
        constexpr double kSize = 10.5;
        for (std::size_t i = 0; i < count && entry < topics.size(); ++i, ++entry) {
            // Row i covers 15 points from top + 15 * i, with the baseline 4 points above its lower
            // edge. The link below goes back from the baseline to cover exactly this row.
            const double baseline = top + (i + 1) * kEntryHeight - 4;
            // The same sum as the page number that endSheet draws on the topic's sheet; change
            // both together.
            const std::string number = std::to_string(firstSheet + sheetOf[entry] + 1);
            const double numberWidth = WidthOf(number, kSize, false);
            const double right = m_sheet.Width - margin;
            std::string title = Shortened(topics[entry].Title, 90);
            // Takes off one character at a time until 48 points are left for the dots and the
            // number. Each try starts from the full title, so there is just one ellipsis at the
            // end.
            for (std::size_t max = 90;
                 max > 1 && WidthOf(title, kSize, false) > right - margin - 48; --max)
                title = Shortened(topics[entry].Title, max - 1);
            ShowText(margin, baseline, title, kSize, false, 0);
            ShowText(right - numberWidth, baseline, number, kSize, false, 0);
            // Dots from the title to the number.
            const double dotsFrom = margin + WidthOf(title, kSize, false) + 6;
            const double dotsTo = right - numberWidth - 6;
            const double dot = WidthOf(".", kSize, false);
            std::string dots;
            for (double x = dotsFrom; x + dot <= dotsTo; x += dot)
                dots += '.';
            if (!dots.empty())
                ShowText(
                    dotsTo - WidthOf(dots, kSize, false), baseline, dots, kSize, false, kDotsGray);
            AddLink(
                margin, baseline - kEntryHeight + 4, right - margin, kEntryHeight, linkTo(entry));
        }
        // The first contents sheet has the title as its heading and so gets no header.
        DrawFrame(c + 1, c > 0);
        EndPage(firstSheet - contentsSheets + c);
        Check();
    }
    m_topics += static_cast<int>(topics.size());
}

} // namespace shp
