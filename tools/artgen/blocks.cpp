#include "art.h"
#include "palette.h"

#include <cmath>

using namespace palette;

namespace {

struct BlockLook {
    COLORREF top;
    COLORREF bottom;
    COLORREF edge;    // outer line
    COLORREF rim;     // inner line under the top edge, or all round when selected
    COLORREF divider; // the line between plays or cycles
};

struct BlockParts {
    int height;
    int rowTop;    // where the row places the block
    int rowHeight; // the row's own height, for the ground behind the rounded corners
    int leftWidth;
    int rightWidth;
    UINT left, body, right, divider; // normal ids; the selected look is id + 1
    bool startMark; // a small play mark in the left cap (the effects carry no names)
};

constexpr int kWhole = 24;

// One block drawn whole, its caps, a body column and a divider then cut from it.
void DrawBlock(ArtSink& sink, const BlockParts& parts, const BlockLook& look, bool selected) {
    const int h = parts.height;
    Canvas whole(kWhole, h, kRowTop);
    for (int y = 0; y < h; ++y)
        whole.HLine(0, kWhole, y, RowGroundAt(parts.rowTop + y, parts.rowHeight));
    const double radius = 3.2;
    whole.RoundRect(0, 0, kWhole, h, radius, look.edge);
    whole.RoundRect(1, 1, kWhole - 1, h - 1, radius - 1, [&](int, int y) {
        return Mix(look.top, look.bottom, (double)(y - 1) / (h - 3));
    });
    if (selected) {
        whole.Shape(
            [&](double x, double y) {
                return InRoundRect(x, y, 1, 1, kWhole - 1, h - 1, radius - 1) &&
                       !InRoundRect(x, y, 2, 2, kWhole - 2, h - 2, radius - 2);
            },
            look.rim);
    } else {
        whole.HLine(3, kWhole - 3, 1, look.rim);
    }
    if (parts.startMark) {
        const double cy = h / 2.0;
        whole.Shape(
            [&](double x, double y) {
                return x >= 2.5 && x <= 5.5 && std::abs(y - cy) <= (5.5 - x) * 0.85;
            },
            Shade(look.top, 1.55));
    }
    const UINT s = selected ? 1 : 0;
    Canvas left(parts.leftWidth, h, kRowTop), body(2, h, kRowTop),
        right(parts.rightWidth, h, kRowTop);
    left.CopyFrom(whole, 0, 0);
    body.CopyFrom(whole, kWhole / 2, 0);
    right.CopyFrom(whole, kWhole - parts.rightWidth, 0);
    Canvas divider(1, h, kRowTop);
    divider.CopyFrom(whole, kWhole / 2, 0);
    divider.VLine(0, 2, h - 2, look.divider);
    sink.Save(parts.left + s, left);
    sink.Save(parts.body + s, body);
    sink.Save(parts.right + s, right);
    sink.Save(parts.divider + s, divider);
}

void DrawBlockPair(ArtSink& sink, const BlockParts& parts, COLORREF hue) {
    BlockLook normal{Shade(hue, 1.12), Shade(hue, 0.72), Shade(hue, 0.45), Shade(hue, 1.45),
                     Shade(hue, 1.5)};
    BlockLook selected{Shade(hue, 1.28), Shade(hue, 0.86), kInk, RGB(236, 242, 250),
                       RGB(236, 242, 250)};
    DrawBlock(sink, parts, normal, false);
    DrawBlock(sink, parts, selected, true);
}

} // namespace

void DrawBlockArt(ArtSink& sink) {
    // Motion clips carry white names, so their hue stays dark.
    DrawBlockPair(sink, {22, 3, 28, 5, 5, 16036, 16038, 16042, 16040, false}, kMotion);
    DrawBlockPair(sink, {15, 2, 19, 7, 5, 16017, 16015, 16019, 16021, true}, kComic);
    DrawBlockPair(sink, {15, 2, 19, 7, 5, 16046, 16048, 16052, 16050, true}, kComicEx);
}
