/*
 * Finds font files through fontconfig, measures their glyphs through FreeType and writes them into
 * a PDF as subset composite fonts. Match opens a font file or reuses one already open; while pages
 * are drawn, lookups and advances are cached in the font, and Resource and Use record that it is
 * drawn with and what its glyphs show. Write comes last: TPdfFonts writes the resource dictionary,
 * then each used font writes its objects from those records. A glyph first drawn after that would
 * be missing from the subset, the widths and the character map.
 */
#include "PdfFont.h"

#include "PdfWriter.h"

#include <cmath>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include <hb-subset.h>
#include <hb.h>

namespace shp {

namespace {

// One FreeType library for the process.
FT_Library Library()
{
    // Set up once, by the first call; it stays null when FreeType cannot start, so Match tests it
    // before opening a face. It is not closed again, so faces can be released at any later time.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            return static_cast<FT_Library>(nullptr);
        return made;
    }();
    return library;
}

// The PostScript name of the face, with only the characters a PDF name
// may hold as they are.
std::string PostScriptName(FT_Face face)
{
    const char *given = FT_Get_Postscript_Name(face);
    std::string name = given ? given : (face->family_name ? face->family_name : "Font");
    std::string out;
    // Spaces, control characters and bytes from 0x7F up are dropped as well: "Some Font (Bold)"
    // becomes "SomeFontBold".
    for (const char c : name)
        if (c > 0x20 && c < 0x7F && std::string_view("()<>[]{}/%#").find(c) == std::string::npos)
            out += c;
    return out.empty() ? std::string("Font") : out;
}

// The bytes of the subset of the file that holds the given glyphs with
// their numbers (the others empty); the whole file when it cannot be made.
std::string Subset(const std::string &path, int index, const std::vector<char32_t> &shows)
{
    std::string bytes;
    hb_blob_t *blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob)
        return bytes;
    hb_face_t *face = hb_face_create(blob, static_cast<unsigned>(index));
    hb_subset_input_t *input = hb_subset_input_create_or_fail();
    hb_face_t *subset = nullptr;
    if (input) {
        hb_set_t *glyphs = hb_subset_input_glyph_set(input);
        // Glyph 0 stands for missing characters and is kept even when it was not drawn.
        hb_set_add(glyphs, 0);
        for (std::size_t g = 0; g < shows.size(); ++g)
            if (shows[g])
                hb_set_add(glyphs, static_cast<hb_codepoint_t>(g));
        // The numbers must survive, because the page text already holds them as codes, and the
        // widths and the character map are written by them.
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
        // Glyphs are drawn by number: neither substitutions nor positions
        // of the layout tables are wanted, nor the glyphs they reach.
        hb_set_t *drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
        for (const hb_tag_t tag :
            { HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
                HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('B', 'A', 'S', 'E'),
                HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H') })
            hb_set_add(drop, tag);
        subset = hb_subset_or_fail(face, input);
        hb_subset_input_destroy(input);
    }
    // Without a subset the untouched face is taken, so a font that HarfBuzz cannot cut down is
    // still embedded. The bytes are copied before the blob is released, since data points into it.
    hb_blob_t *result = hb_face_reference_blob(subset ? subset : face);
    unsigned length = 0;
    const char *data = hb_blob_get_data(result, &length);
    if (data && length > 0)
        bytes.assign(data, length);
    hb_blob_destroy(result);
    if (subset)
        hb_face_destroy(subset);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    if (bytes.empty()) { // hb_face_reference_blob gives nothing for a face of a collection
        FILE *file = std::fopen(path.c_str(), "rb");
        if (file) {
            char chunk[65536];
            std::size_t n = 0;
            while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
                bytes.append(chunk, n);
            std::fclose(file);
        }
    }
    return bytes;
}

// With a null buffer and a length of 0, FreeType fills in the table's size without loading it. An
// empty table counts as none.
bool HasTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

// Four digits, highest first, with leading zeros: 0x2A gives "002A". Bits above the lowest 16 are
// dropped.
void AppendHex4(std::string &out, unsigned value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(value >> shift) & 0xF];
}

} // namespace

// Takes over the face, which the destructor closes. The three tables get one entry per glyph of
// the file, and their size is the bound that Use, WidthOf and AdvanceOf check a glyph number
// against.
TPdfFont::TPdfFont(FT_Face face, std::string path, int index)
    : m_face(face)
    , m_path(std::move(path))
    , m_index(index)
    , m_shows(static_cast<std::size_t>(face->num_glyphs), 0)
    , m_widths(static_cast<std::size_t>(face->num_glyphs), -1)
    , m_advances(static_cast<std::size_t>(face->num_glyphs), -1.0)
{
}

TPdfFont::~TPdfFont()
{
    FT_Done_Face(m_face);
}

// Characters below 256 are looked up once and then come from m_latin. The separate flag is needed
// because 0 is itself an answer, for a character the file lacks.
unsigned TPdfFont::GlyphOf(char32_t c)
{
    if (c >= 256)
        return FT_Get_Char_Index(m_face, c);
    if (!m_latinFound[c]) {
        m_latin[c] = FT_Get_Char_Index(m_face, c);
        m_latinFound[c] = true;
    }
    return m_latin[c];
}

