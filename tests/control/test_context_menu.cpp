/*
 * Tests the editing control's context menus: which entries each row kind shows and enables, how a
 * chosen entry becomes host events, and when no menu opens. It also covers CQVTMPopupMenu's own
 * bookkeeping, and the last test runs the same flow through the scene runner's script. qvheadless
 * records each menu opened and returns a choice queued beforehand with ChooseNextMenu.
 */
#include "EditingFixture.h"

#include "frame/QVTMPopupMenu.h"
#include "host/scene/SceneRunner.h"

#include <sstream>

namespace {

using Event = EventLog::Event;

// The entries as the scene runner prints them: "Cut:1 Copy:0 | Property:1".
std::string MenuText(const std::vector<qvheadless::MenuEntry>& entries) {
    // Separators print as "|" and other entries as label:1 or label:0 for enabled, all joined by
    // single spaces.
    std::string text;
    for (const auto& e : entries) {
        if (!text.empty())
            text += ' ';
        text += e.separator ? "|" : e.label.Utf8() + ':' + (e.enabled ? '1' : '0');
    }
    return text;
}

constexpr int VISEME_Y = 37;

TEST_F(EditingTest, RightClickOnARangeShowsTheRowsMenu) {
    // With nothing in the range, nothing can be cut, copied, pasted or deleted; only Property is
    // enabled.
    SelectRange(TRACK_VISEME, 1000, 3000);
    qvheadless::Click(qvheadless::Button::Right, 500, VISEME_Y);
    ASSERT_EQ(qvheadless::MenuOpenCount(), 1);
    EXPECT_EQ(MenuText(qvheadless::LastMenu()), "Cut:0 Copy:0 Paste:0 Delete:0 | Property:1");

    // Once a key inside the range has been copied, the same range enables all four clipboard
    // entries.
    AddKeys(TRACK_VISEME, KeyList::Viseme, {2000});
    frame->OnSelectTrackItems(TRACK_VISEME, 0, 0);
    frame->CopyTrack(TRACK_VISEME, FALSE);
    SelectRange(TRACK_VISEME, 1000, 3000);
    qvheadless::Click(qvheadless::Button::Right, 500, VISEME_Y);
    EXPECT_EQ(MenuText(qvheadless::LastMenu()), "Cut:1 Copy:1 Paste:1 Delete:1 | Property:1");
}

TEST_F(EditingTest, EachRowKindHasItsLayout) {
    struct Case {
        int track;
        const char* entries;
    };
    const Case cases[] = {
        {TRACK_WAVE, "Cut | Property"},
        {TRACK_COMIC, "Cut | Property"},
        {TRACK_EXPRESSION, "Cut | Profile Edit | Property"},
        {TRACK_CAMERA, "Cut | Profile Edit"},
        {TRACK_MOTION_CLIP, "Cut | Group Ungroup Add Clip Apply Clip | Property"},
    };
    for (const Case& c : cases) {
        // A caret at 2000 ms makes the row active, so it gets a menu.
        SelectRange(c.track, 2000, 2000);
        frame->EditMenu(CPoint(300, 100));
        std::string labels;
        for (const auto& e : qvheadless::LastMenu()) {
            // The four clipboard entries always lead.
            if (e.label == L"Copy" || e.label == L"Paste" || e.label == L"Delete")
                continue;
            labels += labels.empty() ? "" : " ";
            labels += e.separator ? "|" : e.label.Utf8();
        }
        EXPECT_EQ(labels, c.entries) << c.track;
    }
}

TEST_F(EditingTest, ClipRowMenuFollowsTheSelectionAndTheHost) {
    AddKeys(TRACK_MOTION_CLIP, KeyList::Motion, {1000}, 500);
    struct Case {
        bool range, hostApplies;
        const char* section;
    };
    const Case cases[] = {
        {false, true, "Group:0 Ungroup:1 Add Clip:1 Apply Clip:0"},
        {true, false, "Group:1 Ungroup:1 Add Clip:1 Apply Clip:0"},
        {true, true, "Group:1 Ungroup:1 Add Clip:1 Apply Clip:1"},
    };
    for (const Case& c : cases) {
        // Each case starts from item 0 selected alone. Group needs a range, and Apply Clip needs
        // both a range and the host's CanApplyClip.
        frame->OnSelectTrackItems(TRACK_MOTION_CLIP, 0, 0);
        if (c.range)
            SelectRange(TRACK_MOTION_CLIP, 900, 2000);
        log.canApply = c.hostApplies;
        frame->EditMenu(CPoint(300, 60));
        EXPECT_NE(MenuText(qvheadless::LastMenu()).find(std::string("| ") + c.section + " |"),
                  std::string::npos)
            << MenuText(qvheadless::LastMenu());
    }
}

TEST_F(EditingTest, ChosenEntriesRunForTheActiveRow) {
    AddKeys(TRACK_EYES, KeyList::Eyes, {1000, 2000});
    frame->OnSelectTrackItems(TRACK_EYES, 0, 0);
    log.events.clear();
    // Choice 2 copies: the control resets the host clipboard, then raises the copy for the eyes
    // row.
    qvheadless::ChooseNextMenu(2);
    frame->EditMenu(CPoint(300, 170));
    EXPECT_EQ(log.events,
              (std::vector<Event>{{TMEV_CLIPBOARD_RESET, 0, 0, 0}, {TMEV_COPY, TRACK_EYES, 0, 0}}));

    log.events.clear();
    // Choice 10 raises the eyes profile event with -1.
    qvheadless::ChooseNextMenu(10);
    frame->EditMenu(CPoint(300, 170));
    EXPECT_EQ(log.events, (std::vector<Event>{{TMEV_PROFILE_EYES, -1, 0, 0}}));

    // A wave range makes every row active; the menu is the wave row's.
    SelectRange(TRACK_WAVE, 500, 2500);
    ASSERT_TRUE(Track(TRACK_EYES)->m_bActive);
    log.events.clear();
    qvheadless::ChooseNextMenu(2);
    frame->EditMenu(CPoint(300, 20));
    // Paste stays disabled on the wave row, even though the eyes row was copied.
    EXPECT_EQ(MenuText(qvheadless::LastMenu()), "Cut:1 Copy:1 Paste:0 Delete:1 | Property:1");
    EXPECT_EQ(log.events,
              (std::vector<Event>{{TMEV_CLIPBOARD_RESET, 0, 0, 0}, {TMEV_COPY, TRACK_WAVE, 0, 0}}));
}

TEST_F(EditingTest, NoActiveRowShowsNoMenu) {
    log.events.clear();
    // Nothing is selected after setup, so no row is active.
    frame->EditMenu(CPoint(300, 100));
    EXPECT_EQ(qvheadless::MenuOpenCount(), 0);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(EditingTest, RightClickOnTheHeaderColumnGoesToTheHost) {
    log.events.clear();
    // A click in the header column opens no menu. It is passed to the host as a context-menu event
    // with the click's coordinates, bracketed by interaction begin and done.
    qvheadless::Click(qvheadless::Button::Right, 40, 100);
    EXPECT_EQ(qvheadless::MenuOpenCount(), 0);
    EXPECT_EQ(log.events, (std::vector<Event>{{TMEV_INTERACTION_BEGIN, 0, 0, 0},
                                              {TMEV_CONTEXT_MENU, 40, 100, 0},
                                              {TMEV_CONTEXT_MENU_DONE, 0, 0, 0}}));
}

TEST_F(ControlTest, PopupMenuKeepsItsCountWithItsEntries) {
    CQVTMPopupMenu menu;
    // An empty menu returns -1 and opens nothing.
    EXPECT_EQ(menu.ShowMenu(10, 10, host), -1);
    EXPECT_TRUE(menu.AddSubMenu(7, L"Seven"));
    EXPECT_TRUE(menu.AddSeparater());
    EXPECT_TRUE(menu.AddSubMenu(8, L"Eight"));
    EXPECT_EQ(menu.GetSubMenuCount(), 3);

    // SetItemCheck and SetItemEnable return the previous state. An unknown id gives MENU_NO_ITEM
    // or false and leaves the count unchanged.
    EXPECT_EQ(menu.SetItemCheck(7, TRUE), MF_UNCHECKED);
    EXPECT_TRUE(menu.GetItemCheck(7) & MF_CHECKED);
    EXPECT_EQ(menu.SetItemEnable(8, FALSE), MF_ENABLED);
    EXPECT_EQ(menu.GetItemCheck(99), MENU_NO_ITEM);
    EXPECT_FALSE(menu.RemoveSubMenu(99));
    EXPECT_EQ(menu.GetSubMenuCount(), 3);

    qvheadless::ChooseNextMenu(7);
    EXPECT_EQ(menu.ShowMenu(10, 10, host), 7);
    EXPECT_EQ(MenuText(qvheadless::LastMenu()), "Seven:1 | Eight:0");
    qvheadless::ChooseNextMenu(8);
    // Choosing the disabled entry 8 yields 0.
    EXPECT_EQ(menu.ShowMenu(10, 10, host), 0);

    menu.RemoveAll();
    EXPECT_EQ(menu.GetSubMenuCount(), 0);
    const int opened = qvheadless::MenuOpenCount();
    // After RemoveAll the menu again returns -1 without opening.
    EXPECT_EQ(menu.ShowMenu(10, 10, host), -1);
    EXPECT_EQ(qvheadless::MenuOpenCount(), opened);
    EXPECT_TRUE(menu.AddSubMenu(9, L"Nine"));
    EXPECT_EQ(menu.GetSubMenuCount(), 1);
    EXPECT_TRUE(menu.RemoveSubMenu(9));
    EXPECT_EQ(menu.GetSubMenuCount(), 0);
}

TEST(SceneMenu, PrintsTheMenuAndRunsTheChoice) {
    // The script binds 5 s of audio, selects samples 44100..88200, queues choice 9 and
    // right-clicks. The printed event carries that range's two sample bounds.
    std::istringstream script("audio 44100 16 1 5000\n"
                              "register\n"
                              "bind\n"
                              "call OnSelectStart 6 44100 1\n"
                              "call OnSelectEnd 6 88200 1\n"
                              "menu choose 9\n"
                              "mouse click right 300 37\n"
                              "menu bogus\n");
    std::ostringstream out;
    // The unknown menu command on the last script line is reported as an error, and the run
    // returns 1.
    EXPECT_EQ(RunScene(script, out), 1);
    EXPECT_NE(out.str().find("menu Cut:0 Copy:0 Paste:0 Delete:0 | Property:1\n"
                             "event 149 44100 88200 0\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("error 8 "), std::string::npos) << out.str();
}

} // namespace
