#pragma once

#include "DisplayList.h"
#include "HitScanner.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shp {

// The occurrences of the words of a search (UTF-8, TFindWords) in the text a
// page layout draws: marks, the pieces of text ops to highlight (sorted by
// op, for TDisplayList::Replay), and hits, one rectangle per occurrence (the
// cells of its characters), top to bottom and left to right. Text runs that
// continue one another on a line (the next starts where the last ended) are
// read as one, so a word whose letters change style midway is found;
// anything else (a new line, a jump, a table cell) sets text apart.
//
// The finder reads the text ops as the layout records them (a
// TTextListener on the recorder): the page is searched in the same pass
// that lays it out, some hundred ops at a time while their bytes are fresh
// (the bytes of consecutive ops follow one another in the list, so the
// scan runs over them as one), keeping only the pieces of the hits. Finish
// then measures the pieces, from each op's own advances, so the marks sit
// exactly where the glyphs are drawn.
class TMarkFinder : public TTextListener
{
public:
    TMarkFinder();
    ~TMarkFinder() override;
    TMarkFinder(const TMarkFinder &) = delete;
    TMarkFinder &operator=(const TMarkFinder &) = delete;

    // Starts the search for words on a new page; false (and nothing to
    // find) when they hold no word, or one that no page can show.
    bool Start(std::string_view words);

    // One text op of the page, in drawing order (after Start).
    void TextRecorded(
        const TDisplayList &list, std::size_t op, const TDisplayList::TTextOp &text) override;

    // Replaces marks and hits by those of the text ops recorded since Start,
    // which are those of drawing; measures with surface, whose font it
    // changes. Without a search started, both are emptied.
    void Finish(TDrawSurface &surface, const TDisplayList &drawing,
        std::vector<TDisplayList::TTextMark> &marks, std::vector<TRect> &hits);

private:
    // Scans the ops gathered so far.
    void Scan(const TDisplayList &list);

    // One piece of one occurrence: bytes First..Last of one text op, with
    // what measuring it takes from the op (read while the op is fresh).
    struct TPiece
    {
        std::size_t Op;
        std::size_t First, Last; // Last inclusive
        std::size_t Hit;
        TCoord X, Y; // the op's place
        TFontFace Face; // its font
        int Size;
        unsigned Style;
        std::size_t TextStart, TextLength; // its text in the list's TextBytes()
    };
    // One occurrence as found: its pieces in m_found.
    struct TFound
    {
        std::size_t Word;
        std::size_t FirstPiece, Pieces;
    };

    std::string m_words; // the last search with words to look for
    std::unique_ptr<THitScanner> m_scanner; // its scanner (null before the first)
    bool m_searching = false; // Start found words to look for
    bool m_anyText = false; // a text op was recorded since Start
    TCoord m_endX = 0; // where the last text op ended
    TCoord m_endY = 0;
    std::vector<THitScanner::TRun> m_runs; // the ops not scanned yet
    std::vector<TFound> m_hits;
    std::vector<TPiece> m_found; // the pieces in the order the hits were found
    std::vector<TPiece> m_pieces; // the pieces of the hits word after word
    // Finish's own buffers, kept from page to page.
    std::vector<TRect> m_rects;
    std::vector<char> m_seen;
    std::vector<std::size_t> m_order;
    std::vector<std::size_t> m_place;
};

// The marks and hits of words on a page already laid out (a new search on
// the same layout): the finder reads drawing's text ops.
void FindMarks(TMarkFinder &finder, TDrawSurface &surface, const TDisplayList &drawing,
    std::string_view words, std::vector<TDisplayList::TTextMark> &marks, std::vector<TRect> &hits);

} // namespace shp
