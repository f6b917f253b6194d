/*
 * Drives the wave row of the timeline control through the fixture and checks what it paints and
 * reports. BindPcm builds a PCM clip from one repeated frame and binds it. SelectOnWave and
 * Repaint set selection state on the tracks and flush pending painting. Pixel and RowsIn read the
 * headless screen relative to the row's top-left corner. Each test binds audio first, then sets a
 * selection or sends mouse input, then reads pixels, sample values, hit tests or the host's event
 * log.
 */
#include "ControlFixture.h"

#include "support/WaveData.h"

#include "qvplatform/module.h"

#include <cstring>

namespace {

// Screen offsets of the row's top-left corner; Pixel adds them, so every test reads row-relative
// coordinates.
constexpr int ROW_X = 120;
constexpr int WAVE_Y = 9;
constexpr int WAVE_H = 17; // drawing height of the 19-pixel row
// Colours of the waveform dot inside and outside a selection; RowsIn matches one of them, so a
// constant signal shows as exactly one OUTSIDE row per column.
constexpr COLORREF INSIDE = RGB(255, 255, 255);
constexpr COLORREF OUTSIDE = RGB(64, 57, 88);

// Little-endian bytes of one sample of the given width.
void PutSample(std::vector<BYTE>& data, int value, int bytes) {
    // Writes the value's low `bytes` bytes, lowest first; a negative value keeps its
    // two's-complement pattern, so -0x40000000 at 4 bytes gives 00 00 00 C0.
    for (int b = 0; b < bytes; ++b)
        data.push_back((BYTE)((uint32_t)value >> (8 * b)));
}

} // namespace

class WaveRowTest : public ControlTest {
protected:
    // Casts the fixture's track at TRACK_WAVE, assuming that slot holds a CQVTMOSWave.
    CQVTMOSWave* Wave() { return static_cast<CQVTMOSWave*>(Track(TRACK_WAVE)); }

    // PCM of `frames` frames, each channel holding the sample bytes given.
    void BindPcm(WORD bits, WORD channels, const std::vector<BYTE>& pcm, DWORD frames,
                 DWORD extraBytes = 0) {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = channels;
        format.nSamplesPerSec = 44100;
        format.wBitsPerSample = bits;
        // Block align is the size of the given frame, so pcm must already hold every channel's
        // sample: two 16-bit samples give 4.
        format.nBlockAlign = (WORD)(pcm.size());
        format.nAvgBytesPerSec = 44100 * format.nBlockAlign;
        std::vector<BYTE> data;
        for (DWORD f = 0; f < frames; ++f)
            data.insert(data.end(), pcm.begin(), pcm.end());
        // Stray bytes go after the last whole frame; the test below expects 10 frames of 4 bytes
        // plus 3 stray bytes, 43 bytes in all, to count as 10 samples.
        data.resize(data.size() + extraBytes, 0x7F);
        clip.SetAudio(format, std::move(data));
        // Binding, then processing pending work, lets the control lay out and paint before any
        // pixel is read.
        ASSERT_TRUE(frame->BindData(clip.Record(), FALSE));
        qvheadless::ProcessPending();
    }
    void Repaint() {
        // Asks for a repaint and flushes pending work so the next Pixel read sees it.
        frame->WaitForUpdate(FALSE);
        qvheadless::ProcessPending();
    }
    void SelectOnWave(DWORD a, DWORD b, BOOL active = TRUE) {
        // Clears the active flag on all ten tracks and sets it only on the wave track when active,
        // so no other track's selection can colour the row.
        for (int t = 0; t < 10; ++t)
            Track(t)->m_bActive = t == TRACK_WAVE && active;
        Wave()->m_nSelStart = a;
        Wave()->m_nSelEnd = b;
        Repaint();
    }
    COLORREF Pixel(int x, int y) { return qvheadless::Pixel(ROW_X + x, WAVE_Y + y); }
    // The waveform rows of column x drawn in this colour.
    std::vector<int> RowsIn(int x, COLORREF color) {
        std::vector<int> rows;
        // Scans rows 0 to WAVE_H-1 only; rows 17 and 18 below the waveform are left to the line
        // checks.
        for (int y = 0; y < WAVE_H; ++y) {
            if (Pixel(x, y) == color)
                rows.push_back(y);
        }
        return rows;
    }
};

