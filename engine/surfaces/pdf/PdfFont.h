#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef struct FT_FaceRec_ *FT_Face;
namespace shp {

class TPdfWriter;

// A font file drawn with in a PDF: glyphs are looked up and measured
// through FreeType; the glyphs drawn are embedded at the end (Write) as a
// subset of the file, a composite font whose codes are the file's own
// glyph numbers, with their widths and the characters they show (so that
// the text can be selected and searched).
class TPdfFont
{
public:
    TPdfFont(FT_Face face, std::string path, int index);
    ~TPdfFont();
    TPdfFont(const TPdfFont &) = delete;
    TPdfFont &operator=(const TPdfFont &) = delete;

    // The glyph of a character; 0: the file has none.
    unsigned GlyphOf(char32_t c);
    // The advance of a glyph in 1/1000 of the font size, as the PDF gives it.
    int WidthOf(unsigned glyph);
    // The exact design advance of a glyph in 1/1000 of the font size.
    double AdvanceOf(unsigned glyph);
    // Notes a glyph as drawn, showing c (the first character it is drawn
    // for counts).
    void Use(unsigned glyph, char32_t c)
    {
        if (glyph < m_shows.size() && m_shows[glyph] == 0)
            m_shows[glyph] = c ? c : U'\uFFFD';
    }

    // The font's name in a page's resources ("F1"), its object given by
    // writer on first use.
    const std::string &Resource(TPdfWriter &writer);
    // Whether Resource was asked for: the font is drawn with.
    bool Used() const { return m_object != 0; }
    int Object() const { return m_object; }
    // Writes the font (its object and the ones it refers to). tag makes
    // its subset name unique in the document ("AAAAAB+...").
    void Write(TPdfWriter &writer, int tag);

private:
    FT_Face m_face;
    std::string m_path;
    int m_index;
    int m_object = 0;
    std::string m_resource;
    std::vector<char32_t> m_shows; // by glyph: the character it shows; 0: not drawn
    std::vector<int> m_widths; // by glyph, -1: not measured yet
    std::vector<double> m_advances; // by glyph, -1: not measured yet
    std::array<unsigned, 256> m_latin {}; // the glyphs of U+0000 to U+00FF
    std::array<bool, 256> m_latinFound {};
};

// The fonts of one PDF, each file once, found through fontconfig.
class TPdfFonts
{
public:
    TPdfFonts();
    ~TPdfFonts();
    TPdfFonts(const TPdfFonts &) = delete;
    TPdfFonts &operator=(const TPdfFonts &) = delete;

    // The file fontconfig gives for a family and style ("Bold", ...;
    // empty: any) or weight (fontconfig's FC_WEIGHT_*; -1: any), and the
    // family of the file found; null when there is none.
    std::pair<TPdfFont *, std::string> Match(
        const std::string &family, const std::string &style, int weight = -1);
    // Writes the fonts drawn with; resources is the number of the
    // resource dictionary of every page, written here, naming them.
    void Write(TPdfWriter &writer, int resources) const;

private:
    std::map<std::pair<std::string, int>, std::unique_ptr<TPdfFont>> m_fonts; // by file and index
};

} // namespace shp