// Cuts the exact advance to a whole number: 1139 units of 2048 per em are 556.15 thousandths, so
// 556. A number past the last glyph gives 0.
int TPdfFont::WidthOf(unsigned glyph)
{
    if (glyph >= m_widths.size())
        return 0;
    int &width = m_widths[glyph];
    if (width < 0) // whole thousandths, cut off (as the PDF's widths usually are)
        width = static_cast<int>(AdvanceOf(glyph));
    return width;
}

double TPdfFont::AdvanceOf(unsigned glyph)
{
    if (glyph >= m_advances.size())
        return 0;
    double &advance = m_advances[glyph];
    if (advance < 0) {
        FT_Fixed design = 0;
        // An advance that cannot be read is stored as 0, not left at -1, so the glyph is not asked
        // for again.
        if (FT_Get_Advance(m_face, glyph, FT_LOAD_NO_SCALE, &design) != 0)
            design = 0;
        const int unitsPerEm = m_face->units_per_EM > 0 ? m_face->units_per_EM : 1000;
        advance = static_cast<double>(design) * 1000.0 / unitsPerEm;
    }
    return advance;
}

// Reserving the number is what marks the font as used, since Used tests for a number other than 0.
// TPdfFonts::Write builds the same name from it for the resource dictionary; the two spellings
// must stay alike.
const std::string &TPdfFont::Resource(TPdfWriter &writer)
{
    if (m_object == 0) {
        m_object = writer.Reserve();
        std::string name(1, 'F');
        pdfsyntax::Int(name, m_object);
        m_resource = std::move(name);
    }
    return m_resource;
}

