#include "bench/control/TimelineScene.h"

#include "qvplatform/gdi.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The benchmark timeline at a size a test can hold: every row, keys and blocks on every
// row, 11 ms per pixel.
SceneSize SmallScene() {
    SceneSize size;
    size.width = 600;
    size.seconds = 5;
    size.keysPerRow = 60;
    size.expressionKeys = 30;
    size.visemes = 25;
    size.motionClips = 12;
    size.effectsPerComicRow = 12;
    return size;
}

// Compares the host surface with a committed picture; without one or on a difference, writes
// what it drew into the working folder for review.
void ExpectPicture(const char* name) {
    const std::string fixture = std::string(QV_SOURCE_DIR "/tests/control/fixtures/") + name;
    const auto actual = std::filesystem::current_path() / name;
    HBITMAP expected = qvLoadPng(CString::FromUtf8(fixture));
    if (!expected) {
        qvheadless::Snapshot(CString::FromUtf8(actual.string()));
        FAIL() << "no picture " << fixture << "; drawn: " << actual;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, expected);
    BITMAP bm = {};
    GetObject(expected, sizeof bm, &bm);
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < bm.bmHeight; ++y) {
        for (int x = 0; x < bm.bmWidth; ++x) {
            if (GetPixel(dc, x, y) != qvheadless::Pixel(x, y) && differ++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(expected);
    EXPECT_EQ(qvheadless::Pixel(bm.bmWidth, 0), CLR_INVALID) << "the surface is wider";
    EXPECT_EQ(qvheadless::Pixel(0, bm.bmHeight), CLR_INVALID) << "the surface is taller";
    if (differ) {
        qvheadless::Snapshot(CString::FromUtf8(actual.string()));
        ADD_FAILURE() << differ << " pixels differ, the first at (" << firstX << ", " << firstY
                      << "); drawn: " << actual;
    }
}

} // namespace

TEST(RenderFixture, TheBenchmarkTimelineDrawsAsBefore) {
    TimelineScene scene(SmallScene());
    qvheadless::ProcessPending();
    ExpectPicture("timeline.png");
}

// Selected keys and blocks, a caret row, the overlap band and the play line over a zoomed view.
TEST(RenderFixture, SelectionsOverlapAndPlayLineDrawAsBefore) {
    TimelineScene scene(SmallScene());
    CQVTMFrame& frame = *scene.frame;
    frame.ZoomSel(1000, 3000);
    frame.OnSelectTrackItems(TRACK_MOTION_CLIP, 4, 6);
    frame.OnSelectTrackItems(TRACK_CAMERA, 20, 30);
    frame.SetOverlapPosition(2500);
    frame.CopyGraph(1);
    frame.SetPlayPosition(2000);
    qvheadless::ProcessPending();
    ExpectPicture("timeline_selected.png");
}
