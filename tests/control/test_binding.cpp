/*
 * Checks how binding a clip sets the frame's sample range, scrollbar window and row selections,
 * and how rebinding keeps or rescales the view. It also checks how samples and milliseconds
 * convert, and which audio the control refuses or tolerates.
 */
#include "ControlFixture.h"

#include "support/WaveData.h"

TEST_F(ControlTest, FirstBindShowsTheWholeClipWithoutSelection) {
    clip.SynthesizeAudio(44100, 16, 2, 441000, Waveform::Tone);
    ASSERT_TRUE(frame->BindData(clip.Record(), FALSE));
    // 441000 bytes of 16-bit stereo at 4 bytes a frame make 110250 samples, which at 44100 Hz is
    // the 2500 ms the page range reports below.
    EXPECT_EQ(frame->m_dwSampleCount, 110250u);
    EXPECT_EQ(frame->GetStartSample(), 0u);
    EXPECT_EQ(frame->GetEndSample(), 110250u);
    EXPECT_EQ(Bar()->m_dwPos, 0u);
    EXPECT_EQ(Bar()->m_dwPage, 110250u);
    for (int t = 0; t < 10; ++t) {
        EXPECT_EQ(Track(t)->m_nStartSample, 0u);
        EXPECT_EQ(Track(t)->m_nEndSample, 110250u);
        EXPECT_EQ(Track(t)->m_nSelStart, QV_NO_SAMPLE);
        EXPECT_EQ(Track(t)->m_nSelEnd, QV_NO_SAMPLE);
    }
    int s = -1, e = -1;
    EXPECT_TRUE(frame->GetPageRange(s, e));
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 2500);
}

TEST_F(ControlTest, RebindKeepsTheThumbPixelsOrTheWholeView) {
    BindAudio(60000);
    frame->ZoomIn();
    frame->ZoomIn();
    const int x = Bar()->m_nThumbX, w = Bar()->m_nThumbWidth;
    const DWORD pos = Bar()->m_dwPos, page = Bar()->m_dwPage;

    // Another length: the same share of the bar covers the new clip.
    BindAudio(30000);
    EXPECT_EQ(Bar()->m_nThumbX, x);
    EXPECT_EQ(Bar()->m_nThumbWidth, w);
    const DWORD n = 30 * 44100;
    // The thumb pixels map back onto the new clip over the 880-pixel bar. Here pos = x × 1323000 /
    // 880, computed in 64 bits.
    EXPECT_EQ(Bar()->m_dwPos, (DWORD)((int64_t)x * n / 880));
    EXPECT_EQ(Bar()->m_dwPage, (DWORD)((int64_t)w * n / 880));

    // The same length with keep-view: window and selections stay.
    Track(TRACK_HEAD)->m_nSelStart = 100;
    Track(TRACK_HEAD)->m_nSelEnd = 200;
    const DWORD pos2 = Bar()->m_dwPos, page2 = Bar()->m_dwPage;
    BindAudio(30000, 44100, 16, 1, TRUE);
    EXPECT_EQ(Bar()->m_dwPos, pos2);
    EXPECT_EQ(Bar()->m_dwPage, page2);
    EXPECT_EQ(Track(TRACK_HEAD)->m_nSelStart, 100u);
    EXPECT_EQ(Track(TRACK_HEAD)->m_nSelEnd, 200u);
    (void)pos;
    (void)page;
}

TEST_F(ControlTest, ClipShorterThanTheRowIsShownWhole) {
    BindAudio(60000);
    frame->ZoomIn();
    ASSERT_NE(Bar()->m_nThumbWidth, 880);
    BindAudio(500); // 500 ms on an 880-pixel row: narrower than one pixel per millisecond
    EXPECT_EQ(Bar()->m_nThumbX, 0);
    EXPECT_EQ(Bar()->m_nThumbWidth, 880);
    EXPECT_EQ(Bar()->m_dwPos, 0u);
    // 500 ms × 44.1 gives 22050 samples, which fill the whole bar, so zooming in is refused.
    EXPECT_EQ(Bar()->m_dwPage, 22050u);
    EXPECT_FALSE(frame->CanDoZoomIn());
}

TEST_F(ControlTest, ConversionsBetweenSamplesAndMilliseconds) {
    struct Case {
        DWORD rate;
        DWORD samples;
        DWORD ms;
        int msIn;
        DWORD samplesOut;
    };
    const Case cases[] = {
        {44100, 44100, 1000, 1, 44}, {22050, 22050, 1000, 1, 22}, {48000, 47999, 999, 1000, 48000}};
    for (const Case& c : cases) {
        // rate × 2 bytes of 16-bit mono are exactly rate frames, that is one second, hence the
        // 1000 ms duration in every case.
        clip.SynthesizeAudio(c.rate, 16, 1, c.rate * 2, Waveform::Silence);
        _QVDOMemWave* wave = clip.Record()->pWave;
        EXPECT_EQ(SamplesToMs(wave, c.samples), c.ms);
        EXPECT_EQ(MsToSamples(wave, c.msIn), c.samplesOut);
        EXPECT_FLOAT_EQ(GetDurationMs(wave), 1000.0f);
    }
}

