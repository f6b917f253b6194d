/*
 * Draws 16 mouth pictures, one per viseme code, each plain and on a highlight plate, on 26x11
 * canvases saved as 16300 + code and 16320 + code. A row of kMouths holds a mouth as numbers;
 * InLips and InOpening turn those into inside-tests around the centre (13, 5.5), and DrawMouth
 * paints layers in order: lip outline, lip fill, dark opening, upper then lower teeth, tongue, and
 * a seam line for closed mouths. Later layers cover earlier ones, so that order decides what
 * shows.
 */
#include "art.h"
#include "palette.h"

#include <algorithm>
#include <cmath>

using namespace palette;

namespace {

constexpr double kCx = 13.0;
constexpr double kCy = 5.5;

enum Seam { kNoSeam, kFlatSeam, kPressedSeam, kSmileSeam };

// One mouth: the lips' half width and heights above and below the middle, how round they are,
// and the opening between them with what shows in it.
struct Mouth {
    double halfWidth;
    double upper;
    double lower;
    bool round;
    double openHalfWidth; // 0: closed
    double openUp;
    double openDown;
    double upperTeeth; // rows of teeth under the upper lip
    double lowerTeeth;
    int tongue; // 0 none, 1 low, 2 raised to the teeth, 3 between the teeth
    Seam seam;
};

// Index = viseme code.
constexpr Mouth kMouths[16] = {
    {9.0, 3.0, 3.2, false, 0, 0, 0, 0, 0, 0, kFlatSeam},           // rest
    {8.0, 2.5, 2.6, false, 0, 0, 0, 0, 0, 0, kPressedSeam},        // B M P
    {9.0, 3.1, 2.8, false, 6.0, 1.3, 0.5, 2.0, 0, 0, kNoSeam},     // F V
    {9.5, 2.9, 3.0, false, 6.5, 1.5, 1.5, 0.8, 0.8, 3, kNoSeam},   // TH
    {9.5, 5.3, 5.4, false, 7.0, 2.9, 3.2, 1.0, 0, 1, kNoSeam},     // A
    {11.0, 3.7, 3.9, false, 8.5, 1.7, 1.9, 1.3, 1.0, 0, kNoSeam},  // E
    {12.2, 3.0, 3.1, false, 10.0, 1.1, 1.1, 1.1, 1.1, 0, kNoSeam}, // I
    {7.0, 5.3, 5.3, true, 4.2, 3.1, 3.1, 0, 0, 0, kNoSeam},        // O
    {5.6, 4.3, 4.5, true, 2.6, 2.1, 2.1, 0, 0, 0, kNoSeam},        // U
    {4.6, 3.7, 3.9, true, 1.5, 1.1, 1.1, 0, 0, 0, kNoSeam},        // W
    {9.5, 4.3, 4.5, false, 6.5, 2.5, 2.6, 0.9, 0, 2, kNoSeam},     // L
    {10.5, 3.2, 3.4, false, 7.5, 1.4, 1.4, 1.4, 1.4, 0, kNoSeam},  // C D G K N S T
    {8.0, 4.1, 4.3, true, 5.0, 1.9, 1.9, 1.9, 1.9, 0, kNoSeam},    // CH J SH
    {7.5, 3.9, 4.1, true, 4.0, 1.6, 1.9, 1.0, 0, 0, kNoSeam},      // R
    {6.2, 4.5, 4.5, true, 3.2, 2.4, 2.4, 0.9, 0, 0, kNoSeam},      // Q
    {11.0, 3.0, 3.2, false, 0, 0, 0, 0, 0, 0, kSmileSeam},         // closed smile
};

// Height factor from 1 at the centre (u 0) to 0 at the corner (u 1); 0.5 gives an ellipse, and
// 0.62 drops a little faster: at u 0.5 it gives 0.84 instead of 0.87.
double Profile(double u, bool round) {
    if (u >= 1.0)
        return 0.0;
    return std::pow(1.0 - u * u, round ? 0.5 : 0.62);
}

// The inset shrinks the width and both heights, so inset 0.9 gives the fill inside the outline;
// for the rest mouth at x 13 the lips span y 2.95 (5.5 - 3 + 0.45 bow) to 8.7.
bool InLips(const Mouth& m, double x, double y, double inset) {
    double a = m.halfWidth - inset;
    double u = std::abs(x - kCx) / a;
    if (u >= 1.0)
        return false;
    double p = Profile(u, m.round);
    // A shallow dip in the middle of the upper lip.
    double bow = m.round ? 0.0 : 0.45 * std::exp(-(x - kCx) * (x - kCx) / 3.0);
    double top = kCy - (m.upper - inset) * p + bow;
    double bottom = kCy + (m.lower - inset) * p;
    return y >= top && y <= bottom;
}

bool InOpening(const Mouth& m, double x, double y) {
    // A zero openHalfWidth marks a closed mouth, for which nothing is inside.
    if (m.openHalfWidth <= 0)
        return false;
    double p = Profile(std::abs(x - kCx) / m.openHalfWidth, true);
    return y >= kCy - m.openUp * p && y <= kCy + m.openDown * p;
}

void DrawMouth(Canvas& c, const Mouth& m) {
    const COLORREF outline = RGB(108, 28, 44);
    c.Shape([&](double x, double y) { return InLips(m, x, y, 0); }, outline);
    // The upper lip (above y 5.5) is filled darker than the lower one.
    c.Shape([&](double x, double y) { return InLips(m, x, y, 0.9); },
            [&](int, int y) { return y < kCy ? RGB(178, 62, 80) : RGB(206, 92, 106); });
    if (m.openHalfWidth > 0) {
        c.Shape([&](double x, double y) { return InOpening(m, x, y); }, RGB(62, 18, 28));
        const COLORREF teeth = RGB(246, 242, 232);
        c.Shape(
            [&](double x, double y) {
                // The teeth band is flat, measured from the opening's top at the centre; for F V
                // it reaches 6.4, below the opening's lowest point 6.0, so the teeth fill the
                // whole opening.
                return InOpening(m, x, y) && y <= kCy - m.openUp + m.upperTeeth + 0.2;
            },
            teeth);
        c.Shape(
            [&](double x, double y) {
                return InOpening(m, x, y) && y >= kCy + m.openDown - m.lowerTeeth - 0.2;
            },
            teeth);
        const COLORREF tongue = RGB(222, 120, 128);
        if (m.tongue == 1)
            c.Shape(
                [&](double x, double y) {
                    // A low tongue is an ellipse centred on the opening's bottom and clipped to
                    // the opening.
                    return InOpening(m, x, y) && InEllipse(x, y, kCx, kCy + m.openDown, 4.5, 2.0);
                },
                tongue);
        if (m.tongue == 2)
            c.Shape(
                [&](double x, double y) {
                    return InOpening(m, x, y) && InEllipse(x, y, kCx, kCy + 0.2, 2.0, 2.2);
                },
                tongue);
        // Unlike the other two, the tongue between the teeth is not clipped to the opening, so it
        // is drawn over teeth and lips.
        if (m.tongue == 3)
            c.Ellipse(kCx, kCy + 0.3, 2.6, 1.1, tongue);
    }
    const COLORREF seam = RGB(90, 24, 36);
    switch (m.seam) {
    case kNoSeam:
        break;
    case kFlatSeam:
        c.Line(kCx - m.halfWidth + 1.5, kCy, kCx + m.halfWidth - 1.5, kCy, 1.0, seam);
        break;
    // Thicker than the rest seam and reaching 0.5 further towards each corner.
    case kPressedSeam:
        c.Line(kCx - m.halfWidth + 1.0, kCy, kCx + m.halfWidth - 1.0, kCy, 1.6, seam);
        break;
    // Three segments: corners raised 1.6 above the centre line, the middle 8 pixels 0.3 below it.
    case kSmileSeam:
        c.Line(kCx - m.halfWidth + 1.0, kCy - 1.6, kCx - 4.0, kCy + 0.3, 1.0, seam);
        c.Line(kCx - 4.0, kCy + 0.3, kCx + 4.0, kCy + 0.3, 1.0, seam);
        c.Line(kCx + 4.0, kCy + 0.3, kCx + m.halfWidth - 1.0, kCy - 1.6, 1.0, seam);
        break;
    }
}

} // namespace

void DrawVisemeArt(ArtSink& sink) {
    for (UINT code = 0; code < 16; ++code) {
        Canvas normal(26, 11, kKey, true);
        DrawMouth(normal, kMouths[code]);
        sink.Save(16300 + code, normal);

        Canvas highlighted(26, 11, kKey, true);
        // The plate is an edge-coloured rounded rectangle with a one-pixel-smaller fill inside, so
        // the edge shows as a ring; the mouth is drawn on top.
        highlighted.RoundRect(0, 0, 26, 11, 3, kPlateEdge);
        highlighted.RoundRect(1, 1, 25, 10, 2, kPlate);
        DrawMouth(highlighted, kMouths[code]);
        sink.Save(16320 + code, highlighted);
    }
}