TEST_F(WaveRowTest, ConstantSignalsDrawOneRowAtTheirHeight) {
    struct Case {
        const char* name;
        WORD bits, channels;
        std::vector<BYTE> frame;
        int row;
    };
    std::vector<BYTE> s24, s32;
    PutSample(s24, 0x400000, 3); // top 16 bits: 16384
    PutSample(s32, -0x40000000, 4);
    // Expected rows follow v * WAVE_H / 65535 + WAVE_H / 2 with truncation: 32767 gives 8 + 8 =
    // 16, -32768 gives -8 + 8 = 0, the 24-bit 16384 gives 4 + 8 = 12, and the 32-bit -16384 gives
    // -4 + 8 = 4. Stereo 255 and 1 lie 127 above and below 128 and average to silence, and 12-bit
    // data is drawn as silence.
    const Case cases[] = {
        {"8-bit silence", 8, 1, {128}, WAVE_H / 2},
        {"16-bit full positive", 16, 1, {0xFF, 0x7F}, WAVE_H - 1},
        {"16-bit full negative", 16, 1, {0x00, 0x80}, 0},
        {"8-bit stereo cancels", 8, 2, {255, 1}, WAVE_H / 2},
        {"24-bit by its top bytes", 24, 1, s24, 16384 * WAVE_H / 65535 + WAVE_H / 2},
        {"32-bit by its top bytes", 32, 1, s32, -16384 * WAVE_H / 65535 + WAVE_H / 2},
        {"12-bit is not read", 12, 1, {0xFF, 0x7F}, WAVE_H / 2},
    };
    for (const Case& c : cases) {
        // One second of identical frames, so every column sees the same value.
        BindPcm(c.bits, c.channels, c.frame, 44100);
        // The first, second, a middle and the last of the 880 columns.
        for (int x : {0, 1, 437, 879})
            EXPECT_EQ(RowsIn(x, OUTSIDE), std::vector<int>{c.row}) << c.name << " x " << x;
    }
}

TEST_F(WaveRowTest, SampleValueAveragesChannelsAndRefusesWhatLiesOutside) {
    std::vector<BYTE> frame;
    PutSample(frame, 30000, 2);
    PutSample(frame, 30000, 2);
    BindPcm(16, 2, frame, 10, 3); // three stray bytes after the last whole frame
    EXPECT_EQ(Wave()->m_nWaveSamples, 10u);
    EXPECT_EQ(Wave()->GetSampleValue(0), 30000);
    EXPECT_EQ(Wave()->GetSampleValue(9), 30000);
    // Index 10 equals the sample count, the first index past the end.
    EXPECT_EQ(Wave()->GetSampleValue(10), 0);
    EXPECT_EQ(Wave()->GetSampleValue(QV_NO_SAMPLE), 0);

    frame.clear();
    PutSample(frame, 30000, 2);
    PutSample(frame, -30001, 2);
    BindPcm(16, 2, frame, 10);
    EXPECT_EQ(Wave()->GetSampleValue(3), 0); // -1 / 2 truncates toward zero

    // The host shrinks the audio without binding again: the old count reads nothing past it.
    clip.SynthesizeAudio(44100, 16, 2, 8, Waveform::Ramp);
    EXPECT_EQ(Wave()->GetSampleValue(5), 0);
    // Painting after the shrink must still complete while the control holds the earlier sample
    // count.
    Repaint();
}

