#include "art.h"
#include "palette.h"

#include <iterator>

using namespace palette;

namespace {

constexpr int kWidth = 120;
constexpr int kTextLeft = 16;
// The z-order button sits at x 102 beside the lowest caption; every caption keeps clear of it.
constexpr int kTextRight = 99;
constexpr int kLargestEm = 12;

struct Caption {
    UINT id;
    int height;
    const wchar_t* text;
    COLORREF hue;
};

void Strip(Canvas& c, bool flat) {
    const int h = c.Height();
    if (flat)
        c.Fill(0, 0, kWidth, h, Mix(kHeaderTop, kHeaderBottom, 0.5));
    else
        c.VGradient(0, 0, kWidth, h, kHeaderTop, kHeaderBottom);
    c.HLine(0, kWidth, 0, Shade(kHeaderTop, 1.08));
    c.HLine(0, kWidth, h - 1, kHeaderSeam);
}

// One size for every caption: the largest at which the longest one still fits.
int CaptionEm(const Caption* captions, size_t count) {
    Canvas probe(1, 1, kHeaderTop);
    int em = kLargestEm;
    for (size_t i = 0; i < count; ++i) {
        while (em > 8 && kTextLeft + probe.TextWidth(captions[i].text, em, FW_BOLD) > kTextRight)
            --em;
    }
    return em;
}

void DrawCaption(ArtSink& sink, const Caption& caption, int em) {
    Canvas c(kWidth, caption.height, kHeaderTop);
    Strip(c, false);
    c.Fill(6, 4, 9, caption.height - 4, caption.hue);
    c.Text(caption.text, em, FW_BOLD, kHeaderText,
           RECT{kTextLeft, 0, kTextRight, caption.height - 1},
           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    sink.Save(caption.id, c);
}

// The row repeats line 4 of this caption when the wave row grows, before and after lines
// 4..h-5: those lines are all alike apart from the text, which stays clear of the first and
// last four lines.
void DrawWaveCaption(ArtSink& sink, int em) {
    const int h = 28;
    Canvas c(kWidth, h, kHeaderTop);
    Strip(c, true);
    c.Fill(6, 4, 9, h - 4, kWave);
    c.Text(L"Wave", em, FW_BOLD, kHeaderText, RECT{kTextLeft, 5, kTextRight, h - 5},
           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    sink.Save(16336, c);
}

// Beside the level band: its name and a scale whose ends line up with the empty and full bar.
void DrawLevelCaption(ArtSink& sink) {
    const int h = 32;
    Canvas c(kWidth, h, kHeaderTop);
    Strip(c, false);
    c.Text(L"Level", 11, FW_NORMAL, kHeaderDim, RECT{kTextLeft, 0, 100, h - 1},
           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const COLORREF scale = Mix(kHeaderDim, kExpression, 0.35);
    c.VLine(113, 1, 28, scale);
    for (int y : {1, 7, 14, 21, 27})
        c.HLine(y == 1 || y == 14 || y == 27 ? 107 : 110, 113, y, scale);
    sink.Save(16346, c);
}

} // namespace

void DrawHeaderArt(ArtSink& sink) {
    const Caption captions[] = {
        {16337, 27, L"Expression", kExpression},
        {16338, 19, L"Comic Effect", kComic},
        {16339, 17, L"Head", kHead},
        {16340, 17, L"Eyes", kEyes},
        {16341, 17, L"Shoulder", kShoulder},
        {16342, 19, L"Viseme", kViseme},
        {16343, 19, L"Comic Effect Ex", kComicEx},
        {16344, 28, L"Motion Clip", kMotion},
        {16345, 17, L"Camera", kCamera},
    };
    const int em = CaptionEm(captions, std::size(captions));
    DrawWaveCaption(sink, em);
    for (const Caption& caption : captions)
        DrawCaption(sink, caption, em);
    DrawLevelCaption(sink);
    Canvas bottom(kWidth, 2, kHeaderSeam);
    bottom.HLine(0, kWidth, 1, RGB(14, 15, 20));
    sink.Save(16372, bottom);
}