// Needs the object number from Resource and must come after the last Use, because it reads the
// final list of drawn glyphs.
void TPdfFont::Write(TPdfWriter &writer, int tag)
{
    using namespace pdfsyntax;
    // Decides between TrueType and OpenType embedding. The font's subtype, the CID map, the key of
    // the font file and the entries of its stream all follow from it and must agree.
    const bool trueType = HasTable(m_face, FT_MAKE_TAG('g', 'l', 'y', 'f'));
    const int unitsPerEm = m_face->units_per_EM > 0 ? m_face->units_per_EM : 1000;
    // Font units to thousandths, cut towards zero: 1854 of 2048 gives 905, and -434 gives -211.
    auto scaled = [&](long design) {
        return static_cast<long long>(static_cast<double>(design) * 1000.0 / unitsPerEm);
    };
    std::string name;
    // The tag goes into the start value, so two fonts with the same PostScript name start from
    // different hashes.
    unsigned long hash = 2166136261u + static_cast<unsigned long>(tag) * 16777619u;
    const std::string postScript = PostScriptName(m_face);
    for (const char c : postScript)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // A subset's name begins with six capital letters and a plus sign. Each letter is a remainder
    // by 26: 0 gives A, 25 gives Z.
    for (int i = 0; i < 6; ++i, hash /= 26)
        name += static_cast<char>('A' + hash % 26);
    name += "+" + postScript;

    // Reserved up front, because the objects refer to ones that are written after them.
    const int descendant = writer.Reserve();
    const int descriptor = writer.Reserve();
    const int file = writer.Reserve();
    const int toUnicode = writer.Reserve();

    std::string &type0 = writer.BeginObject(m_object);
    type0 += "<< /Type /Font /Subtype /Type0 /BaseFont /" + name
        + " /Encoding /Identity-H /DescendantFonts [";
    Ref(type0, descendant);
    type0 += "] /ToUnicode ";
    Ref(type0, toUnicode);
    type0 += " >>";
    writer.EndObject();

    // The widths of the glyphs drawn, in runs of consecutive numbers.
    std::string &cid = writer.BeginObject(descendant);
    cid += trueType ? "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /"
                    : "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /";
    cid += name;
    cid += " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
           " /FontDescriptor ";
    Ref(cid, descriptor);
    if (trueType)
        cid += " /CIDToGIDMap /Identity";
    cid += "\n/W [";
    // Counts the widths in the open bracket; 0 means none is open. Glyphs 3, 4 and 7 with widths
    // 278, 333 and 556 give "3 [278 333]" and "7 [556]": glyph 5, not drawn, closes the first run.
    std::size_t inRun = 0;
    for (std::size_t g = 0; g < m_shows.size(); ++g) {
        if (!m_shows[g]) {
            if (inRun)
                cid += "]\n";
            inRun = 0;
            continue;
        }
        if (!inRun) {
            Int(cid, static_cast<long long>(g));
            cid += " [";
        } else {
            cid += ' ';
        }
        ++inRun;
        Int(cid, WidthOf(static_cast<unsigned>(g)));
    }
    if (inRun)
        cid += ']';
    cid += "] >>";
    writer.EndObject();

    std::string &about = writer.BeginObject(descriptor);
    about += "<< /Type /FontDescriptor /FontName /" + name + " /Flags ";
    Int(about, (m_face->style_flags & FT_STYLE_FLAG_ITALIC) ? 4 + 64 : 4);
    about += " /FontBBox [";
    for (const long v :
        { m_face->bbox.xMin, m_face->bbox.yMin, m_face->bbox.xMax, m_face->bbox.yMax }) {
        Int(about, scaled(v));
        about += ' ';
    }
    about += "] /ItalicAngle ";
    const auto *post = static_cast<const TT_Postscript *>(FT_Get_Sfnt_Table(m_face, FT_SFNT_POST));
    // The angle is a 16.16 fixed-point number: -786432 is -12 degrees.
    Fixed(about, post ? static_cast<double>(post->italicAngle) / 65536.0 : 0.0, 2);
    about += " /Ascent ";
    Int(about, scaled(m_face->ascender));
    about += " /Descent ";
    Int(about, scaled(m_face->descender));
    about += " /CapHeight ";
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
    // The OS/2 table has sCapHeight from version 2 on; otherwise the ascender stands in.
    Int(about, scaled(os2 && os2->version >= 2 ? os2->sCapHeight : m_face->ascender));
    about += " /StemV 80 ";
    about += trueType ? "/FontFile2 " : "/FontFile3 ";
    Ref(about, file);
    about += " >>";
    writer.EndObject();

    const std::string bytes = Subset(m_path, m_index, m_shows);
    std::string entries;
    if (trueType) {
        entries = "/Length1 ";
        Int(entries, static_cast<long long>(bytes.size()));
    } else {
        entries = "/Subtype /OpenType";
    }
    writer.Stream(file, entries, bytes);

    // What each glyph shows.
    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::size_t> shown;
    for (std::size_t g = 0; g < m_shows.size(); ++g)
        if (m_shows[g])
            shown.push_back(g);
    // A bfchar block may hold at most 100 entries, so 250 glyphs become blocks of 100, 100 and 50.
    for (std::size_t from = 0; from < shown.size(); from += 100) {
        const std::size_t to = std::min(shown.size(), from + 100);
        Int(cmap, static_cast<long long>(to - from));
        cmap += " beginbfchar\n";
        for (std::size_t i = from; i < to; ++i) {
            const char32_t c = m_shows[shown[i]];
            cmap += '<';
            AppendHex4(cmap, static_cast<unsigned>(shown[i]));
            cmap += "> <";
            // Characters above U+FFFF are written as a UTF-16 surrogate pair: U+1F600 leaves
            // 0xF600 after the subtraction, which gives D83D and DE00.
            if (c >= 0x10000) {
                AppendHex4(cmap, 0xD800 + ((c - 0x10000) >> 10));
                AppendHex4(cmap, 0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                AppendHex4(cmap, c);
            }
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    writer.Stream(toUnicode, "", cmap);
}

TPdfFonts::TPdfFonts() = default;
TPdfFonts::~TPdfFonts() = default;

// Requests that lead to the same file and index share one TPdfFont, so their glyphs end up in one
// subset. A file that cannot be opened gives a null font together with its family name, and is
// tried again on the next request.
std::pair<TPdfFont *, std::string> TPdfFonts::Match(
    const std::string &family, const std::string &style, int weight)
{
    FcPattern *pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    if (!style.empty())
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8 *>(style.c_str()));
    // A weight also asks for an upright face; without one the slant is left to the style name.
    if (weight >= 0) {
        FcPatternAddInteger(pattern, FC_WEIGHT, weight);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    }
    // fontconfig expects both substitutions, of configured aliases and of defaults, before a
    // match.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // An unknown family gives the nearest font rather than a failure, so the family found is
    // handed back for the caller to compare.
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8 *file = nullptr;
    FcChar8 *matchedFamily = nullptr;
    int index = 0;
    std::pair<TPdfFont *, std::string> found { nullptr, "" };
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
            found.second = reinterpret_cast<const char *>(matchedFamily);
        // file and matchedFamily point into match, so both are copied before it is destroyed.
        const std::pair<std::string, int> key(reinterpret_cast<const char *>(file), index);
        auto it = m_fonts.find(key);
        if (it != m_fonts.end()) {
            found.first = it->second.get();
        } else {
            FT_Face face = nullptr;
            if (Library() && FT_New_Face(Library(), key.first.c_str(), index, &face) == 0) {
                auto made = std::make_unique<TPdfFont>(face, key.first, index);
                found.first = made.get();
                m_fonts.emplace(key, std::move(made));
            }
        }
    }
    if (match)
        FcPatternDestroy(match);
    return found;
}

void TPdfFonts::Write(TPdfWriter &writer, int resources) const
{
    // This object is ended before the fonts are written, as each of them begins objects of its
    // own.
    std::string &dict = writer.BeginObject(resources);
    dict += "<< /Font <<";
    for (const auto &[key, font] : m_fonts)
        if (font->Used()) {
            dict += " /F";
            pdfsyntax::Int(dict, font->Object());
            dict += ' ';
            pdfsyntax::Ref(dict, font->Object());
        }
    dict += " >> >>";
    writer.EndObject();
    int tag = 0;
    for (const auto &[key, font] : m_fonts)
        if (font->Used())
            font->Write(writer, tag++);
}

} // namespace shp
