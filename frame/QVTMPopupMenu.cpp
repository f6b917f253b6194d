/*
 * Builds a context menu whose entries live in an items menu hanging under a container, keeps a
 * count of entries, and shows the menu modally, returning the chosen command.
 */
#include "QVTMPopupMenu.h"

CQVTMPopupMenu::CQVTMPopupMenu() {
    m_ItemsMenu.CreateMenu();
    m_ContainerMenu.CreatePopupMenu();
    // The container takes the items menu as its popup, so destroying the container also frees it.
    m_ContainerMenu.AppendMenu(MF_POPUP, (UINT_PTR)m_ItemsMenu.GetSafeHmenu(), L"QVTMPopupMenu");
}

CQVTMPopupMenu::~CQVTMPopupMenu() {
    // The items menu belongs to the container and goes with it.
    m_ItemsMenu.Detach();
    m_ContainerMenu.DestroyMenu();
}

int CQVTMPopupMenu::AddSubMenu(UINT nID, const wchar_t* pszText) {
    const BOOL added = m_ItemsMenu.AppendMenu(MF_STRING, nID, pszText);
    // Applied even when the append failed. The pictures stay null until SetItemBitmap is called.
    m_ItemsMenu.SetMenuItemBitmaps(nID, MF_BYCOMMAND, m_pUncheckedBitmap, m_pCheckedBitmap);
    if (added)
        ++m_nCount;
    return added;
}

int CQVTMPopupMenu::AddSeparater() {
    // Separators use -1 as their ID, so RemoveSubMenu cannot remove them by ID.
    const BOOL added = m_ItemsMenu.AppendMenu(MF_SEPARATOR, (UINT_PTR)-1, L"");
    if (added)
        ++m_nCount;
    return added;
}

int CQVTMPopupMenu::RemoveSubMenu(UINT nID) {
    const BOOL removed = m_ItemsMenu.DeleteMenu(nID, MF_BYCOMMAND);
    // The count only drops when an entry was actually deleted.
    if (removed)
        --m_nCount;
    return removed;
}

void CQVTMPopupMenu::RemoveAll() {
    // Deletes from the last position down, so the positions not yet deleted stay valid.
    for (int pos = m_nCount - 1; pos >= 0; --pos)
        m_ItemsMenu.DeleteMenu((UINT)pos, MF_BYPOSITION);
    m_nCount = 0;
}

UINT CQVTMPopupMenu::SetItemCheck(UINT nID, BOOL bCheck) {
    return m_ItemsMenu.CheckMenuItem(nID, MF_BYCOMMAND | (bCheck ? MF_CHECKED : MF_UNCHECKED));
}

UINT CQVTMPopupMenu::GetItemCheck(UINT nID) {
    return m_ItemsMenu.GetMenuState(nID, MF_BYCOMMAND);
}

UINT CQVTMPopupMenu::SetItemEnable(UINT nID, BOOL bEnable) {
    return m_ItemsMenu.EnableMenuItem(nID, MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED));
}

void CQVTMPopupMenu::SetItemBitmap(CBitmap* pUnchecked, CBitmap* pChecked) {
    m_pUncheckedBitmap = pUnchecked;
    m_pCheckedBitmap = pChecked;
}

int CQVTMPopupMenu::ShowMenu(int x, int y, CWnd* pOwner) {
    // An empty menu is not shown and returns -1.
    if (m_nCount == 0)
        return -1;
    // TPM_RETURNCMD returns the chosen ID instead of posting a command, and TPM_NONOTIFY stops
    // notifications to pOwner.
    return m_ItemsMenu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON |
                                          TPM_NONOTIFY | TPM_RETURNCMD,
                                      x, y, pOwner);
}

int CQVTMPopupMenu::GetSubMenuCount() {
    return m_nCount;
}
