/*
 * Draws the 11x11 key marks for four rows in a shown and a selected form, the caret marker and the
 * four z-order button pictures, saving each through the sink under its id. Each key shape is an
 * inside-test with an inset: inset 0 gives the outline and inset 1 the fill drawn over it, leaving
 * a one-pixel ring. KeyIcon layers outline, gradient fill and a small shine, and DrawKeyArt pairs
 * each shape with its row hue. In ZOrderButton the order of the two layer calls decides which
 * square shows on top.
 */
#include "art.h"
#include "palette.h"

#include <cmath>

using namespace palette;

namespace {

// An inside-test that can be shrunk by an inset, so that one shape gives its outline and fill.
using InsetShape = std::function<bool(double x, double y, double inset)>;

// The inset is scaled by about 1.41 because a 45-degree edge moves that far in |dx|+|dy| per pixel
// moved along its normal: inset 1 gives 5.4 - 1.41 = 3.99.
bool Diamond(double x, double y, double inset) {
    return std::abs(x - 5.5) + std::abs(y - 5.5) <= 5.4 - inset * 1.41;
}
bool Circle(double x, double y, double inset) {
    return InEllipse(x, y, 5.5, 5.5, 4.9 - inset, 4.9 - inset);
}
// The corner radius stays 1.6 whatever the inset.
bool Square(double x, double y, double inset) {
    return InRoundRect(x, y, 1.2 + inset, 1.2 + inset, 9.8 - inset, 9.8 - inset, 1.6);
}
bool Triangle(double x, double y, double inset) {
    // Pointing up; the inset moves each side inwards along its normal.
    const double top = 0.6, bottom = 10.2, half = 5.0;
    // Half width gained per row going down: 5 / 9.6, about 0.52, so at y 10.2 and inset 0 the base
    // is 5.0 each side of 5.5; norm, about 1.13, turns the inset into a horizontal shrink.
    const double slope = half / (bottom - top);
    const double norm = std::sqrt(1 + slope * slope);
    // The flat bottom edge moves up by the inset.
    if (y > bottom - inset)
        return false;
    return std::abs(x - 5.5) <= (y - top) * slope - inset * norm;
}

void KeyIcon(ArtSink& sink, UINT id, const InsetShape& shape, COLORREF hue, bool selected) {
    Canvas c(11, 11, kKey, true);
    COLORREF outline = selected ? kInk : Shade(hue, 0.58);
    COLORREF top = selected ? Shade(hue, 1.45) : Shade(hue, 1.12);
    COLORREF bottom = selected ? Shade(hue, 1.12) : Shade(hue, 0.86);
    c.Shape([&](double x, double y) { return shape(x, y, 0); }, outline);
    c.Shape([&](double x, double y) { return shape(x, y, 1.0); },
            [&](int, int y) { return Mix(top, bottom, y / 10.0); });
    // A near-white shine in the upper left, kept inside the fill; the last argument is larger for
    // a selected key, so its shine is stronger.
    c.Shape([&](double x, double y) { return shape(x, y, 1.0) && InEllipse(x, y, 4, 4, 1.6, 1.3); },
            RGB(254, 254, 254), selected ? 0.55 : 0.35);
    sink.Save(id, c);
}

// A pointer above the caret line: the line runs down its middle column.
void CaretMarker(ArtSink& sink) {
    Canvas c(7, 11, kKey, true);
    // A full-width body down to row 6, then a point whose half width (10.8 - 1.4 * inset - y) *
    // 0.8 reaches 0 at y 10.8 for the outline; at y 8 it is 2.24.
    auto pointer = [](double x, double y, double inset) {
        return x >= inset && x <= 7 - inset && y >= inset &&
               (y <= 6 || std::abs(x - 3.5) <= (10.8 - inset * 1.4 - y) * 0.8);
    };
    c.Shape([&](double x, double y) { return pointer(x, y, 0); }, RGB(96, 18, 18));
    c.Shape([&](double x, double y) { return pointer(x, y, 1); },
            [](int, int y) { return Mix(RGB(214, 72, 64), RGB(169, 34, 34), y / 9.0); });
    sink.Save(16064, c);
}

// The z-order button on the header strip: the comic effect ex layer (coloured) over or under
// the other layer (grey); hover lightens the plate.
void ZOrderButton(ArtSink& sink, UINT id, bool front, bool hover) {
    Canvas c(14, 14, kKey, true);
    c.RoundRect(0, 0, 14, 14, 3, hover ? kPlateEdge : RGB(24, 26, 33));
    c.RoundRect(1, 1, 13, 13, 2, [&](int, int y) {
        return hover ? Mix(RGB(112, 122, 144), RGB(84, 92, 112), y / 13.0)
                     : Mix(RGB(78, 84, 100), RGB(60, 65, 79), y / 13.0);
    });
    // A 7x7 square with a one-pixel ink border around the fill.
    auto layer = [&](int x, int y, COLORREF fill) {
        c.Fill(x, y, x + 7, y + 7, kInk);
        c.Fill(x + 1, y + 1, x + 6, y + 6, fill);
    };
    const COLORREF grey = RGB(176, 182, 196);
    const COLORREF accent = Shade(kComicEx, 1.25);
    // The squares overlap at 5..8, and the one drawn second covers the other there, so front puts
    // the coloured layer on top.
    if (front) {
        layer(2, 2, grey);
        layer(5, 5, accent);
    } else {
        layer(5, 5, accent);
        layer(2, 2, grey);
    }
    sink.Save(id, c);
}

} // namespace

void DrawKeyArt(ArtSink& sink) {
    struct Key {
        UINT shown, selected;
        bool (*shape)(double, double, double);
        COLORREF hue;
    };
    const Key keys[] = {
        {16025, 16026, Diamond, kHead},
        {16023, 16024, Circle, kEyes},
        {16034, 16033, Square, kShoulder},
        {16058, 16059, Triangle, kCamera},
    };
    for (const Key& key : keys) {
        KeyIcon(sink, key.shown, key.shape, key.hue, false);
        KeyIcon(sink, key.selected, key.shape, key.hue, true);
    }
    CaretMarker(sink);
    // Ids by state: 16060 back with hover, 16061 back, 16062 front with hover, 16063 front.
    ZOrderButton(sink, 16060, false, true);
    ZOrderButton(sink, 16061, false, false);
    ZOrderButton(sink, 16062, true, true);
    ZOrderButton(sink, 16063, true, false);
}
