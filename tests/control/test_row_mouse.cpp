/*
 * Drives the timeline rows with simulated mouse and keyboard input, then checks three things: the
 * events each row reports to the registered log, where the caret and selection land, and how the
 * view scrolls. Each test starts from ControlTest's frame with BindAudio(8800), which the fixture
 * comment gives as 10 ms per pixel on the 880-pixel rows. The event log is registered with the
 * frame, so assertions read log.events in the order the control emitted them. The per-row code
 * tables are indexed by track index, parallel to ROW_Y.
 */
#include "ControlFixture.h"

#include "support/WaveData.h"

namespace {
// y inside each row (host pixels), by track index.
constexpr int ROW_Y[10] = {18, 120, 215, 155, 172, 189, 37, 230, 60, 90};
// Code each row reports on a left button-up, indexed by track; the test finds it third from the
// end of a click's events.
constexpr UINT BUTTONUP[10] = {119, 120, 121, 122, 123, 124, 125, 126, 127, 158};
// Code that must appear somewhere in the log after a double click on the row.
constexpr UINT DBLCLK[10] = {110, 111, 112, 113, 114, 115, 116, 117, 118, 157};
// Code the row reports for menu command 9; a zero entry means the command must leave the log
// empty.
constexpr UINT PROPERTY[10] = {146, 147, 148, 0, 0, 0, 149, 150, 151, 0};
// Code the row reports for menu command 10, with zero meaning no event, as for PROPERTY.
constexpr UINT PROFILE[10] = {0, 142, 0, 143, 144, 145, 0, 0, 0, 159};

// Scans every logged event in order and stops at the first match; an empty log gives false.
bool Has(const EventLog& log, UINT code) {
    for (const auto& e : log.events)
        if (e.code == code)
            return true;
    return false;
}
} // namespace

class RowMouseTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        BindAudio(8800); // 10 ms per pixel on the 880-pixel rows
        frame->RegistInterface(&log);
    }
    // Converts milliseconds to samples through the bound record's wave format, so bounds set in ms
    // can be compared with sample fields.
    DWORD Ms(int ms) { return MsToSamples(clip.Record()->pWave, ms); }
};

TEST_F(RowMouseTest, EveryRowReportsItsOwnCodes) {
    for (int t = 0; t < 10; ++t) {
        SCOPED_TRACE(t);
        log.events.clear();
        // Clearing the remembered click keeps this click from being paired with the previous row's
        // click.
        qvheadless::ForgetClick();
        // Host x 520 is row x 400, because the rows begin at host x 120; that is why a1 is
        // compared with XToSample(400).
        qvheadless::Click(qvheadless::Button::Left, 520, ROW_Y[t]);
        ASSERT_GE(log.events.size(), 3u);
        // The row's button-up, the selection it leaves, then the end of the release.
        const auto& up = log.events[log.events.size() - 3];
        EXPECT_EQ(up.code, BUTTONUP[t]);
        EXPECT_EQ(log.events[log.events.size() - 2].code, (UINT)TMEV_SELECTION_CHANGED);
        EXPECT_EQ(up.a1, (long)Track(t)->XToSample(400));
        // The final event carries the clicked track's index as its first argument.
        EXPECT_EQ(log.events.back(), (EventLog::Event{TMEV_BUTTON_UP_DONE, t, 0, 0}));
        // A click also moves keyboard focus to the clicked row.
        EXPECT_EQ(CWnd::GetFocus(), Track(t));

        log.events.clear();
        qvheadless::ForgetClick();
        qvheadless::DoubleClick(qvheadless::Button::Left, 520, ROW_Y[t]);
        EXPECT_TRUE(Has(log, DBLCLK[t]));

        // Runs command 9 against PROPERTY and command 10 against PROFILE, so one loop checks both
        // tables for row t.
        for (auto [command, codes] : {std::pair{9u, PROPERTY}, {10u, PROFILE}}) {
            log.events.clear();
            Track(t)->OnMenuCommand(command);
            if (codes[t] == 0) {
                EXPECT_TRUE(log.events.empty());
            } else {
                ASSERT_EQ(log.events.size(), 1u);
                EXPECT_EQ(log.events[0].code, codes[t]);
            }
        }
    }
}

