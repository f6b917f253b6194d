#include "art.h"
#include "palette.h"

using namespace palette;

namespace {

struct RowBackground {
    UINT normal;
    UINT selected;
    int height;
    bool seam; // a faint last line parting the row from the next
};

// The wave row draws its own bottom line, so its ground runs to the end.
constexpr RowBackground kRows[] = {
    {16001, 16002, 19, false}, {16003, 16004, 59, true}, {16005, 16006, 19, true},
    {16007, 16008, 17, true},  {16009, 16010, 17, true}, {16011, 16012, 19, true},
    {16032, 16035, 17, true},  {16044, 16045, 28, true}, {16054, 16055, 19, true},
    {16056, 16057, 17, true},
};

COLORREF GroundAt(int y, int height, bool seam, COLORREF top, COLORREF bottom,
                  COLORREF seamColour) {
    if (y == 0)
        return Shade(top, 1.04);
    if (seam && y == height - 1)
        return seamColour;
    return Mix(top, bottom, (double)y / (height - 1));
}

void Background(ArtSink& sink, UINT id, int height, bool seam, COLORREF top, COLORREF bottom,
                COLORREF seamColour) {
    Canvas c(2, height, top);
    for (int y = 0; y < height; ++y)
        c.HLine(0, 2, y, GroundAt(y, height, seam, top, bottom, seamColour));
    sink.Save(id, c);
}

void TwoLines(ArtSink& sink, UINT id, COLORREF upper, COLORREF lower) {
    Canvas c(2, 2, upper);
    c.HLine(0, 2, 1, lower);
    sink.Save(id, c);
}

// A trough the level fill rises in: the well (columns 2..8, rows 0..27) is where the row paints
// the level, so it stays light enough for the black and dark grey fills.
void LevelFrame(ArtSink& sink, UINT id, COLORREF edge, COLORREF rim, COLORREF wellTop,
                COLORREF wellBottom) {
    Canvas c(11, 30, kKey, true);
    c.VGradient(2, 0, 9, 28, wellTop, wellBottom);
    c.HLine(2, 9, 0, Mix(wellTop, rim, 0.5));
    for (int y : {7, 14, 21}) {
        c.Set(2, y, Mix(wellBottom, edge, 0.35));
        c.Set(8, y, Mix(wellBottom, edge, 0.35));
    }
    c.Fill(1, 1, 2, 29, rim);
    c.Fill(9, 1, 10, 29, rim);
    c.HLine(1, 10, 28, rim);
    c.VLine(0, 1, 29, edge);
    c.VLine(10, 1, 29, edge);
    c.HLine(1, 10, 29, edge);
    c.Set(1, 0, edge);
    c.Set(9, 0, edge);
    sink.Save(id, c);
}

// The thumb lies on the black scroll strip: drawn whole, then cut into its ends and middle.
void ScrollThumb(ArtSink& sink) {
    const COLORREF strip = RGB(0, 0, 0);
    Canvas whole(16, 9, strip);
    whole.RoundRect(0, 0, 16, 9, 3.2, [](int, int y) {
        return Mix(RGB(220, 224, 232), RGB(150, 157, 172), y / 8.0);
    });
    whole.Shape(
        [](double x, double y) {
            return InRoundRect(x, y, 0, 0, 16, 9, 3.2) && !InRoundRect(x, y, 1, 1, 15, 8, 2.2);
        },
        RGB(96, 102, 118));
    // Grips at both ends: the edges zoom, the middle scrolls.
    for (int x : {2, 13}) {
        whole.VLine(x, 3, 6, kPlateEdge);
    }
    Canvas left(5, 9, strip), middle(2, 9, strip), right(5, 9, strip);
    left.CopyFrom(whole, 0, 0);
    middle.CopyFrom(whole, 7, 0);
    right.CopyFrom(whole, 11, 0);
    sink.Save(16029, left);
    sink.Save(16030, right);
    sink.Save(16031, middle);
}

} // namespace

COLORREF RowGroundAt(int y, int height) {
    return GroundAt(y, height, true, kRowTop, kRowBottom, kRowSeam);
}

void DrawRowArt(ArtSink& sink) {
    for (const RowBackground& row : kRows) {
        Background(sink, row.normal, row.height, row.seam, kRowTop, kRowBottom, kRowSeam);
        Background(sink, row.selected, row.height, row.seam, kSelTop, kSelBottom, kSelSeam);
    }
    TwoLines(sink, 16373, kBorderLight, kBorderDark);
    TwoLines(sink, 16374, kRowSeam, RGB(172, 176, 189));
    TwoLines(sink, 16375, kSelSeam, RGB(28, 42, 50));
    LevelFrame(sink, 16013, RGB(124, 130, 146), RGB(188, 192, 204), RGB(238, 240, 245),
               RGB(214, 218, 227));
    LevelFrame(sink, 16014, kPlateEdge, RGB(112, 184, 206), RGB(214, 238, 245), kPlate);
    ScrollThumb(sink);
}
