#pragma once

// The rooms of the art generator: each draws one family of pictures and hands them to a sink.

#include "canvas.h"

#include <string>

class ArtSink {
public:
    explicit ArtSink(std::string folder) : m_folder(std::move(folder)) {}
    // Writes the picture as <folder>/<id>.png; a failure is remembered and reported by Ok().
    void Save(UINT id, Canvas& canvas);
    bool Ok() const { return m_ok; }

private:
    std::string m_folder;
    bool m_ok = true;
};

// The normal row ground at row y of a row of the given height, for parts drawn with an opaque
// corner that should melt into it.
COLORREF RowGroundAt(int y, int height);

void DrawRowArt(ArtSink& sink);    // row backgrounds, bottom lines, level frames, scroll thumb
void DrawBlockArt(ArtSink& sink);  // motion clip and comic block parts
void DrawKeyArt(ArtSink& sink);    // key icons, caret marker, z-order button
void DrawFaceArt(ArtSink& sink);   // the expression icons
void DrawVisemeArt(ArtSink& sink); // the mouth shapes
void DrawHeaderArt(ArtSink& sink); // header captions and the column's bottom line
void DrawSampleArt(ArtSink& sink); // the override library's other look of the z-order button
