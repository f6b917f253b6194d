/*
 * Renders the rows headlessly and compares host pixels with pixels of the control's pictures read
 * by BitmapPixel. The checks cover the selection band, the caret line, tiny rows, overlap shading
 * and play mode. The fixture binds silence, so the waveform stays on the middle row and the
 * 880-pixel rows show 10 ms per pixel. Each change is followed by WaitForUpdate and ProcessPending
 * before any pixel is read. The wave row starts at host x 120, y 9.
 */
#include "ControlFixture.h"

#include "qvplatform/module.h"

namespace {

constexpr int ROW_X = 120;
constexpr int WAVE_Y = 9; // the wave row's top in host pixels
constexpr COLORREF CURSOR = RGB(169, 34, 34);

COLORREF Blend(COLORREF src, COLORREF dst, int a) {
    // Mixes each channel as alpha a out of 255, rounding to nearest: for s 153, d 0 and a 30,
    // (4590 + 127)/255 = 18.
    auto ch = [&](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
    return RGB(ch(GetRValue(src), GetRValue(dst)), ch(GetGValue(src), GetGValue(dst)),
               ch(GetBValue(src), GetBValue(dst)));
}

} // namespace

class TrackPaintTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        BindSilence();
    }
    // 10 ms per pixel on the 880-pixel rows; silence keeps the waveform to the middle row.
    void BindSilence() {
        // 8800·441/10·2 = 776160 bytes, which is 388080 16-bit mono samples, or 8.8 s at 44100 Hz.
        clip.SynthesizeAudio(44100, 16, 1, 8800 * 441 / 10 * 2, Waveform::Silence);
        frame->BindData(clip.Record(), FALSE);
        qvheadless::ProcessPending();
    }
    // Selection on the wave row alone, as the active row.
    void SelectWave(DWORD a, DWORD b) {
        for (int t = 0; t < 10; ++t)
            Track(t)->m_bActive = t == TRACK_WAVE;
        Track(TRACK_WAVE)->m_nSelStart = a;
        Track(TRACK_WAVE)->m_nSelEnd = b;
        frame->WaitForUpdate(FALSE);
        qvheadless::ProcessPending();
    }
    COLORREF WavePixel(int x, int y = 5) { return qvheadless::Pixel(ROW_X + x, WAVE_Y + y); }
    // 441 samples per pixel is 10 ms at 44100 Hz.
    DWORD SampleAt(int x) { return (DWORD)x * 441; }
};

TEST_F(TrackPaintTest, SelectionBandCoversTheRangeAndStopsAtTheEdge) {
    const COLORREF normal = BitmapPixel(16001, 0, 5);
    const COLORREF selected = BitmapPixel(16002, 0, 5);
    ASSERT_NE(normal, selected);
    // A band from pixel 100 to 300: pixel 101 is inside, and 50 and 302 are outside.
    SelectWave(SampleAt(100), SampleAt(300));
    EXPECT_EQ(WavePixel(50), normal);
    EXPECT_EQ(WavePixel(101), selected);
    EXPECT_EQ(WavePixel(302), normal);

    // Past the visible end: the band runs to the right edge.
    SelectWave(SampleAt(800), 10 * 44100);
    EXPECT_EQ(WavePixel(801), selected);
    EXPECT_EQ(WavePixel(879), BitmapPixel(16002, 1, 5));
}

TEST_F(TrackPaintTest, SelectionBeforeTheViewShowsNoBand) {
    // After zooming to 4000..8000, samples 4410..8820 (pixels 10..20 before zooming) lie before
    // the view, so the pixels must match the unselected picture.
    frame->ZoomSel(4000, 8000);
    qvheadless::ProcessPending();
    SelectWave(QV_NO_SAMPLE, QV_NO_SAMPLE);
    std::vector<COLORREF> before;
    for (int x : {0, 10, 400, 879})
        before.push_back(WavePixel(x));
    SelectWave(SampleAt(10), SampleAt(20));
    int i = 0;
    for (int x : {0, 10, 400, 879})
        EXPECT_EQ(WavePixel(x), before[i++]) << x;
}

