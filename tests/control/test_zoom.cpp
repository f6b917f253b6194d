/*
 * Checks how the timeline frame zooms: ZoomIn, ZoomOut, UnZoom and both forms of ZoomSel change
 * the scroll bar's thumb and page, and the tracks take the resulting window. The fixture makes a
 * frame whose bar is 1000 pixels wide, binds a 100-second clip and registers the event log, so
 * thumb pixels read as thousandths of the clip. The Can* queries are checked against the same
 * states. A host that rebinds a clip from inside an event shows the window staying within the new
 * clip.
 */
#include "ControlFixture.h"

#include "support/WaveData.h"

class ZoomTest : public ControlTest {
protected:
    void SetUp() override {
        CreateFrame(1120, 300); // a 1000-pixel bar
        BindAudio(100000);
        frame->RegistInterface(&log);
    }
    // Left and right pixel of the thumb, so a whole-clip view reads 0 to 1000.
    std::pair<int, int> Thumb() {
        return {Bar()->m_nThumbX, Bar()->m_nThumbX + Bar()->m_nThumbWidth};
    }
};

TEST_F(ZoomTest, InAndOutByFivePercentAroundTheCentre) {
    // Sample count of the 100-second clip at 44100 Hz.
    const DWORD n = 100 * 44100;
    frame->ZoomIn();
    // One zoom step keeps 95% around the centre: 25 pixels come off each side, and the page start
    // is 25 thousandths of n, 110250 samples.
    EXPECT_EQ(Thumb(), std::make_pair(25, 975));
    EXPECT_EQ(Bar()->m_dwPos, (DWORD)(25LL * n / 1000));
    EXPECT_EQ(Bar()->m_dwPage, (DWORD)(950LL * n / 1000));
    // The tracks start where the bar's page starts.
    EXPECT_EQ(Track(TRACK_EYES)->m_nStartSample, Bar()->m_dwPos);
    frame->ZoomOut();
    EXPECT_EQ(Thumb(), std::make_pair(0, 1000));
    // Back to the whole clip: the page ends at the last sample.
    EXPECT_EQ(Bar()->m_dwPos + Bar()->m_dwPage, n);

    log.events.clear();
    frame->ZoomOut(); // already whole: nothing moves, but the view is still pushed
    EXPECT_EQ(Thumb(), std::make_pair(0, 1000));
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].code, (UINT)TMEV_INTERACTION_BEGIN);
    EXPECT_EQ(log.events[1].code, (UINT)TMEV_SCROLLED);
}

TEST_F(ZoomTest, ZoomInStopsAtTheMinimumWidth) {
    EXPECT_TRUE(frame->CanDoZoomIn());
    // Capped at 100 steps, so a CanDoZoomIn that never turns false fails the test instead of
    // looping.
    for (int i = 0; i < 100 && frame->CanDoZoomIn(); ++i)
        frame->ZoomIn();
    EXPECT_FALSE(frame->CanDoZoomIn());
    EXPECT_EQ(Bar()->m_nThumbWidth, Bar()->m_nMinThumbWidth);
    EXPECT_TRUE(frame->CanDoZoomOut());
    EXPECT_TRUE(frame->CanDoUnZoom());
    frame->UnZoom();
    EXPECT_EQ(Thumb(), std::make_pair(0, 1000));
    EXPECT_FALSE(frame->CanDoUnZoom());
    EXPECT_FALSE(frame->CanDoZoomOut());
}

TEST_F(ZoomTest, ZoomToMilliseconds) {
    const int D = 100000;
    // A negative start, an end past the 100000 ms clip and a negative end are each ignored.
    for (auto [s, e] : {std::pair{-1, 500}, {0, D + 1}, {500, -3}}) {
        frame->ZoomSel(s, e);
        EXPECT_EQ(Thumb(), std::make_pair(0, 1000)) << s << ' ' << e;
    }
    // Start and end are given reversed; the window is taken from 20000 to 80000.
    frame->ZoomSel(80000, 20000);
    _QVDOMemWave* wave = clip.Record()->pWave;
    EXPECT_EQ(Bar()->m_dwPos, MsToSamples(wave, 20000));
    int s = 0, e = 0;
    frame->GetPageRange(s, e);
    EXPECT_EQ(s, 20000);
    EXPECT_NEAR(e, 80000, 100);
}

