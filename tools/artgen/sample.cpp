#include "art.h"

#include <cmath>

namespace {

// Round amber buttons with an arrow: up for front, down for back. Picture 16060 (back, pointer
// over) is left out on purpose, so that the control's own picture stands in for it.
void SampleButton(ArtSink& sink, UINT id, bool front, bool hover) {
    Canvas c(14, 14, kKey, true);
    c.Ellipse(7, 7, 6.9, 6.9, RGB(120, 66, 10));
    c.Shape([](double x, double y) { return InEllipse(x, y, 7, 7, 5.9, 5.9); },
            [&](int, int y) {
                return hover ? Mix(RGB(255, 214, 120), RGB(240, 160, 40), y / 13.0)
                             : Mix(RGB(236, 176, 72), RGB(200, 120, 24), y / 13.0);
            });
    const double dir = front ? -1.0 : 1.0;
    c.Shape(
        [=](double x, double y) {
            double v = (y - 7) * dir; // grows towards the arrow's point
            return (v >= -0.5 && v <= 3.6 && std::abs(x - 7) <= 3.6 - v) ||
                   (v >= -3.8 && v < -0.5 && std::abs(x - 7) <= 1.1);
        },
        RGB(70, 36, 6));
    sink.Save(id, c);
}

} // namespace

void DrawSampleArt(ArtSink& sink) {
    SampleButton(sink, 16061, false, false);
    SampleButton(sink, 16062, true, true);
    SampleButton(sink, 16063, true, false);
}