TEST_F(TrackPaintTest, CursorLineOnlyOnTheActiveRow) {
    SelectWave(SampleAt(200), SampleAt(200));
    // Rows 12 and 18 of the wave row lie below the caret marker, where the line is a plain cursor
    // colour.
    EXPECT_EQ(WavePixel(200, 12), CURSOR); // below the caret marker
    EXPECT_EQ(WavePixel(200, 18), CURSOR);
    EXPECT_NE(WavePixel(201), CURSOR);
    // The viseme row below has the same point but is not active.
    Track(TRACK_VISEME)->m_nSelStart = Track(TRACK_VISEME)->m_nSelEnd = SampleAt(200);
    frame->WaitForUpdate(FALSE);
    qvheadless::ProcessPending();
    // The viseme row's top is host y 28, so y 33 is 5 pixels into it.
    EXPECT_NE(qvheadless::Pixel(ROW_X + 200, 28 + 5), CURSOR);
}

TEST_F(TrackPaintTest, TinyRowWithSelectionIsFilledDarkGrey) {
    CreateFrame(130, 300); // rows of 10 pixels
    BindSilence();
    SelectWave(0, 200000);
    // A 10-pixel row with a selection is filled with RGB(15,15,15) inside the black pen outline at
    // x 0.
    EXPECT_EQ(WavePixel(5, 5), RGB(15, 15, 15));
    EXPECT_EQ(WavePixel(0, 5), RGB(0, 0, 0)); // the outline of the current pen
}

TEST_F(TrackPaintTest, OverlapShadesFromItsPositionOrTheWholeRow) {
    const COLORREF overlap = RGB(153, 0, 0);
    // Overlap from pixel 500: pixel 600 is shaded with alpha 30 over the picture, and pixel 100 is
    // untouched.
    Track(TRACK_WAVE)->m_nOverlapPos = SampleAt(500);
    frame->WaitForUpdate(FALSE);
    qvheadless::ProcessPending();
    const COLORREF plain = WavePixel(100);
    EXPECT_EQ(WavePixel(600), Blend(overlap, BitmapPixel(16001, 1, 5), 30));
    EXPECT_EQ(plain, BitmapPixel(16001, 0, 5));

    // After zooming to 6000..8000, the overlap position (100 ms) lies before the view, so shading
    // starts at the row's first pixel.
    frame->ZoomSel(6000, 8000);
    Track(TRACK_WAVE)->m_nOverlapPos = SampleAt(10);
    frame->WaitForUpdate(FALSE);
    qvheadless::ProcessPending();
    EXPECT_EQ(WavePixel(1), Blend(overlap, BitmapPixel(16001, 0, 5), 30));

    Track(TRACK_WAVE)->m_nOverlapPos = QV_NO_SAMPLE;
    frame->WaitForUpdate(FALSE);
    qvheadless::ProcessPending();
    EXPECT_EQ(WavePixel(1), BitmapPixel(16001, 0, 5));
}

TEST_F(TrackPaintTest, PlayModeShowsTheFrozenPictureAndTheDottedLine) {
    CQVTMTrackBase* wave = Track(TRACK_WAVE);
    SelectWave(SampleAt(100), SampleAt(300));
    // Cached while 100..300 was selected; the cleared selection must not show while playing.
    wave->PrepareCache(1);
    wave->m_nPlayPos = SampleAt(400);
    // A later change of selection does not show while playing.
    wave->m_nSelStart = wave->m_nSelEnd = QV_NO_SAMPLE;
    frame->WaitForUpdate(TRUE);
    qvheadless::ProcessPending();
    EXPECT_EQ(WavePixel(150), BitmapPixel(16002, 0, 5));
    int lit = 0;
    for (int y = 0; y < 19; ++y)
        lit += WavePixel(400, y) == RGB(255, 162, 0);
    EXPECT_GT(lit, 4);
    EXPECT_LT(lit, 19); // dotted, not solid

    // Leaving play mode shows the live picture again, without the band or the play line.
    frame->WaitForUpdate(FALSE);
    qvheadless::ProcessPending();
    EXPECT_EQ(WavePixel(150), BitmapPixel(16001, 0, 5));
    EXPECT_NE(WavePixel(400, 0), RGB(255, 162, 0));
}
