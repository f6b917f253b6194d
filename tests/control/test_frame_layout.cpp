/*
 * Checks how the frame stacks its rows under the 9-pixel scroll strip. It covers where each row
 * sits by default, how a minimum height is made up by growing the wave row, how the level band and
 * hidden rows change the stack, and how a resize rescales the strip's thumb while row heights
 * stay.
 */
#include "ControlFixture.h"

#include "tracks/QVTMOSExpression.h"

namespace {
// Track index at each display position, top to bottom, with its height.
constexpr int ORDER[10][2] = {{0, 19}, {6, 19}, {8, 28}, {9, 17}, {1, 59},
                              {3, 17}, {4, 17}, {5, 17}, {2, 19}, {7, 19}};
} // namespace

// Default stack: the 9-pixel strip plus 19+19+28+17+59+17+17+17+19+19 = 231 gives the frame's 240.
// Every row spans x 120 to 1000, and only track 7, last in the order, carries the lowest-row flag.
TEST_F(ControlTest, RowsStackWithoutGapsUnderTheScrollStrip) {
    EXPECT_EQ(WindowRect(frame.get()).Height(), 240);
    EXPECT_EQ(WindowRect(Bar()), CRect(120, 0, 1000, 9));
    int y = 9;
    for (const auto& [track, height] : ORDER) {
        EXPECT_EQ(WindowRect(Track(track)), CRect(120, y, 1000, y + height)) << "track " << track;
        EXPECT_EQ(Track(track)->m_bLastVisible, track == 7) << "track " << track;
        y += height;
    }
    EXPECT_EQ(y, 240);
}

TEST_F(ControlTest, MinimumHeightGoesToTheWaveRow) {
    struct Case {
        int minHeight;
        bool motionVisible;
        int waveHeight;
        int frameHeight;
    };
    // Hiding the 28-pixel row drops the natural height from 240 to 212, so a 240 minimum gives the
    // wave row 19 + 28 = 47. With the row shown, a 400 minimum adds 160 for 19 + 160 = 179. A 0
    // minimum leaves the frame at its natural height.
    const Case cases[] = {
        {240, false, 47, 240},
        {0, false, 19, 212},
        {400, true, 179, 400},
        {240, true, 19, 240},
    };
    for (const Case& c : cases) {
        frame->SetTrackVisible(TRACKID_MOTION_CLIP, c.motionVisible);
        frame->SetMinWndHeight(c.minHeight);
        frame->UpdateTrack();
        SCOPED_TRACE(c.minHeight);
        EXPECT_EQ(WindowRect(Track(TRACK_WAVE)).Height(), c.waveHeight);
        EXPECT_EQ(WindowRect(frame.get()).Height(), c.frameHeight);
        EXPECT_EQ(Track(TRACK_MOTION_CLIP)->IsWindowVisible(), (BOOL)c.motionVisible);
        // The rows below still touch the wave row.
        EXPECT_EQ(WindowRect(Track(TRACK_VISEME)).top, 9 + c.waveHeight);
    }
}

TEST_F(ControlTest, LevelBandChangesTheExpressionHeight) {
    frame->SetTrackVisible(TRACKID_EXPRESSION_LEVELS, FALSE);
    frame->UpdateTrack();
    // The expression row is 59 with the level band and 27 without, so the band is 32 pixels, and
    // the head row still starts where the expression row ends.
    EXPECT_EQ(WindowRect(Track(TRACK_EXPRESSION)).Height(), 27);
    EXPECT_EQ(WindowRect(Track(TRACK_HEAD)).top, WindowRect(Track(TRACK_EXPRESSION)).bottom);
    frame->SetTrackVisible(TRACKID_EXPRESSION_LEVELS, TRUE);
    frame->UpdateTrack();
    EXPECT_EQ(WindowRect(Track(TRACK_EXPRESSION)).Height(), 59);
}

TEST_F(ControlTest, OnlyTheLowestVisibleRowCarriesTheBorder) {
    // Ids 1 to 10 hide every row but the wave row, so with no minimum the frame is the strip plus
    // one 19-pixel row.
    for (int id = 1; id <= 10; ++id)
        frame->SetTrackVisible(id, FALSE);
    frame->SetMinWndHeight(0);
    frame->UpdateTrack();
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ(Track(t)->m_bLastVisible, t == TRACK_WAVE) << t;
    EXPECT_EQ(WindowRect(frame.get()).Height(), 9 + 19);

    frame->SetTrackVisible(TRACKID_SHOULDER, TRUE);
    frame->UpdateTrack();
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ(Track(t)->m_bLastVisible, t == TRACK_SHOULDER) << t;
}

TEST_F(ControlTest, ResizeScalesTheThumbAndKeepsHeights) {
    BindAudio(60000);
    frame->ZoomIn();
    const int x = Bar()->m_nThumbX, w = Bar()->m_nThumbWidth;
    const DWORD pos = Bar()->m_dwPos, page = Bar()->m_dwPage;
    // The frame keeps its 240 height, and rc is left as is although it asks for 300. Row width
    // goes from 1000-120 = 880 to 560-120 = 440, so the thumb's offset and width are scaled by
    // 440/880 and truncated, while position and page in samples stay.
    CRect rc(0, 0, 560, 300);
    frame->OnResize(rc);
    EXPECT_EQ(rc, CRect(0, 0, 560, 300));
    EXPECT_EQ(WindowRect(Bar()), CRect(120, 0, 560, 9));
    EXPECT_EQ(Bar()->m_nThumbX, (int)((double)x / 880 * 440));
    EXPECT_EQ(Bar()->m_nThumbWidth, (int)((double)w / 880 * 440));
    EXPECT_EQ(Bar()->m_dwPos, pos);
    EXPECT_EQ(Bar()->m_dwPage, page);
    for (const auto& [track, height] : ORDER)
        EXPECT_EQ(WindowRect(Track(track)).Size(), CSize(440, height)) << track;
    EXPECT_EQ(WindowRect(frame.get()).Size(), CSize(560, 240));
}