TEST_F(RowMouseTest, DragPastTheLeftEdgeScrollsToZeroWithoutWrapping) {
    // Zooming into 2000..4000 leaves the view start above zero, which the leftward scroll needs
    // before it can reach zero.
    frame->ZoomSel(2000, 4000);
    const DWORD start = Track(TRACK_WAVE)->m_nStartSample;
    ASSERT_GT(start, 0u);
    qvheadless::MouseDown(qvheadless::Button::Left, 600, ROW_Y[0]);
    // Host x 60 lies left of the row's start at 120, so the held drag switches on auto-scroll.
    qvheadless::MouseMove(60, ROW_Y[0], MK_LBUTTON);
    EXPECT_TRUE(Track(TRACK_WAVE)->m_bAutoScroll);
    // The first scroll step comes at 200 ms, not 199, and later steps follow every 100 ms. Each
    // step is one eighth of the visible span: with a span S, the start drops by S/8 at 200 ms and
    // by 2·S/8 at 300 ms.
    qvheadless::Advance(199);
    EXPECT_EQ(Track(TRACK_WAVE)->m_nStartSample, start);
    qvheadless::Advance(1);
    const DWORD step = (Track(TRACK_WAVE)->m_nEndSample - Track(TRACK_WAVE)->m_nStartSample) / 8;
    EXPECT_EQ(Track(TRACK_WAVE)->m_nStartSample, start - step);
    qvheadless::Advance(100);
    EXPECT_EQ(Track(TRACK_WAVE)->m_nStartSample, start - 2 * step);
    // A long wait stops at sample 0 rather than wrapping the unsigned start below zero; the
    // selection end and the scrollbar thumb follow it to 0.
    qvheadless::Advance(5000);
    EXPECT_EQ(Track(TRACK_WAVE)->m_nStartSample, 0u);
    EXPECT_EQ(Track(TRACK_WAVE)->m_nSelEnd, 0u);
    EXPECT_EQ(Bar()->m_nThumbX, 0);

    // Back inside: the view stops and the selection follows the pointer again.
    qvheadless::MouseMove(300, ROW_Y[0], MK_LBUTTON);
    // Host x 300 is back inside the row, and after a tick auto-scroll is off.
    qvheadless::Advance(100);
    EXPECT_FALSE(Track(TRACK_WAVE)->m_bAutoScroll);
    qvheadless::MouseMove(310, ROW_Y[0], MK_LBUTTON);
    // Host x 310 is row x 190, so the selection end tracks the pointer directly again.
    EXPECT_EQ(Track(TRACK_WAVE)->m_nSelEnd, Track(TRACK_WAVE)->XToSample(190));
    qvheadless::MouseUp(qvheadless::Button::Left, 310, ROW_Y[0]);
    // Releasing the button gives up mouse capture.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(RowMouseTest, KeysAreSwallowedOnlyWhileNoButtonIsDown) {
    qvheadless::Click(qvheadless::Button::Left, 400, ROW_Y[TRACK_HEAD]);
    CQVTMTrackBase* head = Track(TRACK_HEAD);
    ASSERT_EQ(CWnd::GetFocus(), head);
    // The message is built by hand with the head row's window handle, so PreTranslateMessage is
    // tested without a message queue.
    MSG msg{head->GetSafeHwnd(), WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    // With no button down, a key-down on the focused row is consumed.
    EXPECT_TRUE(head->PreTranslateMessage(&msg));
    qvheadless::MouseDown(qvheadless::Button::Right, 400, ROW_Y[TRACK_HEAD]);
    // While the right button is held, the same key is passed on.
    EXPECT_FALSE(head->PreTranslateMessage(&msg));
    qvheadless::MouseUp(qvheadless::Button::Right, 400, ROW_Y[TRACK_HEAD]);
    EXPECT_TRUE(head->PreTranslateMessage(&msg));
}

TEST_F(RowMouseTest, RightClickInsideARangeKeepsIt) {
    // The bounds are in ms; Ms converts them to compare with the sample fields below.
    frame->SetOSSelection(1000, 5000);
    log.events.clear();
    // Row x 300 at 10 ms per pixel is 3000 ms, inside 1000..5000, so the range stays.
    qvheadless::Click(qvheadless::Button::Right, 120 + 300, ROW_Y[0]);
    EXPECT_EQ(Track(TRACK_WAVE)->m_nSelStart, Ms(1000));
    EXPECT_EQ(Track(TRACK_WAVE)->m_nSelEnd, Ms(5000));
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.front().code, (UINT)TMEV_INTERACTION_BEGIN);
    EXPECT_EQ(log.events.back().code, (UINT)TMEV_CONTEXT_MENU_DONE);

    // Outside it, the click moves the caret there.
    qvheadless::Click(qvheadless::Button::Right, 120 + 700, ROW_Y[0]);
    EXPECT_EQ(Track(TRACK_WAVE)->m_nSelStart, Track(TRACK_WAVE)->XToSample(700));
    EXPECT_EQ(Track(TRACK_WAVE)->m_nSelEnd, Track(TRACK_WAVE)->m_nSelStart);
}

TEST_F(RowMouseTest, CutOfTheWholeWaveReportsOneLess) {
    CQVTMOSWave* wave = static_cast<CQVTMOSWave*>(Track(TRACK_WAVE));
    frame->OnSelectStart(0, 0, TRUE);
    // Selects from sample 0 to m_nWaveSamples, so the whole wave is covered.
    frame->OnSelectEnd(0, wave->m_nWaveSamples, TRUE);
    log.events.clear();
    wave->Cut();
    ASSERT_EQ(log.events.size(), 4u); // cut, the caret's two selection events, done
    // The cut reports its end as m_nWaveSamples - 1, the last sample index, one less than the
    // selection end passed in.
    EXPECT_EQ(log.events[0], (EventLog::Event{TMEV_CUT_WAVE, 0, wave->m_nWaveSamples - 1, 0}));
    EXPECT_EQ(log.events.back().code, (UINT)TMEV_KEY_COMMAND_DONE);
    EXPECT_EQ(wave->m_nSelStart, 0u);
    // After cutting everything, the caret sits at sample 0.
    EXPECT_EQ(wave->m_nSelEnd, 0u);
}

TEST_F(RowMouseTest, ShiftExtendsARangeFromTheAnchor) {
    qvheadless::Click(qvheadless::Button::Left, 120 + 100, ROW_Y[0]);
    // Without this, the shift-click could be read as the second half of a double click.
    qvheadless::ForgetClick();
    qvheadless::Click(qvheadless::Button::Left, 120 + 400, ROW_Y[0], MK_SHIFT);
    EXPECT_EQ(Track(TRACK_WAVE)->m_nSelStart, Track(TRACK_WAVE)->XToSample(100));
    EXPECT_EQ(Track(TRACK_WAVE)->m_nSelEnd, Track(TRACK_WAVE)->XToSample(400));
    // The wave row's selection also marks the head row active.
    EXPECT_TRUE(Track(TRACK_HEAD)->m_bActive); // a wave selection covers every row
}
