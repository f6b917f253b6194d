#include "ControlFixture.h"

#include "qvplatform/module.h"

// How the motion clip spans act on the other rows: translucent bands, keys that cannot be picked
// under them, and flagged keys that follow a selected clip.
class MotionClipSpanTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        AddKey(KeyList::Motion, 2500, 0); // one loop of 1000 ms: x 250..350 on the rows
        AddKey(KeyList::Head, 3000, 0x04);
        AddKey(KeyList::Head, 6000, 0x04);
        AddKey(KeyList::Eyes, 3000, 0);
        BindAudio(8800); // 10 ms per pixel on the 880-pixel rows
        frame->RegistInterface(&log);
    }
    void AddKey(KeyList list, DWORD ms, DWORD flags) {
        _QVDOMEMFloatKeyEdit key{};
        key.dwMask = 255;
        key.dwTime = ms;
        key.dwFlags = flags;
        if (list == KeyList::Motion) {
            key.fValue[2] = 1;
            key.fValue[3] = 256;
            key.dwLength = 1000;
        }
        clip.Keys(list).AddKey(&key);
    }
    void Paint() {
        frame->WaitForUpdate(FALSE);
        qvheadless::ProcessPending();
    }
};

TEST_F(MotionClipSpanTest, SelectedClipCarriesItsFlaggedKeys) {
    frame->OnSelectTrackItems(TRACK_MOTION_CLIP, 0, 0);
    Paint();
    const CQVTMItemArray& head = Track(TRACK_HEAD)->m_arrItems;
    ASSERT_EQ(head.GetSize(), 2);
    EXPECT_EQ(head[0].nState, ITEM_SELECTED); // flagged and under the selected clip
    EXPECT_EQ(head[1].nState, ITEM_SHOWN);    // flagged but elsewhere
    EXPECT_EQ(Track(TRACK_EYES)->m_arrItems[0].nState, ITEM_SHOWN); // not flagged
}

TEST_F(MotionClipSpanTest, KeysUnderAClipCannotBePickedOnTheOtherRows) {
    EXPECT_TRUE(frame->IsOnMotionClip(3000 * 441 / 10, 3000 * 441 / 10));
    EXPECT_FALSE(frame->IsOnMotionClip(6000 * 441 / 10, 6000 * 441 / 10));
    const int eyesY = WindowRect(Track(TRACK_EYES)).top + 8;
    qvheadless::Click(qvheadless::Button::Left, 120 + 300, eyesY);
    EXPECT_EQ(Track(TRACK_EYES)->m_arrItems[0].nState, ITEM_SHOWN);
}

TEST_F(MotionClipSpanTest, SpansShowAsBandsOnTheOtherRows) {
    const int y = WindowRect(Track(TRACK_SHOULDER)).top + 3;
    const COLORREF inside = qvheadless::Pixel(120 + 300, y);
    const COLORREF outside = qvheadless::Pixel(120 + 420, y); // same background column
    auto blend = [](int s, int d, int a) { return (s * a + d * (255 - a) + 127) / 255; };
    const COLORREF clipColor = RGB(59, 89, 162);
    EXPECT_EQ(inside, RGB(blend(GetRValue(clipColor), GetRValue(outside), 128),
                          blend(GetGValue(clipColor), GetGValue(outside), 128),
                          blend(GetBValue(clipColor), GetBValue(outside), 128)));
}
