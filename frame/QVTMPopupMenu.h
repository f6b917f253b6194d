#pragma once

// A popup menu for the timeline's context menu and for the host's own menus: entries are
// appended to an items menu that hangs as the only submenu of a container, and shown modally.

#include "qvplatform/export.h"
#include "qvplatform/gdi.h"
#include "qvplatform/menu.h"
#include "qvplatform/wnd.h"

class QV_EXPORT CQVTMPopupMenu {
public:
    CQVTMPopupMenu();
    CQVTMPopupMenu(const CQVTMPopupMenu&) = delete;
    CQVTMPopupMenu& operator=(const CQVTMPopupMenu&) = delete;
    virtual ~CQVTMPopupMenu();

    // Each returns what the menu call returned; the count follows the entries that exist.
    int AddSubMenu(UINT nID, const wchar_t* pszText);
    int AddSeparater();
    int RemoveSubMenu(UINT nID);
    void RemoveAll();
    // The previous check state; MENU_NO_ITEM without such an entry.
    UINT SetItemCheck(UINT nID, BOOL bCheck);
    // The entry's state flags; MENU_NO_ITEM without such an entry.
    UINT GetItemCheck(UINT nID);
    // The previous enabled state; MENU_NO_ITEM without such an entry.
    UINT SetItemEnable(UINT nID, BOOL bEnable);
    // Check-mark pictures for entries appended from now on; not owned.
    void SetItemBitmap(CBitmap* pUnchecked, CBitmap* pChecked);
    // The command chosen, 0 when dismissed, -1 for a menu without entries.
    int ShowMenu(int x, int y, CWnd* pOwner);
    int GetSubMenuCount();

private:
    int m_nCount = 0;
    CMenu m_ContainerMenu;
    CMenu m_ItemsMenu;
    CBitmap* m_pCheckedBitmap = nullptr;
    CBitmap* m_pUncheckedBitmap = nullptr;
};