TEST_F(WaveRowTest, NarrowWindowDrawsOneDotPerColumn) {
    BindAudio(1000);
    // 200 samples over 880 pixels: neighbouring columns share a sample.
    for (int t = 0; t < 10; ++t) {
        Track(t)->m_nStartSample = 1000;
        Track(t)->m_nEndSample = 1200;
    }
    Repaint();
    for (int x = 0; x < 880; x += 7) {
        // Column-to-sample mapping the expectation assumes: x = 7 gives 1000 + 1400 / 880 = 1001,
        // and columns 0 to 4 all give 1000.
        const DWORD s = 1000 + (DWORD)(x * 200 / 880);
        const int v = Wave()->GetSampleValue(s);
        EXPECT_EQ(RowsIn(x, OUTSIDE), std::vector<int>{v * WAVE_H / 65535 + WAVE_H / 2}) << x;
    }
}

TEST_F(WaveRowTest, SelectionColoursOnlyOnTheActiveRow) {
    BindAudio(8800); // 10 ms per pixel
    // Expected colours of rows 17 and 18 below the waveform, read from bitmap 16374 for unselected
    // and 16375 for selected columns; the assert makes sure they differ, so the checks can tell
    // the two apart.
    const COLORREF line[2] = {BitmapPixel(16374, 0, 0), BitmapPixel(16374, 0, 1)};
    const COLORREF selLine[2] = {BitmapPixel(16375, 0, 0), BitmapPixel(16375, 0, 1)};
    ASSERT_NE(line[0], selLine[0]);
    // At 441 samples per 10 ms pixel, a and b land on columns 100 and 300.
    const DWORD a = 100 * 441, b = 300 * 441;

    SelectOnWave(a, b);
    EXPECT_TRUE(RowsIn(100, INSIDE).empty()); // the ends are outside
    EXPECT_FALSE(RowsIn(101, INSIDE).empty());
    EXPECT_FALSE(RowsIn(299, INSIDE).empty());
    EXPECT_TRUE(RowsIn(300, INSIDE).empty());
    // The line under the row uses the selected bitmap from column 100 through 299, end column 100
    // included, and the plain one at 99 and 300.
    EXPECT_EQ(Pixel(99, 17), line[0]);
    EXPECT_EQ(Pixel(100, 18), selLine[1]);
    EXPECT_EQ(Pixel(299, 17), selLine[0]);
    EXPECT_EQ(Pixel(300, 18), line[1]);

    // FALSE keeps the range but deactivates the track; TRUE activates the track with no selection.
    // In both cases every column must draw its dot in OUTSIDE over the plain line.
    for (BOOL active : {FALSE, TRUE}) {
        if (active)
            SelectOnWave(QV_NO_SAMPLE, QV_NO_SAMPLE);
        else
            SelectOnWave(a, b, FALSE);
        for (int x = 0; x < 880; ++x) {
            ASSERT_TRUE(RowsIn(x, INSIDE).empty()) << x;
            ASSERT_FALSE(RowsIn(x, OUTSIDE).empty()) << x;
            ASSERT_EQ(Pixel(x, 17), line[0]) << x;
            ASSERT_EQ(Pixel(x, 18), line[1]) << x;
        }
    }
}

TEST_F(WaveRowTest, MarkerIsHitOnlyOnAnActivePoint) {
    BindAudio(8800);
    CQVTMOSWave* wave = Wave();
    // Column 400 at 441 samples per pixel.
    const DWORD p = 400 * 441;
    // The hit box spans columns 397 to 402 and rows 0 to 10 around the point; a range, an inactive
    // track or no selection never hits.
    struct Case {
        DWORD a, b;
        BOOL active;
        CPoint pt;
        BOOL hit;
    } cases[] = {
        {p, p, TRUE, {400, 0}, TRUE},
        {p, p, TRUE, {397, 10}, TRUE},
        {p, p, TRUE, {402, 5}, TRUE},
        {p, p, TRUE, {403, 5}, FALSE},
        {p, p, TRUE, {396, 5}, FALSE},
        {p, p, TRUE, {400, 11}, FALSE},
        {p, p, FALSE, {400, 5}, FALSE},
        {p, p + 441, TRUE, {400, 5}, FALSE},
        {QV_NO_SAMPLE, QV_NO_SAMPLE, TRUE, {0, 5}, FALSE},
    };
    for (Case& c : cases) {
        SelectOnWave(c.a, c.b, c.active);
        EXPECT_EQ(wave->MarkerHitTest(c.pt), c.hit) << c.pt.x << "," << c.pt.y << " " << c.active;
    }

    // Drawn with white left transparent.
    SelectOnWave(p, p);
    // The 7 by 11 bitmap 16064 is placed with its top-left on column 397, three columns left of
    // the point.
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 7; ++x) {
            const COLORREF c = BitmapPixel(16064, x, y);
            if (c != RGB(255, 255, 255)) {
                ASSERT_EQ(Pixel(397 + x, y), c) << x << "," << y;
            }
        }
    }
}

