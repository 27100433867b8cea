// FindMarks: the occurrences of the searched words on the page, found while
// the page is laid out.
#include "FindMarks.h"

#include <algorithm>

namespace shp {

namespace {

// Sets only what differs; colours are left alone because the caller just measures.
void UseFont(TDrawSurface &surface, TFontFace face, int size, unsigned style)
{
    if (surface.FontFace() != face)
        surface.SetFontFace(face);
    if (surface.FontSize() != size)
        surface.SetFontSize(size);
    if (surface.FontStyle() != style)
        surface.SetFontStyle(style);
}

} // namespace

TMarkFinder::TMarkFinder() = default;
TMarkFinder::~TMarkFinder() = default;

bool TMarkFinder::Start(std::string_view words)
{
    m_searching = false;
    m_anyText = false;
    m_runs.clear();
    m_hits.clear();
    m_found.clear();
    if (m_scanner && words == m_words) {
        m_scanner->Restart();
    } else {
        // The scanner of the last search is kept over a search for nothing.
        const TFindWords parsed(words);
        if (parsed.Empty() || !parsed.Unmatchable().empty())
            return false;
        // Words and scanner change together. A search that returned false above leaves both, so
        // going back to the earlier words needs only a Restart().
        m_words = std::string(words);
        m_scanner = std::make_unique<THitScanner>(parsed);
    }
    m_searching = true;
    return true;
}

void TMarkFinder::TextRecorded(
    const TDisplayList &list, std::size_t op, const TDisplayList::TTextOp &text)
{
    if (!m_searching)
        return;
    // Tells the scanner that this text does not continue the last one. After text ending at x 120
    // on y 40, text at (120, 40) is joined, text at (124, 40) or on another y is apart.
    const bool apart = m_anyText && (text.Y != m_endY || text.X != m_endX);
    m_anyText = true;
    m_endX = text.Right;
    m_endY = text.Y;
    m_runs.push_back(THitScanner::TRun { op, text.Start, text.Start + text.Text.size(),
        text.State->Face == TFontFace::Symbol, apart });
    // Runs hold offsets, not views, so they can wait for a batch while the text buffer grows;
    // Finish() scans the rest.
    constexpr std::size_t kOpsAtATime = 256;
    if (m_runs.size() >= kOpsAtATime)
        Scan(list);
}

void TMarkFinder::Scan(const TDisplayList &list)
{
    THitScanner &scanner = *m_scanner;
    scanner.Feed(
        list.TextBytes(), m_runs.data(), m_runs.size(), [&](std::size_t w, std::size_t pos) {
            // The hit cut into pieces by text op.
            const std::size_t first = m_found.size();
            // A five-letter hit lying in bytes 4 to 6 of op 7 and 0 to 1 of op 8 becomes two
            // pieces, with Last inclusive. The size test keeps a hit from extending the last piece
            // of the hit before it.
            for (std::size_t k = pos; k < pos + scanner.Length(w); ++k) {
                const THitScanner::TSource &src = scanner.Source(k);
                if (m_found.size() > first && m_found.back().Op == src.Run) {
                    m_found.back().Last = src.Byte;
                } else {
                    const TDisplayList::TTextOp t = list.TextAt(src.Run);
                    m_found.push_back(TPiece { src.Run, src.Byte, src.Byte, 0, t.X, t.Y,
                        t.State->Face, t.State->Size, t.State->Style, t.Start, t.Text.size() });
                }
            }
            m_hits.push_back(TFound { w, first, m_found.size() - first });
        });
    m_runs.clear();
}

void TMarkFinder::Finish(TDrawSurface &surface, const TDisplayList &drawing,
    std::vector<TDisplayList::TTextMark> &marks, std::vector<TRect> &hitsOut)
{
    marks.clear();
    hitsOut.clear();
    if (!m_searching)
        return;
    Scan(drawing);
    m_searching = false;

    // The hits numbered word after word (each word's left to right, as they
    // were found), their pieces sorted by op and place in it.
    std::stable_sort(m_hits.begin(), m_hits.end(),
        [](const TFound &a, const TFound &b) { return a.Word < b.Word; });
    // The pieces are copied because FirstPiece indexes m_found, which therefore must keep its
    // order.
    m_pieces.clear();
    const std::size_t hitCount = m_hits.size();
    for (std::size_t h = 0; h < hitCount; ++h)
        for (std::size_t p = 0; p < m_hits[h].Pieces; ++p) {
            m_pieces.push_back(m_found[m_hits[h].FirstPiece + p]);
            m_pieces.back().Hit = h;
        }
    // Replay searches the marks by op, so they have to leave here in this order.
    std::sort(m_pieces.begin(), m_pieces.end(), [](const TPiece &a, const TPiece &b) {
        return a.Op != b.Op ? a.Op < b.Op : a.First < b.First;
    });

    m_rects.assign(hitCount, TRect { 0, 0, 0, 0 });
    m_seen.assign(hitCount, 0);
    const std::string_view bytes = drawing.TextBytes();
    for (const TPiece &p : m_pieces) {
        const std::string_view text = bytes.substr(p.TextStart, p.TextLength);
        UseFont(surface, p.Face, p.Size, p.Style);
        // Both edges are measured from the start of the op, so adjoining marks meet without a gap.
        // With X 30 and advances of 640 and 1300, left is 30 + 10 = 40 and right 30 + 20 = 50.
        const TCoord left = p.X + AdvanceToPixels(surface.TextAdvance(text.substr(0, p.First)));
        const TCoord right = p.X + AdvanceToPixels(surface.TextAdvance(text.substr(0, p.Last + 1)));
        const TCoord bottom = p.Y + surface.TextHeight(text);
        marks.push_back(TDisplayList::TTextMark { p.Op, left, right, p.Hit });
        const TRect piece { left, p.Y, right, bottom };
        TRect &hit = m_rects[p.Hit];
        // The first piece replaces the zero rectangle; joining with it would stretch the hit to
        // the page corner.
        if (!m_seen[p.Hit]) {
            hit = piece;
            m_seen[p.Hit] = 1;
        } else {
            hit = TRect { std::min(hit.Left, piece.Left), std::min(hit.Top, piece.Top),
                std::max(hit.Right, piece.Right), std::max(hit.Bottom, piece.Bottom) };
        }
    }
    // The hits top to bottom and left to right, one per place; each mark
    // then names its hit by that order.
    m_order.resize(hitCount);
    for (std::size_t i = 0; i < hitCount; ++i)
        m_order[i] = i;
    const auto above = [](const TRect &a, const TRect &b) {
        return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
    };
    std::stable_sort(m_order.begin(), m_order.end(),
        [&](std::size_t a, std::size_t b) { return above(m_rects[a], m_rects[b]); });
    m_place.assign(hitCount, 0);
    for (std::size_t i = 0; i < hitCount; ++i) {
        const TRect &r = m_rects[m_order[i]];
        // A hit with the same rectangle as the one just stored shares its index. Tops 40, 16, 16,
        // the last two rectangles being equal, give m_place 1, 0, 0 and two entries in hitsOut.
        if (hitsOut.empty() || !(hitsOut.back() == r))
            hitsOut.push_back(r);
        m_place[m_order[i]] = hitsOut.size() - 1;
    }
    // Until here Hit counted word by word; now it indexes hitsOut, the numbering the current hit
    // is given in.
    for (TDisplayList::TTextMark &m : marks)
        m.Hit = m_place[m.Hit];
}

void FindMarks(TMarkFinder &finder, TDrawSurface &surface, const TDisplayList &drawing,
    std::string_view words, std::vector<TDisplayList::TTextMark> &marks, std::vector<TRect> &hits)
{
    if (finder.Start(words))
        drawing.ForEachText([&](std::size_t op, const TDisplayList::TTextOp &text) {
            finder.TextRecorded(drawing, op, text);
        });
    // Runs even when Start() returned false, to empty the results of the previous search.
    finder.Finish(surface, drawing, marks, hits);
}

} // namespace shp
