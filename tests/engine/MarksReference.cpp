// The marks of a search found the plain way, kept as the reference the
// engine's marks are compared with: a second pass over the finished display
// list, its text folded into one string of characters and searched word by
// word.
//
// The words are looked for in the text the layout drew, in drawing order:
// runs of text that continue one another on a line (the next starts where
// the last ended) are read as one, so a word whose letters change style
// midway is found; anything else (a new line, a jump, a table cell) sets
// the text apart. Every occurrence becomes a mark on each text op it covers,
// from the op's own measured advances, so the marks sit exactly where the
// glyphs are drawn.
#include "MarksReference.h"

#include "FindWords.h"

#include <algorithm>

namespace shp {

namespace {

// One drawn text op as the search reads it.
struct TDrawnText
{
    std::size_t Op;
    TCoord X, Y, Right;
    const TDrawState *State;
    std::string_view Text;
};

// Which byte of which drawn text a character of the folded stream came from.
struct TCharSource
{
    std::uint32_t Drawn; // index into the drawn texts; kApart for a separator
    std::uint32_t Byte;
};
constexpr std::uint32_t kApart = 0xFFFFFFFFu;

// One piece of one occurrence: bytes First..Last of one drawn text.
struct TPiece
{
    std::uint32_t Drawn;
    std::uint32_t First, Last; // Last inclusive
    std::size_t Hit;
};

void UseFont(TDrawSurface &surface, const TDrawState &state)
{
    if (surface.FontFace() != state.Face)
        surface.SetFontFace(state.Face);
    if (surface.FontSize() != state.Size)
        surface.SetFontSize(state.Size);
    if (surface.FontStyle() != state.Style)
        surface.SetFontStyle(state.Style);
}

} // namespace

void ReferenceMarks(TDrawSurface &surface, const TDisplayList &drawing, std::string_view wordsUtf8,
    std::vector<TDisplayList::TTextMark> &marks, std::vector<TRect> &hitsOut)
{
    marks.clear();
    hitsOut.clear();
    const TFindWords words(wordsUtf8);
    if (words.Empty() || !words.Unmatchable().empty())
        return;

    std::vector<TDrawnText> drawn;
    drawing.ForEachText([&](std::size_t op, const TDisplayList::TTextOp &t) {
        drawn.push_back(TDrawnText { op, t.X, t.Y, t.Right, t.State, t.Text });
    });

    // The folded text in drawing order, and where each character came from.
    std::u32string folded;
    std::vector<TCharSource> sources;
    TCoord endX = 0;
    TCoord endY = 0;
    const char32_t *plain = FindFold::PlainTable();
    const char32_t *signs = FindFold::SymbolTable();
    for (std::size_t d = 0; d < drawn.size(); ++d) {
        const TDrawnText &t = drawn[d];
        if (d > 0 && (t.Y != endY || t.X != endX)) {
            folded.push_back(U'\n');
            sources.push_back(TCharSource { kApart, 0 });
        }
        const char32_t *table = t.State->Face == TFontFace::Symbol ? signs : plain;
        for (std::size_t b = 0; b < t.Text.size(); ++b) {
            const char32_t c = table[static_cast<unsigned char>(t.Text[b])];
            if (c == 0)
                continue;
            folded.push_back(c);
            sources.push_back(
                TCharSource { static_cast<std::uint32_t>(d), static_cast<std::uint32_t>(b) });
        }
        endX = t.Right;
        endY = t.Y;
    }

    // The occurrences, cut into pieces by drawn text.
    std::vector<TPiece> pieces;
    std::size_t hitCount = 0;
    words.ForEachHit(folded, [&](std::size_t w, std::size_t pos) {
        const std::size_t length = words.Words()[w].size();
        for (std::size_t k = pos; k < pos + length; ++k) {
            const TCharSource &src = sources[k];
            if (!pieces.empty() && pieces.back().Hit == hitCount
                && pieces.back().Drawn == src.Drawn)
                pieces.back().Last = src.Byte;
            else
                pieces.push_back(TPiece { src.Drawn, src.Byte, src.Byte, hitCount });
        }
        ++hitCount;
    });
    std::sort(pieces.begin(), pieces.end(), [](const TPiece &a, const TPiece &b) {
        return a.Drawn != b.Drawn ? a.Drawn < b.Drawn : a.First < b.First;
    });

    std::vector<TRect> hits(hitCount, TRect { 0, 0, 0, 0 });
    std::vector<bool> seen(hitCount, false);
    for (const TPiece &p : pieces) {
        const TDrawnText &t = drawn[p.Drawn];
        UseFont(surface, *t.State);
        const TCoord left = t.X + AdvanceToPixels(surface.TextAdvance(t.Text.substr(0, p.First)));
        const TCoord right
            = t.X + AdvanceToPixels(surface.TextAdvance(t.Text.substr(0, p.Last + 1)));
        const TCoord bottom = t.Y + surface.TextHeight(t.Text);
        marks.push_back(TDisplayList::TTextMark { t.Op, left, right, p.Hit });
        const TRect piece { left, t.Y, right, bottom };
        TRect &hit = hits[p.Hit];
        if (!seen[p.Hit]) {
            hit = piece;
            seen[p.Hit] = true;
        } else {
            hit = TRect { std::min(hit.Left, piece.Left), std::min(hit.Top, piece.Top),
                std::max(hit.Right, piece.Right), std::max(hit.Bottom, piece.Bottom) };
        }
    }
    // The hits top to bottom and left to right, one per place; each mark
    // then names its hit by that order.
    std::vector<std::size_t> order(hitCount);
    for (std::size_t i = 0; i < hitCount; ++i)
        order[i] = i;
    const auto above = [](const TRect &a, const TRect &b) {
        return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
    };
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return above(hits[a], hits[b]); });
    std::vector<std::size_t> place(hitCount, 0);
    for (std::size_t i = 0; i < hitCount; ++i) {
        const TRect &r = hits[order[i]];
        if (hitsOut.empty() || !(hitsOut.back() == r))
            hitsOut.push_back(r);
        place[order[i]] = hitsOut.size() - 1;
    }
    for (TDisplayList::TTextMark &m : marks)
        m.Hit = place[m.Hit];
}

} // namespace shp
