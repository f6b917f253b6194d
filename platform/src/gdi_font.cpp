/*
 * Resolves logical fonts to FreeType faces found through fontconfig, and caches both steps in one
 * process-wide FontSystem: file matches are keyed by lowercased family, bold and italic, and
 * opened faces by file, index, raw height and bold. A QVFontFace works out TEXTMETRICW values at
 * one pixel size, either from the font's OS/2 or FreeType metrics or, when no file opens, from the
 * size alone. Glyphs are rendered on first request into 8-bit coverage pictures. ASCII glyphs are
 * kept in a fixed array and all others in a map.
 */
#include "gdi_font.h"

#include "gdi_objects.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <tuple>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace {

// Character height used for a logical font of height 0.
constexpr int kDefaultEmPixels = 16;
// Upper bound on the pixel size, applied both to heights given by callers and to the
// cell-to-character conversion in Open.
constexpr int kMaxEmPixels = 1000;

struct FaceFile {
    std::string path;
    int index = 0;
};

// Lives for the whole process: faces and their glyphs stay cached once made.
struct FontSystem {
    FT_Library library = nullptr;
    bool fontconfigOk = false;
    // A failed match is cached as an empty path, so fontconfig is asked at most once per key.
    std::map<std::tuple<std::string, bool, bool>, FaceFile> files;
    // Keyed by the raw lfHeight, so -13 and 13 get separate faces even though their sizes are
    // worked out differently.
    std::map<std::tuple<std::string, int, LONG, bool>, std::shared_ptr<QVFontFace>> faces;

    FontSystem() {
        // With no library, Open fails for every file, so every face keeps its fallback metrics and
        // has no glyphs.
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
        fontconfigOk = FcInit() == FcTrue;
    }
};

FontSystem& Fonts() {
    // Never deleted, so cached faces stay usable while other static objects are destroyed at exit.
    static FontSystem* fonts = new FontSystem;
    return *fonts;
}

// Magnitude of lfHeight clamped to 1..1000, and 0 maps to 16. For example, -13 and 13 give 13, and
// 5000 gives 1000. The negation is done in 64 bits so the most negative LONG cannot overflow.
int EmFromHeight(LONG lfHeight) {
    if (lfHeight == 0)
        return kDefaultEmPixels;
    int64_t h = lfHeight < 0 ? -(int64_t)lfHeight : (int64_t)lfHeight;
    return (int)std::clamp<int64_t>(h, 1, kMaxEmPixels);
}

// Converts font units to pixels, rounding half away from zero. For example, 1854 units at em 13
// and upem 2048 gives (24102 + 1024) / 2048 = 12, and -100 gives (-1300 - 1024) / 2048 = -1.
int Scale(int64_t units, int em, int upem) {
    return (int)((units * em + (units >= 0 ? upem / 2 : -upem / 2)) / upem);
}

// Returns an empty path when the pattern cannot be made, nothing matches, or the match has no
// file. An empty family asks for sans-serif, and only scalable fonts are requested.
FaceFile Match(const std::string& family, bool bold, bool italic) {
    FaceFile out;
    FcPattern* pat = FcPatternCreate();
    if (!pat)
        return out;
    const char* name = family.empty() ? "sans-serif" : family.c_str();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            out.path = reinterpret_cast<const char*>(file);
            // The index stays 0 when the match carries none.
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                out.index = index;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return out;
}

} // namespace

QVFontFace::QVFontFace(int emPixels) {
    SetFallbackMetrics(emPixels);
}

QVFontFace::~QVFontFace() {
    if (m_face)
        FT_Done_Face(m_face);
}

// Estimates from the em alone: ascent 0.9 em and descent 0.2 em, rounded. For example, em 16 gives
// ascent 14, descent 3, height 17, internal leading 1, average width 8 and maximum width 16.
void QVFontFace::SetFallbackMetrics(int em) {
    m_tm = TEXTMETRICW{};
    m_tm.tmAscent = std::max(1, (em * 9 + 5) / 10);
    m_tm.tmDescent = std::max(1, (em * 2 + 5) / 10);
    m_tm.tmHeight = m_tm.tmAscent + m_tm.tmDescent;
    m_tm.tmInternalLeading = std::max(0, (int)m_tm.tmHeight - em);
    m_tm.tmAveCharWidth = std::max(1, em / 2);
    m_tm.tmMaxCharWidth = std::max(1, em);
    m_tm.tmWeight = FW_NORMAL;
}

