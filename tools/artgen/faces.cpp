/*
 * Draws the 57 expression icons as 22 x 25 keyed pictures, each built from a Face record in kFaces
 * that picks a brow, eye, mouth, extra mark and skin tint. DrawFace layers the tinted disc, then
 * blush, brows, both eyes, the mouth and last any other extra. Each part is made of ellipses,
 * lines or custom inside-tests placed around shared centre constants. DrawFaceArt saves every face
 * twice: plain at 16100 plus its index, and on a rounded plate at 16200 plus its index.
 */
#include "art.h"
#include "palette.h"

#include <cmath>

using namespace palette;

namespace {

enum class Brow { None, Neutral, Raised, Angry, Sad, Skeptic };
enum class Eyes { Dots, Wide, Happy, Closed, Wink, Sleepy, Side, Cross, Hearts, Shiny };
enum class Mouth {
    Smile,
    SmallSmile,
    Grin,
    Flat,
    Frown,
    SmallO,
    BigO,
    Wavy,
    Smirk,
    Tongue,
    Teeth,
    OpenFrown,
    Cat
};
enum class Extra { None, Blush, Tear, Tears, Sweat, Anger, Sparkle, Zzz, Gloom };
enum class Tint { Normal, Red, Pale, Green };

// Extra and tint default to None and Normal, so table rows with only three values give a plain
// face.
struct Face {
    Brow brow;
    Eyes eyes;
    Mouth mouth;
    Extra extra = Extra::None;
    Tint tint = Tint::Normal;
};

// Index = expression icon number.
const Face kFaces[57] = {
    {Brow::Neutral, Eyes::Dots, Mouth::Flat},                             // neutral
    {Brow::Neutral, Eyes::Dots, Mouth::Smile},                            // smile
    {Brow::Raised, Eyes::Happy, Mouth::Grin},                             // happy
    {Brow::Raised, Eyes::Happy, Mouth::Grin, Extra::Tears},               // tears of joy
    {Brow::Sad, Eyes::Dots, Mouth::Frown},                                // sad
    {Brow::Sad, Eyes::Closed, Mouth::OpenFrown, Extra::Tears},            // crying
    {Brow::Angry, Eyes::Dots, Mouth::Frown},                              // angry
    {Brow::Angry, Eyes::Dots, Mouth::Teeth, Extra::Anger, Tint::Red},     // furious
    {Brow::Raised, Eyes::Wide, Mouth::BigO},                              // surprised
    {Brow::Raised, Eyes::Wide, Mouth::SmallO, Extra::Sweat},              // shocked
    {Brow::Sad, Eyes::Wide, Mouth::Teeth, Extra::Sweat, Tint::Pale},      // afraid
    {Brow::Angry, Eyes::Sleepy, Mouth::Wavy, Extra::None, Tint::Green},   // disgusted
    {Brow::Neutral, Eyes::Wink, Mouth::Smile},                            // wink
    {Brow::Skeptic, Eyes::Dots, Mouth::Smirk},                            // smirk
    {Brow::Skeptic, Eyes::Dots, Mouth::Flat},                             // skeptical
    {Brow::None, Eyes::Closed, Mouth::SmallO, Extra::Zzz},                // asleep
    {Brow::Neutral, Eyes::Sleepy, Mouth::Flat},                           // bored
    {Brow::Sad, Eyes::Happy, Mouth::Smile, Extra::Blush},                 // embarrassed
    {Brow::Neutral, Eyes::Side, Mouth::SmallSmile, Extra::Blush},         // shy
    {Brow::Raised, Eyes::Hearts, Mouth::Smile, Extra::Blush},             // in love
    {Brow::Neutral, Eyes::Wink, Mouth::Tongue},                           // teasing
    {Brow::Raised, Eyes::Dots, Mouth::Tongue},                            // playful
    {Brow::Sad, Eyes::Dots, Mouth::Wavy, Extra::Sweat},                   // nervous
    {Brow::Sad, Eyes::Dots, Mouth::Flat},                                 // worried
    {Brow::Skeptic, Eyes::Dots, Mouth::Wavy},                             // confused
    {Brow::Skeptic, Eyes::Side, Mouth::Flat},                             // thinking
    {Brow::Angry, Eyes::Dots, Mouth::Flat},                               // determined
    {Brow::Raised, Eyes::Closed, Mouth::Smirk},                           // proud
    {Brow::Sad, Eyes::Closed, Mouth::Smile, Extra::Sweat},                // relieved
    {Brow::Angry, Eyes::Closed, Mouth::Teeth},                            // in pain
    {Brow::Sad, Eyes::Closed, Mouth::BigO},                               // yawning
    {Brow::None, Eyes::Closed, Mouth::SmallSmile},                        // calm
    {Brow::Raised, Eyes::Wide, Mouth::Grin, Extra::Sparkle},              // excited
    {Brow::Neutral, Eyes::Dots, Mouth::Teeth, Extra::Sweat},              // awkward
    {Brow::Angry, Eyes::Dots, Mouth::SmallO, Extra::Blush},               // pouting
    {Brow::Angry, Eyes::Sleepy, Mouth::Frown},                            // grumpy
    {Brow::Angry, Eyes::Happy, Mouth::Grin},                              // sly
    {Brow::None, Eyes::Cross, Mouth::Wavy},                               // dizzy
    {Brow::Sad, Eyes::Cross, Mouth::Flat, Extra::None, Tint::Pale},       // knocked out
    {Brow::Sad, Eyes::Sleepy, Mouth::Wavy, Extra::Sweat, Tint::Green},    // sick
    {Brow::Raised, Eyes::Shiny, Mouth::Grin, Extra::Sparkle},             // starstruck
    {Brow::Sad, Eyes::Shiny, Mouth::Frown},                               // pleading
    {Brow::None, Eyes::Happy, Mouth::Smile},                              // cheerful
    {Brow::None, Eyes::Closed, Mouth::Grin},                              // laughing
    {Brow::Sad, Eyes::Sleepy, Mouth::Frown, Extra::Gloom},                // gloomy
    {Brow::Raised, Eyes::Wide, Mouth::Teeth, Extra::Gloom, Tint::Pale},   // horrified
    {Brow::Skeptic, Eyes::Sleepy, Mouth::Frown},                          // annoyed
    {Brow::Sad, Eyes::Side, Mouth::Frown},                                // sulky
    {Brow::Raised, Eyes::Wide, Mouth::Smile},                             // delighted
    {Brow::Neutral, Eyes::Happy, Mouth::Cat},                             // content
    {Brow::Neutral, Eyes::Side, Mouth::SmallO},                           // whistling
    {Brow::Raised, Eyes::Happy, Mouth::Grin, Extra::Blush},               // beaming
    {Brow::Sad, Eyes::Shiny, Mouth::Wavy, Extra::Tear},                   // teary
    {Brow::Angry, Eyes::Wide, Mouth::OpenFrown, Extra::Anger, Tint::Red}, // shouting
    {Brow::Skeptic, Eyes::Wink, Mouth::Grin},                             // mischievous
    {Brow::None, Eyes::Sleepy, Mouth::SmallSmile},                        // drowsy
    {Brow::Sad, Eyes::Wide, Mouth::Wavy, Extra::Blush, Tint::Red},        // flustered
};

// Face centre in the 22 x 25 picture; eye centres land at x 11 ∓ 3.6, that is 7.4 and 14.6, on row
// 12.3.
constexpr double kCx = 11.0;
constexpr double kCy = 13.6;
constexpr double kEyeY = 12.3;
constexpr double kEyeDx = 3.6;
// The dark brown used for brows, eyes and mouth outlines.
constexpr COLORREF kFeature = RGB(58, 38, 30);
constexpr COLORREF kWater = RGB(64, 150, 226);

// The outer ellipse, a 0.62 shade of the bottom colour, shows as a rim about one pixel wide around
// the gradient disc drawn over it. The inner disc covers rows 4 to 22, so t = (y - 4) / 18 runs
// from exactly 0 to 1.
void FaceDisc(Canvas& c, Tint tint) {
    COLORREF top = RGB(255, 222, 122), bottom = RGB(242, 180, 70);
    if (tint == Tint::Red) {
        top = RGB(250, 150, 110);
        bottom = RGB(222, 88, 64);
    } else if (tint == Tint::Pale) {
        top = RGB(222, 232, 246);
        bottom = RGB(170, 190, 222);
    } else if (tint == Tint::Green) {
        top = RGB(206, 230, 140);
        bottom = RGB(150, 190, 84);
    }
    c.Ellipse(kCx, kCy, 9.9, 10.4, Shade(bottom, 0.62));
    c.Shape([](double x, double y) { return InEllipse(x, y, kCx, kCy, 8.9, 9.4); },
            [&](int, int y) { return Mix(top, bottom, (y - 4) / 18.0); });
}

void DrawBrows(Canvas& c, Brow brow) {
    const double w = 1.1;
    for (int side : {-1, 1}) {
        double ex = kCx + side * kEyeDx;
        double outer = ex + side * 2.2, inner = ex - side * 1.8;
        switch (brow) {
        case Brow::None:
            return;
        case Brow::Neutral:
            c.Line(inner, 8.6, outer, 8.6, w, kFeature);
            break;
        case Brow::Raised:
            c.Line(inner, 7.4, ex, 6.6, w, kFeature);
            c.Line(ex, 6.6, outer, 7.6, w, kFeature);
            break;
        case Brow::Angry:
            c.Line(inner, 9.8, outer, 7.6, w * 1.2, kFeature);
            break;
        case Brow::Sad:
            c.Line(inner, 7.4, outer, 9.2, w, kFeature);
            break;
        case Brow::Skeptic:
            if (side < 0)
                c.Line(inner, 9.0, outer, 9.0, w, kFeature);
            else
                c.Line(inner, 7.6, outer, 6.4, w, kFeature);
            break;
        }
    }
}

// Works in coordinates scaled by size around the centre: two lobes of radius 0.55 at u = ±0.5,
// plus a triangle whose half-width shrinks from 1 at v = -0.1 to 0 at v = 0.9, the point. At size
// 2.1 it spans about 4.4 pixels across.
void Heart(Canvas& c, double cx, double cy, double size, COLORREF colour) {
    c.Shape(
        [=](double x, double y) {
            double u = (x - cx) / size, v = (y - cy) / size;
            return InEllipse(u, v, -0.5, -0.25, 0.55, 0.55) ||
                   InEllipse(u, v, 0.5, -0.25, 0.55, 0.55) ||
                   (v >= -0.1 && std::abs(u) <= 1.0 - (v + 0.1) * 1.0 && v <= 0.95);
        },
        colour);
}

// side is -1 for the left eye and 1 for the right. The whites use 254, the value Set also writes
// for the key colour, so they stay opaque. Wink recurses to draw a dot on the left and a happy arc
// on the right. Side shifts both pupils 0.9 to the right, so both eyes look the same way.
void DrawEye(Canvas& c, Eyes eyes, int side) {
    const double ex = kCx + side * kEyeDx, ey = kEyeY;
    switch (eyes) {
    case Eyes::Dots:
        c.Ellipse(ex, ey, 1.2, 1.7, kFeature);
        break;
    case Eyes::Wide:
        c.Ellipse(ex, ey, 2.2, 2.5, kFeature);
        c.Ellipse(ex, ey, 1.4, 1.7, RGB(254, 254, 254));
        c.Ellipse(ex, ey + 0.2, 0.8, 0.9, kFeature);
        break;
    case Eyes::Happy:
        c.Line(ex - 2.0, ey + 0.9, ex, ey - 0.9, 1.2, kFeature);
        c.Line(ex, ey - 0.9, ex + 2.0, ey + 0.9, 1.2, kFeature);
        break;
    case Eyes::Closed:
        c.Line(ex - 2.0, ey + 0.2, ex, ey + 1.0, 1.1, kFeature);
        c.Line(ex, ey + 1.0, ex + 2.0, ey + 0.2, 1.1, kFeature);
        break;
    case Eyes::Wink:
        if (side < 0)
            DrawEye(c, Eyes::Dots, side);
        else
            DrawEye(c, Eyes::Happy, side);
        break;
    case Eyes::Sleepy:
        c.Ellipse(ex, ey + 0.6, 1.3, 1.1, kFeature);
        c.Line(ex - 2.2, ey - 0.2, ex + 2.2, ey - 0.2, 1.1, kFeature);
        break;
    case Eyes::Side:
        c.Ellipse(ex, ey, 1.9, 1.9, kFeature);
        c.Ellipse(ex, ey, 1.2, 1.2, RGB(254, 254, 254));
        c.Ellipse(ex + 0.9, ey, 0.8, 1.0, kFeature);
        break;
    case Eyes::Cross:
        c.Line(ex - 1.6, ey - 1.6, ex + 1.6, ey + 1.6, 1.1, kFeature);
        c.Line(ex - 1.6, ey + 1.6, ex + 1.6, ey - 1.6, 1.1, kFeature);
        break;
    case Eyes::Hearts:
        Heart(c, ex, ey, 2.1, RGB(214, 40, 70));
        break;
    case Eyes::Shiny:
        c.Ellipse(ex, ey, 2.1, 2.5, kFeature);
        c.Ellipse(ex - 0.6, ey - 0.8, 0.8, 0.8, RGB(254, 254, 254));
        c.Ellipse(ex + 0.8, ey + 1.0, 0.45, 0.45, RGB(254, 254, 254));
        break;
    }
}

// Every mouth is placed around row 18.4 below the face centre, with 1.2-wide lines and a dark red
// for open insides.
void DrawMouth(Canvas& c, Mouth mouth) {
    const double y = 18.4, w = 1.2;
    const COLORREF inside = RGB(120, 34, 40);
    switch (mouth) {
    case Mouth::Smile:
        c.Line(kCx - 4.2, y - 1.2, kCx - 1.8, y + 0.9, w, kFeature);
        c.Line(kCx - 1.8, y + 0.9, kCx + 1.8, y + 0.9, w, kFeature);
        c.Line(kCx + 1.8, y + 0.9, kCx + 4.2, y - 1.2, w, kFeature);
        break;
    case Mouth::SmallSmile:
        c.Line(kCx - 2.6, y - 0.6, kCx, y + 0.7, w, kFeature);
        c.Line(kCx, y + 0.7, kCx + 2.6, y - 0.6, w, kFeature);
        break;
    case Mouth::Grin:
        // Grin is a lower half-ellipse cut at row 16.6, with a darker inside starting 0.8 lower,
        // which leaves a dark lip along the top. The white fill then lays one row of teeth, row
        // 17, across columns 8 to 14.
        c.Shape(
            [&](double x, double yy) {
                return yy >= y - 1.8 && InEllipse(x, yy, kCx, y - 1.8, 4.6, 4.0);
            },
            kFeature);
        c.Shape(
            [&](double x, double yy) {
                return yy >= y - 1.0 && InEllipse(x, yy, kCx, y - 1.8, 3.6, 3.0);
            },
            inside);
        c.Fill((int)kCx - 3, (int)(y - 1.0), (int)kCx + 4, (int)(y - 1.0) + 1, RGB(254, 254, 254));
        break;
    case Mouth::Flat:
        c.Line(kCx - 3.0, y, kCx + 3.0, y, w, kFeature);
        break;
    case Mouth::Frown:
        c.Line(kCx - 4.0, y + 1.4, kCx - 1.6, y - 0.4, w, kFeature);
        c.Line(kCx - 1.6, y - 0.4, kCx + 1.6, y - 0.4, w, kFeature);
        c.Line(kCx + 1.6, y - 0.4, kCx + 4.0, y + 1.4, w, kFeature);
        break;
    case Mouth::SmallO:
        c.Ellipse(kCx, y, 1.5, 1.7, kFeature);
        c.Ellipse(kCx, y, 0.7, 0.9, inside);
        break;
    case Mouth::BigO:
        c.Ellipse(kCx, y + 0.2, 2.6, 3.1, kFeature);
        c.Ellipse(kCx, y + 0.2, 1.7, 2.2, inside);
        break;
    case Mouth::Wavy:
        c.Line(kCx - 4.0, y + 0.6, kCx - 2.0, y - 0.6, w, kFeature);
        c.Line(kCx - 2.0, y - 0.6, kCx, y + 0.6, w, kFeature);
        c.Line(kCx, y + 0.6, kCx + 2.0, y - 0.6, w, kFeature);
        c.Line(kCx + 2.0, y - 0.6, kCx + 4.0, y + 0.6, w, kFeature);
        break;
    case Mouth::Smirk:
        c.Line(kCx - 3.0, y + 0.4, kCx + 1.2, y + 0.4, w, kFeature);
        c.Line(kCx + 1.2, y + 0.4, kCx + 3.8, y - 1.4, w, kFeature);
        break;
    // The tongue is drawn first, so the smile line drawn by the recursive call crosses over its
    // top edge.
    case Mouth::Tongue:
        c.Ellipse(kCx + 0.5, y + 1.6, 1.7, 1.9, RGB(226, 96, 110));
        DrawMouth(c, Mouth::Smile);
        break;
    case Mouth::Teeth:
        // A dark rounded box 9 by 4 around the mouth row. Over it go a white block on columns 8 to
        // 14 and rows 17 to 19, a grey seam along row 18, and grey gaps at columns 10 and 12.
        c.RoundRect(kCx - 4.5, y - 2.0, kCx + 4.5, y + 2.0, 1.2, kFeature);
        c.Fill((int)kCx - 3, (int)y - 1, (int)kCx + 4, (int)y + 2, RGB(254, 254, 254));
        c.HLine((int)kCx - 3, (int)kCx + 4, (int)y, RGB(150, 150, 150));
        for (int x : {(int)kCx - 1, (int)kCx + 1})
            c.VLine(x, (int)y - 1, (int)y + 2, RGB(170, 170, 170));
        break;
    case Mouth::OpenFrown:
        // The upper half of an ellipse centred on row 20.6, with its flat side down. The inside is
        // cut at row 19.8, which leaves a dark band along the flat lower edge.
        c.Shape(
            [&](double x, double yy) {
                return yy <= y + 2.2 && InEllipse(x, yy, kCx, y + 2.2, 4.0, 3.6);
            },
            kFeature);
        c.Shape(
            [&](double x, double yy) {
                return yy <= y + 1.4 && InEllipse(x, yy, kCx, y + 2.2, 3.0, 2.6);
            },
            inside);
        break;
    case Mouth::Cat:
        c.Line(kCx - 3.6, y - 0.6, kCx - 1.8, y + 0.8, w, kFeature);
        c.Line(kCx - 1.8, y + 0.8, kCx, y - 0.4, w, kFeature);
        c.Line(kCx, y - 0.4, kCx + 1.8, y + 0.8, w, kFeature);
        c.Line(kCx + 1.8, y + 0.8, kCx + 3.6, y - 0.6, w, kFeature);
        break;
    }
}

// A circle of radius size, centred size * 0.5 below cy, joined to a triangle whose tip sits size *
// 1.4 above cy and widens by 1 for every 1.9 downward. For the sweat drop (size 1.5, cy 5) the tip
// is at row 2.9 and the round part spans rows 4.25 to 7.25.
void Drop(Canvas& c, double cx, double cy, double size) {
    c.Shape(
        [=](double x, double y) {
            return InEllipse(x, y, cx, cy + size * 0.5, size, size) ||
                   (y >= cy - size * 1.4 && y <= cy + size * 0.5 &&
                    std::abs(x - cx) <= (y - (cy - size * 1.4)) / 1.9);
        },
        kWater);
}

// Marks sit either on the cheeks and under the eyes, or in the top-right corner. Blush is laid at
// 0.6 opacity so the skin shows through, on cheeks centred at x 5 and 17 on row 16. Anger is two
// pairs of short strokes around x 17.5, each side bowing in towards it at mid-height. Sparkle is a
// cross at (19, 3.5) with a pale dot. Zzz is a single Z four pixels square. Gloom hangs four
// vertical lines over the forehead, rows 5.2 to 8.
void DrawExtra(Canvas& c, Extra extra) {
    switch (extra) {
    case Extra::None:
        break;
    case Extra::Blush:
        c.Ellipse(kCx - 6.0, 16.0, 2.0, 1.1, RGB(240, 96, 110), 0.6);
        c.Ellipse(kCx + 6.0, 16.0, 2.0, 1.1, RGB(240, 96, 110), 0.6);
        break;
    case Extra::Tear:
        Drop(c, kCx - kEyeDx - 0.6, 16.2, 1.2);
        break;
    case Extra::Tears:
        for (int side : {-1, 1})
            c.Line(kCx + side * (kEyeDx + 0.4), 14.0, kCx + side * (kEyeDx + 1.0), 21.0, 1.6,
                   kWater);
        break;
    case Extra::Sweat:
        Drop(c, 18.4, 5.0, 1.5);
        break;
    case Extra::Anger:
        for (int side : {-1, 1}) {
            c.Line(17.5 + side * 1.3, 0.8, 17.5 + side * 0.5, 2.6, 1.1, RGB(204, 30, 36));
            c.Line(17.5 + side * 0.5, 3.6, 17.5 + side * 1.3, 5.4, 1.1, RGB(204, 30, 36));
        }
        break;
    case Extra::Sparkle:
        c.Line(19.0, 0.5, 19.0, 6.5, 1.0, RGB(250, 200, 40));
        c.Line(16.0, 3.5, 22.0, 3.5, 1.0, RGB(250, 200, 40));
        c.Ellipse(19.0, 3.5, 1.2, 1.2, RGB(254, 240, 160));
        break;
    case Extra::Zzz:
        c.Line(16.0, 0.8, 20.0, 0.8, 1.0, RGB(70, 90, 170));
        c.Line(20.0, 0.8, 16.0, 4.8, 1.0, RGB(70, 90, 170));
        c.Line(16.0, 4.8, 20.0, 4.8, 1.0, RGB(70, 90, 170));
        break;
    case Extra::Gloom:
        for (double x : {7.0, 9.8, 12.6, 15.4})
            c.Line(x, 5.2, x, 8.0, 1.0, RGB(90, 90, 150));
        break;
    }
}

// Order matters. Blush goes on right after the disc, so brows, eyes and mouth cover it. Every
// other extra is drawn last, so tears, sweat and marks lie over the features. Blush is skipped in
// the second call, so it is never laid twice.
void DrawFace(Canvas& c, const Face& face) {
    FaceDisc(c, face.tint);
    DrawExtra(c, face.extra == Extra::Blush ? Extra::Blush : Extra::None);
    DrawBrows(c, face.brow);
    DrawEye(c, face.eyes, -1);
    DrawEye(c, face.eyes, 1);
    DrawMouth(c, face.mouth);
    if (face.extra != Extra::Blush)
        DrawExtra(c, face.extra);
}

} // namespace

// The loop count matches the 57 entries of kFaces, and index i is the icon number. On the plain
// picture the face edges meet key pixels and are thresholded at half coverage; on the selected one
// they blend into the plate. The plate is an edge-coloured rounded rectangle (radius 3.5) with the
// plate colour inset one pixel (radius 2.5), and its rounded corners leave the picture's corner
// pixels key.
void DrawFaceArt(ArtSink& sink) {
    for (UINT i = 0; i < 57; ++i) {
        Canvas normal(22, 25, kKey, true);
        DrawFace(normal, kFaces[i]);
        sink.Save(16100 + i, normal);

        Canvas selected(22, 25, kKey, true);
        selected.RoundRect(0, 0, 22, 25, 3.5, kPlateEdge);
        selected.RoundRect(1, 1, 21, 24, 2.5, kPlate);
        DrawFace(selected, kFaces[i]);
        sink.Save(16200 + i, selected);
    }
}
