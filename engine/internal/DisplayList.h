#pragma once

#include "StatefulSurface.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shp {

// The drawing operations of one page layout, in drawing order, each with the
// state it was drawn in and the page area it may touch. Replaying the ops
// that meet a clip rectangle gives the same pixels there as drawing them all.
class TDisplayList
{
public:
    TDisplayList() = default;
    TDisplayList(const TDisplayList &) = delete;
    TDisplayList &operator=(const TDisplayList &) = delete;

    // A piece of the text of one op, marked by a highlight behind its glyphs.
    struct TTextMark
    {
        std::size_t Op = 0; // index of a text op
        TCoord Left = 0; // page x of the piece, right exclusive
        TCoord Right = 0;
        std::size_t Hit = 0; // the occurrence it belongs to (index into the page's hits)
    };

    // Draws the ops whose area meets clip onto target, in order, setting the
    // font, pen and brush each needs; then leaves target in FinalState().
    // Cost: the ops near the clip, not the whole list.
    //
    // marks (sorted by Op) are drawn with the text ops they belong to: the
    // op's cells filled with its brush as usual, then each mark as a
    // rectangle in markColor (the marks of hit currentHit in currentColor)
    // from the text's top to its bottom, then the glyphs over them with a
    // clear brush; pen and brush are set back after.
    void Replay(TDrawSurface &target, const TRect &clip,
        const std::vector<TTextMark> *marks = nullptr, TColor markColor = 0,
        std::size_t currentHit = SIZE_MAX, TColor currentColor = 0) const;

    // A text op as drawn: at (X, Y), Right = X + the text's width as
    // measured when it was recorded. State and Text point into the list.
    struct TTextOp
    {
        TCoord X = 0;
        TCoord Y = 0;
        TCoord Right = 0;
        const TDrawState *State = nullptr;
        std::string_view Text;
        std::size_t Start = 0; // where Text stands in TextBytes()
    };

    // Text op number op (an index of a text op, as in TTextMark::Op).
    TTextOp TextAt(std::size_t op) const
    {
        const TOp &o = m_ops[op];
        return TTextOp { o.A, o.B, o.C, &m_states[o.State],
            std::string_view(m_text).substr(o.TextStart, o.TextLength), o.TextStart };
    }

    // The text of all text ops, one after the other in drawing order.
    std::string_view TextBytes() const { return m_text; }

    // Calls f(std::size_t op, const TTextOp &text) for every text op, in
    // drawing order.
    template<typename F> void ForEachText(F f) const
    {
        for (std::size_t i = 0; i < m_ops.size(); ++i)
            if (m_ops[i].Kind == TOpKind::Text)
                f(i, TextAt(i));
    }

    // The state after the last recorded call.
    const TDrawState &FinalState() const { return m_states.empty() ? m_initial : m_states.back(); }

    std::size_t OpCount() const { return m_ops.size(); }

private:
    friend class TDisplayRecorder;

    enum class TOpKind : std::uint8_t { Text, Rectangle, Line, Pixel, Bitmap, FocusRect };
    struct TOp
    {
        TOpKind Kind;
        std::uint32_t State; // index into m_states
        TCoord A, B, C, D; // coordinates; Text: x, y, x + width; Pixel: x, y, colour; Bitmap: x, y,
                           // colour, width
        std::size_t TextStart, TextLength; // Text: bytes in m_text; Bitmap: -, height
        const std::uint16_t *Rows; // Bitmap: its rows (static data)
    };
    struct TChunk // a run of consecutive ops and the area they may touch
    {
        std::size_t First, Last; // ops [First, Last)
        TRect Bounds;
    };
    static constexpr std::size_t kChunkSize = 32;

    void Add(const TOp &op, const TRect &bounds);
    void Finish();
    static void Apply(TDrawSurface &target, const TDrawState &state, const TDrawState *current);

    TDrawState m_initial;
    std::vector<TDrawState> m_states;
    std::vector<TOp> m_ops;
    std::string m_text;
    std::vector<TChunk> m_chunks;
    std::vector<TCoord> m_maxBottom; // per chunk: largest Bottom of it and all before it
    std::vector<TCoord> m_minTop; // per chunk: smallest Top of it and all after it
};

// Told of each text op as it is recorded (the text a page draws, in drawing
// order, while it is laid out).
class TTextListener
{
public:
    virtual ~TTextListener() = default;
    // Text op op of list was recorded; text.State and text.Text are valid
    // during the call only.
    virtual void TextRecorded(
        const TDisplayList &list, std::size_t op, const TDisplayList::TTextOp &text)
        = 0;
};

// A surface that records what is drawn on it into a display list. Font
// changes and measurements go through to the measuring surface, so the
// layout measures exactly as if it drew there; drawing goes only into the
// list. Its clip rectangle is the whole page.
class TDisplayRecorder : public TStatefulSurface
{
public:
    // Both must outlive the recorder. The list is emptied; the initial
    // state is the measuring surface's font, pen and brush as given.
    TDisplayRecorder(TDrawSurface &measure, TDisplayList &list, const TDrawState &initial);
    ~TDisplayRecorder() override;
    TDisplayRecorder(const TDisplayRecorder &) = delete;
    TDisplayRecorder &operator=(const TDisplayRecorder &) = delete;

    // Ends the recording: builds the list's index for Replay.
    void Finish();

    // Tells listener (null: nobody) of every text op recorded from now on;
    // it must outlive the recording.
    void SetTextListener(TTextListener *listener) { m_listener = listener; }

    // The lowest edge of the text, check marks and pixels drawn so far
    // (their cells, without the margins of the replay index); 0 for none.
    // A table cell drawn narrower than it was measured can reach below the
    // table; the page is made tall enough for it.
    TCoord DrawnBottom() const { return m_drawnBottom; }

    TCoord TextWidth(std::string_view s) override { return m_measure.TextWidth(s); }
    TCoord TextAdvance(std::string_view s) override { return m_measure.TextAdvance(s); }
    TCoord TextHeight(std::string_view s) override { return m_measure.TextHeight(s); }
    void TextOut(TCoord x, TCoord y, std::string_view s) override;
    void Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2) override;
    void SetPixel(TCoord x, TCoord y, TColor color) override;
    void DrawBitmap(TCoord x, TCoord y, const std::uint16_t *rows, int width, int height,
        TColor color) override;
    void DrawFocusRect(const TRect &r) override;
    TRect ClipRect() const override;

protected:
    // Passes a change of the font on to the measuring surface.
    void StateChanged(const TDrawState &before) override;
    void DrawLine(TCoord x0, TCoord y0, TCoord x, TCoord y) override;

private:
    std::uint32_t StateIndex();

    TDrawSurface &m_measure;
    TDisplayList &m_list;
    bool m_stateListed = false; // State() is m_list.m_states.back()
    bool m_finished = false;
    TCoord m_drawnBottom = 0;
    TTextListener *m_listener = nullptr;
};

} // namespace shp