bool QVFontFace::Open(const char* file, int index, LONG lfHeight, bool bold) {
    FT_Library lib = Fonts().library;
    FT_Face face = nullptr;
    if (!lib || FT_New_Face(lib, file, index, &face) != 0)
        return false;
    int em = EmFromHeight(lfHeight);
    TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    int upem = face->units_per_EM;
    bool scalable = FT_IS_SCALABLE(face) && upem > 0;
    int64_t ascUnits = 0, descUnits = 0;
    if (scalable) {
        // A zero usWinAscent or usWinDescent falls back to FreeType's values. FreeType's descender
        // is negative, so it is negated.
        ascUnits = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
        descUnits = os2 && os2->usWinDescent ? os2->usWinDescent : -face->descender;
    }
    // A positive height asks for the cell (ascent + descent), not the character.
    if (lfHeight > 0 && scalable && ascUnits + descUnits > 0)
        em = (int)std::clamp<int64_t>((em * (int64_t)upem + (ascUnits + descUnits) / 2) /
                                          (ascUnits + descUnits),
                                      1, kMaxEmPixels);
    // For a positive height, em is now the character size. For example, 16 with upem 2048 and
    // ascent plus descent of 2288 gives (32768 + 1144) / 2288 = 14. If the size cannot be set, the
    // face is closed and m_face stays null.
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)em) != 0) {
        FT_Done_Face(face);
        return false;
    }
    // m_face is set before the metrics are computed because the average-width fallback below
    // renders 'x' through Glyph.
    m_face = face;
    SetFallbackMetrics(em);
    if (scalable) {
        m_tm.tmAscent = std::max(1, Scale(ascUnits, em, upem));
        m_tm.tmDescent = std::max(0, Scale(descUnits, em, upem));
        // Line gap is the FreeType line height minus the Windows cell. It is clamped to 0 when the
        // cell is taller.
        int64_t lineGap = face->height - (ascUnits + descUnits);
        m_tm.tmExternalLeading = std::max(0, Scale(lineGap, em, upem));
        m_tm.tmMaxCharWidth = std::max(1, Scale(face->max_advance_width, em, upem));
    } else {
        // Bitmap-only faces use the size metrics, which are 26.6 fixed point: adding 32 and
        // shifting by 6 rounds to whole pixels.
        m_tm.tmAscent = std::max(1, (int)((face->size->metrics.ascender + 32) >> 6));
        m_tm.tmDescent = std::max(0, (int)((-face->size->metrics.descender + 32) >> 6));
        m_tm.tmMaxCharWidth = std::max(1, (int)((face->size->metrics.max_advance + 32) >> 6));
    }
    m_tm.tmHeight = m_tm.tmAscent + m_tm.tmDescent;
    m_tm.tmInternalLeading = std::max(0, (int)m_tm.tmHeight - em);
    m_tm.tmAveCharWidth = scalable && os2 && os2->xAvgCharWidth > 0
                              ? std::max(1, Scale(os2->xAvgCharWidth, em, upem))
                              : std::max(1, Advance(U'x'));
    m_tm.tmWeight = bold ? FW_BOLD : FW_NORMAL;
    return true;
}

// The returned reference stays valid: array slots never move, and unordered_map keeps element
// references across inserts.
const QVGlyph& QVFontFace::Glyph(char32_t ch) {
    if (ch < 128) {
        if (!m_asciiDone[ch]) {
            Render(ch, m_ascii[ch]);
            m_asciiDone[ch] = true;
        }
        return m_ascii[ch];
    }
    auto it = m_glyphs.find(ch);
    if (it != m_glyphs.end())
        return it->second;
    // The entry is inserted before rendering, so a glyph that fails to render is cached as empty
    // and not retried.
    QVGlyph& g = m_glyphs[ch];
    Render(ch, g);
    return g;
}

void QVFontFace::Render(char32_t ch, QVGlyph& g) {
    g = QVGlyph{};
    // C0 and C1 control characters get an empty glyph with zero advance.
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
        return;
    if (!m_face) {
        g.advance = m_tm.tmAveCharWidth;
        return;
    }
    if (FT_Load_Char(m_face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        return;
    FT_GlyphSlot slot = m_face->glyph;
    g.advance = (int)((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0 || !bm.buffer)
        return;
    // Other pixel modes keep the advance but get no picture.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO)
        return;
    g.width = (int)bm.width;
    g.height = (int)bm.rows;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.coverage.resize((size_t)g.width * (size_t)g.height);
    // Gray values are scaled to 0..255. With 256 levels, maxGray is 255 and values pass unchanged.
    int maxGray = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
    for (int y = 0; y < g.height; ++y) {
        // Pitch can be negative for bottom-up bitmaps, so the row offset is computed signed.
        const unsigned char* row = bm.buffer + (ptrdiff_t)y * bm.pitch;
        uint8_t* out = g.coverage.data() + (size_t)y * (size_t)g.width;
        for (int x = 0; x < g.width; ++x) {
            // Mono bitmaps pack 8 pixels per byte, most significant bit first, and each set bit
            // becomes full coverage.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else
                out[x] = (uint8_t)(row[x] * 255 / maxGray);
        }
    }
}

// Family names are lowercased byte by byte, and bold means a weight of at least FW_BOLD.
std::shared_ptr<QVFontFace> qvResolveFontFace(const LOGFONTW& lf) {
    FontSystem& fs = Fonts();
    std::string family = CString(lf.lfFaceName).Utf8();
    std::transform(family.begin(), family.end(), family.begin(),
                   [](unsigned char c) { return (char)std::tolower(c); });
    bool bold = lf.lfWeight >= FW_BOLD;
    bool italic = lf.lfItalic != 0;

    auto fileKey = std::make_tuple(family, bold, italic);
    auto fit = fs.files.find(fileKey);
    if (fit == fs.files.end()) {
        // Without fontconfig, an empty FaceFile is cached and every font of that key gets a
        // fallback face.
        FaceFile file = fs.fontconfigOk ? Match(family, bold, italic) : FaceFile{};
        fit = fs.files.emplace(fileKey, file).first;
    }
    const FaceFile& file = fit->second;

    // Italic is not in the key because it already chose the file. Family names that match the same
    // file share faces.
    auto faceKey = std::make_tuple(file.path, file.index, lf.lfHeight, bold);
    auto it = fs.faces.find(faceKey);
    if (it != fs.faces.end())
        return it->second;
    auto face = std::make_shared<QVFontFace>(EmFromHeight(lf.lfHeight));
    // A failed Open is ignored. The face keeps fallback metrics and is cached anyway, so the file
    // is not retried.
    if (!file.path.empty())
        face->Open(file.path.c_str(), file.index, lf.lfHeight, bold);
    fs.faces.emplace(faceKey, face);
    return face;
}