TEST_F(ZoomTest, ZoomToTheSelectionSelectsTheNewWindow) {
    // Reversed order again; the zoom starts at 10000 ms.
    frame->SetOSSelection(30000, 10000);
    EXPECT_TRUE(frame->CanDoZoomSel());
    frame->ZoomSel();
    const DWORD a = MsToSamples(clip.Record()->pWave, 10000);
    EXPECT_EQ(Track(TRACK_WAVE)->m_nStartSample, a);
    for (int t = 0; t < 10; ++t) {
        EXPECT_EQ(Track(t)->m_nSelStart, a) << t;
        // After the zoom, each track's selection is the new window itself.
        EXPECT_EQ(Track(t)->m_nSelEnd, a + Bar()->m_dwPage) << t;
        EXPECT_EQ(Track(t)->m_nEndSample, a + Bar()->m_dwPage) << t;
    }
    // A point, or a range narrower than the minimum thumb, cannot be zoomed to.
    frame->SetOSSelection(500, 500);
    EXPECT_FALSE(frame->CanDoZoomSel());
}

TEST_F(ZoomTest, TooShortClipDisablesEveryZoomQuery) {
    // 792 bytes of 16-bit mono: 396 samples, just under 9 ms.
    clip.SynthesizeAudio(44100, 16, 1, 44100 * 9 / 1000 * 2, Waveform::Tone); // 9 ms
    frame->BindData(clip.Record(), FALSE);
    frame->SetOSSelection(0, 5);
    EXPECT_FALSE(frame->CanDoZoomIn());
    EXPECT_FALSE(frame->CanDoZoomOut());
    EXPECT_FALSE(frame->CanDoUnZoom());
    EXPECT_FALSE(frame->CanDoZoomSel());
    // ZoomSel on this clip must leave the thumb where it was.
    const auto before = Thumb();
    frame->ZoomSel(0, 5);
    EXPECT_EQ(Thumb(), before);
}

TEST_F(ZoomTest, ZoomToASelectionReachingPastTheEndStopsAtTheEnd) {
    frame->SetOSSelection(99500, 99900);
    qvheadless::ProcessPending();
    // The selection ends past the clip and starts closer to its end than the narrowest thumb
    // allows: the thumb stops at the end, and so must the window.
    for (int t = 0; t < 10; ++t)
        Track(t)->m_nSelEnd = Bar()->m_dwRangeMax + 60000;
    // The overlong selection still counts as zoomable.
    ASSERT_TRUE(frame->CanDoZoomSel());
    frame->ZoomSel();
    for (int t = 0; t < 10; ++t)
        EXPECT_LE(Track(t)->m_nEndSample, Bar()->m_dwRangeMax) << t;
    EXPECT_EQ(Track(TRACK_WAVE)->m_nStartSample, Bar()->m_dwPos);

    // The same through the milliseconds the host names: a range shorter than the narrowest page,
    // ending with the clip.
    frame->UnZoom();
    frame->ZoomSel(99970, 100000);
    for (int t = 0; t < 10; ++t)
        EXPECT_LE(Track(t)->m_nEndSample, Bar()->m_dwRangeMax) << t;
    EXPECT_EQ(Track(TRACK_WAVE)->m_nStartSample, Bar()->m_dwPos);
}

namespace {
// Binds another, shorter clip as soon as a scroll begins.
class RebindingHost : public EventLog {
public:
    // Frame to rebind and the clip to bind into it; other is cleared before BindData, so the swap
    // happens only once even if binding raises more events.
    CQVTMFrame* frame = nullptr;
    CProjectClip* other = nullptr;
    int OnTimelineEvent(UINT nCode, long a1, DWORD a2, long a3) override {
        EventLog::OnTimelineEvent(nCode, a1, a2, a3);
        if (nCode == TMEV_INTERACTION_BEGIN && other) {
            CProjectClip* clip = other;
            other = nullptr;
            frame->BindData(clip->Record(), FALSE);
        }
        // Returns 0 for every event after logging it.
        return 0;
    }
};
} // namespace

TEST_F(ZoomTest, ClipBoundFromInsideAScrollKeepsTheWindowInsideIt) {
    CProjectClip shorter;
    // 176400 bytes of 16-bit mono: 88200 samples.
    shorter.SynthesizeAudio(44100, 16, 1, 44100 * 2 * 2, Waveform::Tone); // 2 s
    RebindingHost rebinding;
    rebinding.frame = frame.get();
    rebinding.other = &shorter;
    frame->RegistInterface(&rebinding);
    // The requested 90000 to 99000 ms lie well past the end of the 2 s clip that gets bound during
    // the scroll.
    frame->ZoomSel(90000, 99000);
    for (int t = 0; t < 10; ++t)
        EXPECT_LE(Track(t)->m_nEndSample, frame->m_dwSampleCount) << t;
    // Detaches the local host before it goes out of scope.
    frame->RegistInterface(nullptr);
}
