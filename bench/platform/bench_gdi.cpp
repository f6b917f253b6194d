// The drawing calls on the path of every paint, on a row-sized 1920 x 240 surface.

#include "qvplatform/gdi.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kW = 1920;
constexpr int kH = 240;

// A memory DC with a bitmap of the given size selected and filled with one colour, used as both
// source and destination below.
struct Surface {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    Surface(int w, int h, COLORREF fill) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    // Puts the DC's first bitmap back before the members are destroyed, so the bitmap is no longer
    // selected when it is deleted.
    ~Surface() { dc.SelectObject(old); }
};

void BM_BitBlt(benchmark::State& state) {
    Surface src(kW, kH, RGB(10, 20, 30)), dst(kW, kH, 0);
    for (auto _ : state)
        dst.dc.BitBlt(0, 0, kW, kH, &src.dc, 0, 0, SRCCOPY);
    // Counted in pixels, so the rate reads as pixels per second and the blits can be compared with
    // each other.
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_BitBlt);

void BM_StretchBltBackground(benchmark::State& state) {
    const int srcWidth = (int)state.range(0);
    Surface src(srcWidth, kH, RGB(10, 20, 30)), dst(kW, kH, 0);
    // The last column gets a second colour, so a 2-pixel source has two different columns; at
    // width 1 this repaints the only column.
    src.dc.FillSolidRect(srcWidth - 1, 0, 1, kH, RGB(40, 50, 60));
    for (auto _ : state)
        dst.dc.StretchBlt(0, 0, kW, kH, &src.dc, 0, 0, srcWidth, kH, SRCCOPY);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_StretchBltBackground)->Arg(1)->Arg(2);

void BM_StretchBltRowsAndColumns(benchmark::State& state) {
    // A 2 x 28 source is scaled up in both directions at once, unlike the one-row-high source
    // above.
    Surface src(2, 28, RGB(10, 20, 30)), dst(kW, kH, 0);
    for (auto _ : state)
        dst.dc.StretchBlt(0, 0, kW, kH, &src.dc, 0, 0, 2, 28, SRCCOPY);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_StretchBltRowsAndColumns);

void BM_FillRect(benchmark::State& state) {
    Surface dst(kW, kH, 0);
    CBrush brush(RGB(15, 15, 15));
    CRect rc(0, 0, kW, kH);
    for (auto _ : state)
        dst.dc.FillRect(&rc, &brush);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_FillRect);

void BM_AlphaBlend(benchmark::State& state) {
    Surface src(kW, kH, RGB(153, 0, 0)), dst(kW, kH, RGB(40, 80, 120));
    // A constant source alpha of 30 out of 255 with no per-pixel alpha.
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 30, 0};
    for (auto _ : state)
        dst.dc.AlphaBlend(0, 0, kW, kH, &src.dc, 0, 0, kW, kH, bf);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_AlphaBlend);

// One short vertical line per column, as a waveform is drawn.
void BM_WaveColumns(benchmark::State& state) {
    Surface dst(kW, kH, 0);
    CPen pen(PS_SOLID, 1, RGB(64, 57, 88));
    dst.dc.SelectObject(&pen);
    for (auto _ : state)
        for (int x = 0; x < kW; ++x) {
            // Each column's line runs from y 4 to 8 down to y 12 to 14, so neighbouring lines
            // differ in length.
            dst.dc.MoveTo(x, 4 + x % 5);
            dst.dc.LineTo(x, 14 - x % 3);
        }
    state.SetItemsProcessed(state.iterations() * kW);
}
BENCHMARK(BM_WaveColumns);

void BM_DrawTextLabel(benchmark::State& state) {
    Surface dst(kW, kH, 0);
    LOGFONTW lf{};
    // A negative height asks for an 11-unit character height rather than cell height.
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    wcscpy(lf.lfFaceName, L"Arial");
    CFont font;
    font.CreateFontIndirect(&lf);
    dst.dc.SelectObject(&font);
    dst.dc.SetBkMode(TRANSPARENT);
    dst.dc.SetTextColor(RGB(255, 255, 255));
    CString name(L"Walk cycle 03");
    for (auto _ : state) {
        // A fresh rectangle in each iteration keeps every call identical.
        CRect rc(7, 6, 120, 22);
        dst.dc.DrawText(name, rc, DT_WORDBREAK);
    }
}
BENCHMARK(BM_DrawTextLabel);

} // namespace
