#pragma once

// Menus and the modal popup menu.

#include "cstring.h"
#include "gdi.h"
#include "types.h"

class CWnd;

// Entry flags. MF_STRING, MF_ENABLED, MF_UNCHECKED and MF_BYCOMMAND are the zero defaults.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// TrackPopupMenu flags. Alignment and button flags are accepted; the backend places the menu.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Answer of the state queries for an entry that does not exist.
constexpr UINT MENU_NO_ITEM = 0xFFFFFFFF;

// A menu handle names a menu owned by the layer; every operation on a destroyed or unknown
// handle fails harmlessly. Destroying a menu destroys its submenus.
class QVP_API CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    // Destroys the attached menu.
    virtual ~CMenu();

    HMENU m_hMenu = nullptr;

    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // A wrapper owned by the layer, valid until the menu is destroyed; NULL for a dead handle.
    static CMenu* FromHandle(HMENU h);
    BOOL Attach(HMENU h);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();

    // With MF_POPUP, id is the submenu's handle; the submenu then belongs to this menu. A menu
    // cannot contain itself.
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCWSTR text = nullptr);
    // Inserts before the entry at pos (MF_BYPOSITION; past the end appends) or before the entry
    // with command pos, in whichever submenu holds it (FALSE when none does).
    BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCWSTR text = nullptr);
    // Removes the entry and destroys its submenu.
    BOOL DeleteMenu(UINT pos, UINT flags);
    // Removes the entry; its submenu lives on.
    BOOL RemoveMenu(UINT pos, UINT flags);
    // Previous check state (MF_CHECKED or MF_UNCHECKED), MENU_NO_ITEM when there is no entry.
    UINT CheckMenuItem(UINT pos, UINT flags);
    // Previous MF_GRAYED / MF_DISABLED bits, MENU_NO_ITEM when there is no entry.
    UINT EnableMenuItem(UINT pos, UINT flags);
    // The entry's flags, MENU_NO_ITEM when there is no entry.
    UINT GetMenuState(UINT pos, UINT flags) const;
    // -1 for a dead menu.
    int GetMenuItemCount() const;
    // Command id at a position; MENU_NO_ITEM for a submenu entry or no entry.
    UINT GetMenuItemID(int pos) const;
    // Copies at most max - 1 characters and a NUL; returns the characters copied.
    int GetMenuString(UINT pos, LPWSTR text, int max, UINT flags) const;
    int GetMenuString(UINT pos, CString& text, UINT flags) const;
    BOOL SetMenuItemBitmaps(UINT pos, UINT flags, const CBitmap* unchecked, const CBitmap* checked);
    CMenu* GetSubMenu(int pos) const;

    // Runs the menu modally at a screen point; timers and paints keep running meanwhile. With
    // TPM_RETURNCMD returns the command chosen, 0 when dismissed; otherwise the choice goes to
    // the owner's OnCommand and the result says whether one was made. Only an enabled command
    // of the menu can be chosen. FALSE without a live owner or while another popup is open.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
};
