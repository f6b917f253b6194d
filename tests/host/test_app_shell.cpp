// The windowed host on the headless backend: shortcuts past the rows, the status line, the
// header column's menu and playback on the frame clock.

#include "ShellFixture.h"
#include "tests/platform/temp_folder.h"

#include <filesystem>

TEST_F(ShellTest, TheHostsShortcutsReachItPastTheRowWithTheFocus) {
    FocusRow(TRACK_HEAD);
    qvheadless::KeyPress(VK_ADD);
    EXPECT_TRUE(Frame().CanDoUnZoom());
    qvheadless::KeyPress('0');
    EXPECT_FALSE(Frame().CanDoUnZoom());
    qvheadless::KeyPress(VK_OEM_PLUS);
    EXPECT_TRUE(Frame().CanDoUnZoom());
    qvheadless::KeyPress(VK_OEM_MINUS);
    qvheadless::KeyPress(VK_SUBTRACT);
    EXPECT_FALSE(Frame().CanDoUnZoom());

    qvheadless::KeyPress(VK_END);
    int start = 0, end = 0;
    ASSERT_TRUE(Frame().GetOSSelection(start, end));
    EXPECT_EQ(start, (int)DurationMs(app.Clip()));
    qvheadless::KeyPress(VK_HOME);
    ASSERT_TRUE(Frame().GetOSSelection(start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);

    // The row's own keys still reach it: Delete of its selected key, then the host's undo.
    const size_t keys = HeadKeys();
    Frame().OnSelectTrackItems(TRACK_HEAD, 1, 1);
    FocusRow(TRACK_HEAD);
    qvheadless::KeyPress(VK_DELETE);
    EXPECT_EQ(HeadKeys(), keys - 1);
    EXPECT_EQ(window.StatusText().find("No selection"), 0u) << window.StatusText();
    qvheadless::KeyPress('Z', MK_CONTROL);
    EXPECT_EQ(HeadKeys(), keys);
    qvheadless::KeyPress('Y', MK_CONTROL);
    EXPECT_EQ(HeadKeys(), keys - 1);
    qvheadless::KeyPress('Z', MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(HeadKeys(), keys - 1);

    qvheadless::KeyPress(VK_F1);
    ASSERT_EQ(qvheadless::MessageBoxes().size(), 1u);
    EXPECT_NE(qvheadless::MessageBoxes()[0].text.Utf8().find("Space"), std::string::npos);
}

TEST_F(ShellTest, TitleAndStatusFollowEditsSelectionsAndSaves) {
    TempFolder dir;
    CString title;
    window.GetWindowText(title);
    EXPECT_EQ(title.Utf8(), "Default project - qvtimeline");

    Frame().SetOSSelection(500, 1500);
    FocusRow(TRACK_WAVE);
    qvheadless::KeyPress('Z'); // zoom to the selection, a key of the host
    EXPECT_EQ(window.StatusText().find("Selection 0.500 s to 1.500 s (1.000 s)"), 0u)
        << window.StatusText();
    qvheadless::KeyPress(VK_DELETE);
    window.GetWindowText(title);
    EXPECT_EQ(title.Utf8(), "*Default project - qvtimeline");

    // No file to save to: Ctrl+S asks for one; cancelled, nothing is lost.
    qvheadless::KeyPress('S', MK_CONTROL);
    ASSERT_EQ(qvheadless::FilePrompts().size(), 1u);
    EXPECT_TRUE(qvheadless::FilePrompts()[0].forSaving);
    EXPECT_TRUE(qvheadless::MessageBoxes().empty());
    EXPECT_TRUE(app.Controller().IsModified());

    app.SetSaveTarget(dir.Os("edited.json"));
    qvheadless::KeyPress('S', MK_CONTROL);
    EXPECT_TRUE(std::filesystem::exists(dir.Os("edited.json")));
    window.GetWindowText(title);
    EXPECT_EQ(title.Utf8(), "edited.json - qvtimeline");
    EXPECT_NE(window.StatusText().find("Saved edited.json"), std::string::npos);
}

TEST_F(ShellTest, TheHeaderMenuShowsAndHidesRowsAndZooms) {
    CRect before;
    Row(TRACK_EYES).GetWindowRect(&before);
    CRect head;
    Row(TRACK_HEAD).GetWindowRect(&head);
    qvheadless::ChooseNextMenu(TRACKID_HEAD);
    qvheadless::Click(qvheadless::Button::Right, 60, (head.top + head.bottom) / 2);
    const std::vector<qvheadless::MenuEntry> menu = qvheadless::LastMenu();
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu[5].label.Utf8(), "Head");
    EXPECT_TRUE(menu[5].checked);
    EXPECT_FALSE(Row(TRACK_HEAD).m_bVisible);
    CRect after;
    Row(TRACK_EYES).GetWindowRect(&after);
    // The wave row takes the room: the rows under it keep to the bottom.
    EXPECT_EQ(after.bottom, before.bottom);

    qvheadless::ChooseNextMenu(TRACKID_HEAD);
    qvheadless::Click(qvheadless::Button::Right, 60, 100);
    EXPECT_FALSE(qvheadless::LastMenu()[5].checked);
    EXPECT_TRUE(Row(TRACK_HEAD).m_bVisible);

    // Zoom in is the first entry after the row list, the separator and Stretch.
    const UINT zoomIn = menu[13].id;
    EXPECT_EQ(menu[13].label.Utf8(), "Zoom in (+)");
    qvheadless::ChooseNextMenu(zoomIn);
    qvheadless::Click(qvheadless::Button::Right, 60, 100);
    EXPECT_TRUE(Frame().CanDoUnZoom());
}

TEST_F(ShellTest, SpacePlaysFromTheCaretOnTheClockAndStopsAgain) {
    Frame().SetOSSelection(1000, 1000);
    FocusRow(TRACK_WAVE);
    qvheadless::KeyPress(VK_SPACE);
    ASSERT_TRUE(window.Playing());
    qvheadless::Advance(300);
    DWORD pos = 0;
    Frame().GetPlayPosition(pos);
    EXPECT_EQ(pos, 1300u * app.Clip().Format().nSamplesPerSec / 1000);
    EXPECT_TRUE(Row(TRACK_HEAD).m_bPlaying);
    EXPECT_EQ(window.StatusText(), "Playing 1.3 s    Space stops");

    qvheadless::KeyPress(VK_SPACE);
    EXPECT_FALSE(window.Playing());
    EXPECT_FALSE(Row(TRACK_HEAD).m_bPlaying);
    Frame().GetPlayPosition(pos);
    EXPECT_EQ(pos, QV_NO_SAMPLE);

    // To the end, where it stops by itself; from the end it starts over.
    qvheadless::KeyPress(VK_END);
    qvheadless::KeyPress(VK_SPACE);
    ASSERT_TRUE(window.Playing());
    qvheadless::Advance(DurationMs(app.Clip()) + 100);
    EXPECT_FALSE(window.Playing());
    EXPECT_FALSE(Row(TRACK_WAVE).m_bPlaying);
}