TEST_F(ControlTest, AudioWithoutDataOrUnreadableFormatIsRefusedOrHarmless) {
    // No whole bytes per sample frame: refused like a clip without audio.
    for (auto [bits, channels] : {std::pair<WORD, WORD>{4, 1}, {16, 0}, {0, 2}}) {
        // 4 bits make half a byte, and 0 channels or 0 bits make no bytes. In each case the frame
        // size is 0, binding fails and no clip is left bound.
        clip.SynthesizeAudio(44100, bits, channels, 1000, Waveform::Silence);
        EXPECT_FALSE(frame->BindData(clip.Record(), FALSE));
        EXPECT_EQ(frame->m_pClip, nullptr);
    }
    _QVDOMemClip empty{};
    EXPECT_FALSE(frame->BindData(&empty, FALSE));
    EXPECT_FALSE(frame->BindData(nullptr, FALSE));

    // A rate of 0 converts as audio without data and never divides by zero.
    clip.SynthesizeAudio(0, 16, 1, 1000, Waveform::Silence);
    _QVDOMemWave* wave = clip.Record()->pWave;
    EXPECT_EQ(SamplesToMs(wave, 100), 0xFFFFFFFFu);
    EXPECT_EQ(MsToSamples(wave, 100), 0u);
    EXPECT_EQ(GetDurationMs(wave), 0.0f);
    // Binding still succeeds. Zooming and forwarding an event afterwards stay harmless, and
    // nothing reaches the log.
    EXPECT_TRUE(frame->BindData(clip.Record(), FALSE));
    frame->RegistInterface(&log);
    frame->ZoomIn();
    frame->OnEvent(TMEV_COPY, 0, 0, 0);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ControlTest, EventsNeedTenMillisecondsOfAudio) {
    frame->RegistInterface(&log);
    frame->OnEvent(TMEV_COPY, 1, 2, 3);
    EXPECT_TRUE(log.events.empty()) << "nothing bound";

    // 198 bytes of 16-bit mono at 10000 Hz are 99 frames; the 200 bytes below are 100 frames,
    // exactly the 10 ms threshold.
    clip.SynthesizeAudio(10000, 16, 1, 198, Waveform::Silence); // 9.9 ms
    frame->BindData(clip.Record(), FALSE);
    frame->OnEvent(TMEV_COPY, 1, 2, 3);
    EXPECT_TRUE(log.events.empty());

    clip.SynthesizeAudio(10000, 16, 1, 200, Waveform::Silence); // exactly 10 ms
    frame->BindData(clip.Record(), FALSE);
    // OnEvent returns 0 here, although the log answered 1.
    EXPECT_EQ(frame->OnEvent(TMEV_COPY, 1, 2, 3), 0);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0], (EventLog::Event{TMEV_COPY, 1, 2, 3}));

    // Registering nullptr stops delivery to the log.
    frame->RegistInterface(nullptr);
    frame->OnEvent(TMEV_COPY, 1, 2, 3);
    EXPECT_EQ(log.events.size(), 1u);
}

TEST_F(ControlTest, MoveDropKeepsSelectionStatesByStartSample) {
    CQVDOMemKey& head = clip.Keys(KeyList::Head);
    int handles[3];
    for (int i = 0; i < 3; ++i) {
        _QVDOMEMFloatKeyEdit key{};
        key.dwTime = 1000 * (DWORD)(i + 1);
        handles[i] = head.AddKey(&key);
    }
    BindAudio(4000);
    // Items 1 and 2, the keys at 2000 and 3000 ms, become selected.
    frame->OnSelectTrackItems(TRACK_HEAD, 1, 2);
    const CQVTMItemArray& items = Track(TRACK_HEAD)->m_arrItems;
    ASSERT_EQ(items.GetSize(), 3);
    ASSERT_EQ(items[1].nState, ITEM_SELECTED);

    // The host moves the key at 2000 ms; the one at 3000 ms keeps its start.
    _QVDOMEMFloatKeyEdit moved{};
    head.GetKey(handles[1], &moved);
    moved.dwTime = 2500;
    head.SetKey(handles[1], &moved);
    // States carry over only to items whose start sample matches a previous item's. 3000 ms still
    // maps to 132300, while 2500 ms maps to 110250, which matches no previous start.
    frame->UpdateTimeLine(TMEV_HEAD_MOVE_DROP, TRACK_HEAD, 0);

    ASSERT_EQ(items.GetSize(), 3);
    EXPECT_EQ(items[0].nState, ITEM_SHOWN);
    EXPECT_EQ(items[1].nState, ITEM_SHOWN); // new start: no earlier item to take it from
    EXPECT_EQ(items[2].nState, ITEM_SELECTED);
    EXPECT_EQ(items[1].nStartSample, 2500u * 441 / 10);
}