TEST_F(WaveRowTest, MarkerDragReportsTheTimeAndMovesTheCaret) {
    BindAudio(8800);
    frame->RegistInterface(&log);
    // A point selection at column 400 puts the marker under the press at 401.
    SelectOnWave(400 * 441, 400 * 441);
    // Drops the events from binding and selecting, so only the drag is compared.
    log.events.clear();

    qvheadless::MouseDown(qvheadless::Button::Left, ROW_X + 401, WAVE_Y + 4);
    // Moving below the row still drags; column 451 reports 4510 ms at ten per pixel.
    qvheadless::MouseMove(ROW_X + 451, WAVE_Y + 30, MK_LBUTTON);
    qvheadless::MouseMove(ROW_X + 2000, WAVE_Y + 4, MK_LBUTTON); // clamped to the row
    qvheadless::MouseUp(qvheadless::Button::Left, ROW_X + 2000, WAVE_Y + 4);

    // Keeps only these four codes; other events sent during the drag are ignored.
    std::vector<EventLog::Event> marker;
    for (const auto& e : log.events) {
        if (e.code == TMEV_WAVE_MARKER_DRAG || e.code == TMEV_WAVE_MARKER_DROP ||
            e.code == TMEV_WAVE_PRESS || e.code == TMEV_INTERACTION_BEGIN)
            marker.push_back(e);
    }
    const std::vector<EventLog::Event> expected = {{TMEV_INTERACTION_BEGIN, 0, 0, 0},
                                                   {TMEV_WAVE_PRESS, 0, 0, 0},
                                                   {TMEV_WAVE_MARKER_DRAG, 4510, 0, 0},
                                                   {TMEV_WAVE_MARKER_DRAG, 8800, 0, 0},
                                                   {TMEV_WAVE_MARKER_DROP, 8800, 0, 0}};
    EXPECT_EQ(marker, expected);
    // The drop moves the point selection to the dragged time, start and end alike.
    EXPECT_EQ(Wave()->m_nSelStart, MsToSamples(clip.Record()->pWave, 8800));
    EXPECT_EQ(Wave()->m_nSelEnd, Wave()->m_nSelStart);
    EXPECT_EQ(log.events.back(), (EventLog::Event{TMEV_BUTTON_UP_DONE, 0, 0, 0}));

    // A press beside the marker starts a range instead.
    log.events.clear();
    // The marker now sits at the end, so a press at column 100 is away from it and selects 100 to
    // 200, at 441 samples per pixel.
    qvheadless::MouseDown(qvheadless::Button::Left, ROW_X + 100, WAVE_Y + 4);
    qvheadless::MouseMove(ROW_X + 200, WAVE_Y + 4, MK_LBUTTON);
    qvheadless::MouseUp(qvheadless::Button::Left, ROW_X + 200, WAVE_Y + 4);
    for (const auto& e : log.events)
        EXPECT_NE(e.code, TMEV_WAVE_MARKER_DRAG);
    EXPECT_EQ(Wave()->m_nSelStart, 100u * 441);
    EXPECT_EQ(Wave()->m_nSelEnd, 200u * 441);
}
