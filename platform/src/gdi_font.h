#pragma once

// Faces at one pixel size, found through fontconfig and rendered by FreeType, with their glyphs
// cached: a face name and size used again reuses the same object and its rendered glyphs.

#include "qvplatform/gdi.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

struct QVGlyph {
    int width = 0;
    int height = 0;
    // Offset of the coverage picture from the pen position on the baseline; top is upwards.
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
};

class QVFontFace {
public:
    // Face without a font file: metrics from the size alone, glyphs empty.
    explicit QVFontFace(int emPixels);
    ~QVFontFace();
    QVFontFace(const QVFontFace&) = delete;
    QVFontFace& operator=(const QVFontFace&) = delete;

    // Opens the file at the size; false leaves the face without glyphs.
    bool Open(const char* file, int index, LONG lfHeight, bool bold);

    bool HasGlyphs() const { return m_face != nullptr; }
    const QVGlyph& Glyph(char32_t ch);
    int Advance(char32_t ch) { return Glyph(ch).advance; }
    const TEXTMETRICW& Metrics() const { return m_tm; }

private:
    void SetFallbackMetrics(int emPixels);
    void Render(char32_t ch, QVGlyph& g);

    FT_FaceRec_* m_face = nullptr;
    TEXTMETRICW m_tm{};
    QVGlyph m_ascii[128];
    bool m_asciiDone[128] = {};
    std::unordered_map<char32_t, QVGlyph> m_glyphs;
};

// The face for a logical font; never NULL (a face without glyphs when nothing is installed).
std::shared_ptr<QVFontFace> qvResolveFontFace(const LOGFONTW& lf);

struct QVFontData;
QVFontFace& qvFontFace(QVFontData* font);
