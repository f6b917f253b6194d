// Menus: entries and their states, submenus, and the modal popup.

#include "qvplatform/menu.h"
#include "wnd_test_support.h"

using namespace qvheadless;

namespace {

// Joins entries with spaces, writing a separator as "|" and any other entry as its label, a colon
// and 1 for enabled or 0 for greyed.
std::string Describe(const std::vector<MenuEntry>& entries) {
    std::string s;
    for (const MenuEntry& e : entries) {
        if (!s.empty())
            s += " ";
        s += e.separator ? std::string("|")
                         : CString(e.label).Utf8() + ":" + (e.enabled ? "1" : "0");
    }
    return s;
}

} // namespace

TEST(Menu, EntriesKeepTheirStatesAndMissingOnesAnswerNoItem) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 1, L"Cut"));
    EXPECT_TRUE(menu.AppendMenu(MF_STRING | MF_GRAYED, 2, L"Copy"));
    EXPECT_TRUE(menu.AppendMenu(MF_SEPARATOR, 0xFFFFFFFF, L""));
    // Position 1 puts Paste after Cut, position 99 appends Last, and inserting before command 4
    // puts "Before last" ahead of it, giving Cut, Paste, Copy, separator, Before last, Last.
    EXPECT_TRUE(menu.InsertMenu(1, MF_BYPOSITION | MF_STRING, 3, L"Paste"));
    EXPECT_TRUE(menu.InsertMenu(99, MF_BYPOSITION | MF_STRING, 4, L"Last"));
    EXPECT_TRUE(menu.InsertMenu(4, MF_BYCOMMAND | MF_STRING, 5, L"Before last"));
    // Inserting before a command that does not exist fails and adds nothing.
    EXPECT_FALSE(menu.InsertMenu(42, MF_BYCOMMAND | MF_STRING, 6, L"nowhere"));
    EXPECT_EQ(menu.GetMenuItemCount(), 6);
    EXPECT_EQ(menu.GetMenuItemID(1), 3u);
    EXPECT_EQ(menu.GetMenuItemID(9), MENU_NO_ITEM);

    // Enable and check return the state before the change, or MENU_NO_ITEM for an unknown command.
    EXPECT_EQ(menu.EnableMenuItem(2, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(menu.EnableMenuItem(1, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.EnableMenuItem(77, MF_BYCOMMAND | MF_GRAYED), MENU_NO_ITEM);
    EXPECT_EQ(menu.CheckMenuItem(3, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu.CheckMenuItem(3, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(menu.CheckMenuItem(77, MF_BYCOMMAND), MENU_NO_ITEM);
    EXPECT_EQ(menu.GetMenuState(1, MF_BYCOMMAND), MF_GRAYED);
    // Position 3 holds the separator.
    EXPECT_EQ(menu.GetMenuState(3, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(menu.GetMenuState(77, MF_BYCOMMAND), MENU_NO_ITEM);

    wchar_t buf[4];
    // A 4-character buffer takes three characters, while a null buffer returns the full length of
    // "Paste", 5.
    EXPECT_EQ(menu.GetMenuString(3, buf, 4, MF_BYCOMMAND), 3);
    EXPECT_STREQ(buf, L"Pas");
    EXPECT_EQ(menu.GetMenuString(3, nullptr, 0, MF_BYCOMMAND), 5);
    CString label;
    EXPECT_EQ(menu.GetMenuString(0, label, MF_BYPOSITION), 3);
    EXPECT_EQ(label, L"Cut");

    // Removing Paste by command and Cut by position leaves Copy, the separator, Before last and
    // Last.
    EXPECT_TRUE(menu.DeleteMenu(3, MF_BYCOMMAND));
    EXPECT_TRUE(menu.RemoveMenu(0, MF_BYPOSITION));
    EXPECT_FALSE(menu.DeleteMenu(3, MF_BYCOMMAND));
    EXPECT_FALSE(menu.SetMenuItemBitmaps(77, MF_BYCOMMAND, nullptr, nullptr));
    EXPECT_TRUE(menu.SetMenuItemBitmaps(2, MF_BYCOMMAND, nullptr, nullptr));
    EXPECT_EQ(menu.GetMenuItemCount(), 4);
}

TEST(Menu, SubmenusAreSearchedByCommandAndDestroyedWithTheirOwner) {
    CMenu container, items;
    ASSERT_TRUE(items.CreateMenu());
    ASSERT_TRUE(container.CreatePopupMenu());
    ASSERT_TRUE(items.AppendMenu(MF_STRING, 9, L"Property"));
    // A popup entry takes the submenu's handle in place of a command id, so its own id reads as
    // MENU_NO_ITEM.
    ASSERT_TRUE(container.AppendMenu(MF_POPUP, (UINT_PTR)items.m_hMenu, L"QVTMPopupMenu"));
    // Refused: a cycle back to the container, the container inside itself, a submenu added twice
    // and a handle that names no menu.
    EXPECT_FALSE(items.AppendMenu(MF_POPUP, (UINT_PTR)container.m_hMenu, L"loop"));
    EXPECT_FALSE(container.AppendMenu(MF_POPUP, (UINT_PTR)container.m_hMenu, L"self"));
    EXPECT_FALSE(container.AppendMenu(MF_POPUP, (UINT_PTR)items.m_hMenu, L"twice"));
    EXPECT_FALSE(container.AppendMenu(MF_POPUP, 12345, L"no such menu"));
    EXPECT_EQ(container.GetMenuItemID(0), MENU_NO_ITEM);
    EXPECT_EQ(container.GetSubMenu(0)->m_hMenu, items.m_hMenu);
    EXPECT_EQ(container.GetSubMenu(1), nullptr);
    // Lookup by command reaches into the submenu, so command 9 is greyed through the container.
    EXPECT_EQ(container.EnableMenuItem(9, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(items.GetMenuState(9, MF_BYCOMMAND), MF_GRAYED);

    // Destroying the container destroys its submenu as well: the count reads -1, appends and a
    // second destroy fail, and the handle no longer maps to a menu.
    EXPECT_TRUE(container.DestroyMenu());
    EXPECT_EQ(items.GetMenuItemCount(), -1);
    EXPECT_FALSE(items.AppendMenu(MF_STRING, 1, L"dead"));
    EXPECT_FALSE(items.DestroyMenu());
    EXPECT_EQ(CMenu::FromHandle(items.m_hMenu), nullptr);
}

TEST_F(WndTest, PopupMenuShowsItsEntriesAndAnswersTheScriptedChoice) {
    Probe owner(log, "owner");
    ASSERT_TRUE(owner.CreateChild(host, CRect(0, 0, 50, 50)));
    Settle();
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 1, L"Cut");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 2, L"Copy");
    menu.AppendMenu(MF_SEPARATOR, 0xFFFFFFFF, nullptr);
    menu.AppendMenu(MF_STRING, 9, L"Property");
    const UINT flags = TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD;

    // With no scripted choice the popup is dismissed and returns 0, while the entries it showed
    // stay readable.
    EXPECT_EQ(menu.TrackPopupMenu(flags, 10, 10, &owner), 0); // dismissed by default
    EXPECT_EQ(Describe(LastMenu()), "Cut:1 Copy:0 | Property:1");
    ChooseNextMenu(9);
    EXPECT_EQ(menu.TrackPopupMenu(flags, 10, 10, &owner), 9);
    // A greyed entry or an id not in the menu counts as a dismissal.
    ChooseNextMenu(2); // grey
    EXPECT_EQ(menu.TrackPopupMenu(flags, 10, 10, &owner), 0);
    ChooseNextMenu(77); // not in the menu
    EXPECT_EQ(menu.TrackPopupMenu(flags, 10, 10, &owner), 0);
    ChooseNextMenu(1);
    // Without TPM_RETURNCMD the choice is sent to the owner as command 1, which the log shows, and
    // the call only reports success.
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &owner));
    EXPECT_EQ(MenuOpenCount(), 5);
    // A null owner fails before any popup opens, so the open count stays at 5.
    EXPECT_FALSE(menu.TrackPopupMenu(flags, 10, 10, nullptr));
    EXPECT_EQ(MenuOpenCount(), 5);
    EXPECT_EQ(log, (Log{"owner command 1"}));
}

TEST_F(WndTest, TimersAndPaintsRunWhileAPopupMenuIsOpen) {
    Probe owner(log, "owner");
    ASSERT_TRUE(owner.CreateChild(host, CRect(0, 0, 50, 50)));
    Settle();
    owner.SetTimer(200, 100, nullptr);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 1, L"Cut");
    OnMenuOpen([&](const std::vector<MenuEntry>& entries) {
        ASSERT_EQ(entries.size(), 1u);
        // While the popup is open, 250 ms of time runs the 100 ms timer twice and delivers the
        // pending paint.
        Advance(250);
        owner.Invalidate(FALSE);
        ProcessPending();
        // A second popup cannot open while one is up; the scripted choice then answers the outer
        // popup.
        EXPECT_FALSE(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner)); // one popup at a time
        ChooseNextMenu(1);
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 1);
    EXPECT_EQ(log, (Log{"owner timer 200 @100", "owner timer 200 @200", "owner paint"}));
}

TEST_F(WndTest, MessageBoxesAreRecordedAndAnsweredWithTheFirstButton) {
    std::vector<std::string> seen;
    OnMessageBox([&](const MessageBoxRecord& r) { seen.push_back(r.text.Utf8()); });
    EXPECT_EQ(AfxMessageBox(L"Ole Register Drop Target Failed", MB_OK), IDOK);
    // With no scripted answer each box gets its first button: IDOK for MB_OK and IDYES for
    // MB_YESNO.
    EXPECT_EQ(host->MessageBox(L"Sure?", L"Title", MB_YESNO | MB_ICONQUESTION), IDYES);
    // A null text is recorded as an empty string, and a box with no caption records an empty
    // caption.
    EXPECT_EQ(AfxMessageBox(nullptr), IDOK);
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, L"Ole Register Drop Target Failed");
    EXPECT_TRUE(boxes[0].caption.IsEmpty());
    EXPECT_EQ(boxes[1].caption, L"Title");
    EXPECT_EQ(boxes[1].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(seen, (std::vector<std::string>{"Ole Register Drop Target Failed", "Sure?", ""}));
}

TEST_F(WndTest, MessageBoxesTakeScriptedAnswersInOrderWhenTheyAreButtonsOfTheBox) {
    AnswerNextMessageBox(IDNO);
    AnswerNextMessageBox(IDCANCEL);
    // IDNO is not a button of an OK box, so that box gets IDOK; the answer is used up anyway, and
    // the next box falls back to IDYES.
    AnswerNextMessageBox(IDNO); // not a button of an OK box
    EXPECT_EQ(host->MessageBox(L"Save?", nullptr, MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(host->MessageBox(L"Save?", nullptr, MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(host->MessageBox(L"Done", nullptr, MB_OK), IDOK);
    EXPECT_EQ(host->MessageBox(L"Save?", nullptr, MB_YESNOCANCEL), IDYES);
    AnswerNextMessageBox(IDNO);
    // Reset drops the queued answer, so the last box gets its first button.
    Reset();
    EXPECT_EQ(AfxMessageBox(L"Sure?", MB_YESNO), IDYES);
}
