// Menus and TrackPopupMenu.

#include "qvplatform/menu.h"
#include "wnd_backend.h"
#include "wnd_core.h"

#include <algorithm>
#include <cwchar>
#include <map>

namespace {

// Only these bits are kept on an item; MF_BYPOSITION and any other bits passed to an insert are
// dropped.
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR;

// sub is set only for a popup item, whose id is then MENU_NO_ITEM; the bitmaps are stored but not
// carried into the view.
struct Item {
    UINT flags = 0;
    UINT id = 0;
    HMENU sub = nullptr;
    CString text;
    HBITMAP unchecked = nullptr;
    HBITMAP checked = nullptr;
};

struct Menu {
    std::vector<Item> items;
    HMENU owner = nullptr; // the menu holding this one as a submenu
    // Made by FromHandle and freed with the menu.
    std::unique_ptr<CMenu> wrapper;
};

struct Registry {
    std::map<HMENU, std::unique_ptr<Menu>> menus;
    // Handles are successive counter values from 1, so none is null and none is reused.
    uintptr_t next = 1;
    // Set while a popup runs, and any second TrackPopupMenu is refused meanwhile.
    bool trackOpen = false;
};

Registry& Menus() {
    // Never destroyed, so menu objects outliving static destruction still find it.
    static Registry* registry = new Registry;
    return *registry;
}

Menu* Find(HMENU h) {
    auto& menus = Menus().menus;
    auto it = h ? menus.find(h) : menus.end();
    return it == menus.end() ? nullptr : it->second.get();
}

HMENU NewMenu() {
    auto& r = Menus();
    HMENU h = reinterpret_cast<HMENU>(r.next++);
    r.menus.emplace(h, std::make_unique<Menu>());
    return h;
}

// The entry is erased before its submenus are destroyed, so a re-entrant call on the same handle
// finds nothing.
BOOL Destroy(HMENU h) {
    auto& menus = Menus().menus;
    auto it = menus.find(h);
    if (!h || it == menus.end())
        return FALSE;
    std::unique_ptr<Menu> menu = std::move(it->second);
    menus.erase(it);
    for (const Item& item : menu->items) {
        if (item.sub)
            Destroy(item.sub);
    }
    // The wrapper's handle is cleared so that its destructor, run when menu goes out of scope, has
    // nothing to destroy.
    if (menu->wrapper)
        menu->wrapper->m_hMenu = nullptr;
    return TRUE;
}

// item() indexes again on each call, so it holds only until that menu's items change.
struct Found {
    HMENU handle;
    Menu* menu;
    size_t index;
    Item& item() const { return menu->items[index]; }
};

// By position in this menu, or by command anywhere in it and its submenus, depth first.
std::optional<Found> FindItem(HMENU h, UINT pos, UINT flags) {
    Menu* m = Find(h);
    if (!m)
        return std::nullopt;
    if (flags & MF_BYPOSITION) {
        if (pos < m->items.size())
            return Found{h, m, pos};
        return std::nullopt;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& item = m->items[i];
        // By command, popup items are searched into but never match by their own id, and the first
        // match wins.
        if (item.flags & MF_POPUP) {
            if (auto found = FindItem(item.sub, pos, flags))
                return found;
        } else if (item.id == pos) {
            return Found{h, m, i};
        }
    }
    return std::nullopt;
}

// Walks owner links up from inner, and is true when outer is inner itself or one of its ancestors.
bool Contains(HMENU outer, HMENU inner) {
    for (HMENU h = inner; h; h = Find(h) ? Find(h)->owner : nullptr) {
        if (h == outer)
            return true;
    }
    return false;
}

BOOL InsertAt(HMENU self, size_t at, UINT flags, UINT_PTR id, LPCWSTR text) {
    Menu* m = Find(self);
    if (!m)
        return FALSE;
    Item item;
    item.flags = flags & kStateFlags;
    if (flags & MF_POPUP) {
        // For a popup the id carries the submenu handle. The submenu must be live, not already in
        // a menu, and neither self nor an ancestor of self, so the tree never gains a cycle or a
        // second parent.
        HMENU sub = reinterpret_cast<HMENU>(id);
        Menu* s = Find(sub);
        if (!s || s->owner || Contains(sub, self))
            return FALSE;
        s->owner = self;
        item.sub = sub;
        item.id = MENU_NO_ITEM;
    } else {
        item.id = (UINT)id;
    }
    if (!(flags & MF_SEPARATOR))
        item.text = text;
    // A position past the end appends.
    m->items.insert(m->items.begin() + (std::ptrdiff_t)std::min(at, m->items.size()), item);
    return TRUE;
}

BOOL Remove(HMENU h, UINT pos, UINT flags, bool destroySubmenu) {
    auto found = FindItem(h, pos, flags);
    if (!found)
        return FALSE;
    HMENU sub = found->item().sub;
    found->menu->items.erase(found->menu->items.begin() + (std::ptrdiff_t)found->index);
    // The submenu is released from its owner either way, and only DeleteMenu destroys it.
    if (Menu* s = Find(sub)) {
        s->owner = nullptr;
        if (destroySubmenu)
            Destroy(sub);
    }
    return TRUE;
}

// A deep copy, so the popup can run without reading the registry.
std::vector<QVMenuItemView> View(HMENU h) {
    std::vector<QVMenuItemView> view;
    Menu* m = Find(h);
    if (!m)
        return view;
    for (const Item& item : m->items) {
        QVMenuItemView v;
        v.label = item.text;
        v.id = item.id;
        v.separator = (item.flags & MF_SEPARATOR) != 0;
        v.enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
        v.checked = (item.flags & MF_CHECKED) != 0;
        if (item.flags & MF_POPUP)
            v.submenu = View(item.sub);
        view.push_back(std::move(v));
    }
    return view;
}

// A command counts only if it is an enabled non-separator leaf and every popup above it is enabled
// too.
bool IsEnabledCommand(const std::vector<QVMenuItemView>& view, UINT id) {
    for (const QVMenuItemView& v : view) {
        if (!v.separator && v.enabled && v.submenu.empty() && v.id == id)
            return true;
        if (v.enabled && IsEnabledCommand(v.submenu, id))
            return true;
    }
    return false;
}

} // namespace

CMenu::~CMenu() {
    Destroy(m_hMenu);
}

// One wrapper per menu, owned by that menu; the same pointer is returned until the menu is
// destroyed.
CMenu* CMenu::FromHandle(HMENU h) {
    Menu* m = Find(h);
    if (!m)
        return nullptr;
    if (!m->wrapper) {
        m->wrapper = std::make_unique<CMenu>();
        m->wrapper->m_hMenu = h;
    }
    return m->wrapper.get();
}

BOOL CMenu::Attach(HMENU h) {
    // A held handle that is no longer live does not block attaching.
    if (Find(m_hMenu) || !Find(h))
        return FALSE;
    m_hMenu = h;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() {
    if (Find(m_hMenu))
        return FALSE;
    m_hMenu = NewMenu();
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
    return CreateMenu();
}

BOOL CMenu::DestroyMenu() {
    // This object may be the layer's wrapper of the menu, which goes with it.
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return Destroy(h);
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCWSTR text) {
    Menu* m = Find(m_hMenu);
    return m ? InsertAt(m_hMenu, m->items.size(), flags, id, text) : FALSE;
}

BOOL CMenu::InsertMenu(UINT pos, UINT flags, UINT_PTR id, LPCWSTR text) {
    if (flags & MF_BYPOSITION)
        return InsertAt(m_hMenu, pos, flags, id, text);
    // By command, the new item goes before the found one, in whichever menu or submenu holds it.
    auto found = FindItem(m_hMenu, pos, MF_BYCOMMAND);
    if (!found)
        return FALSE;
    return InsertAt(found->handle, found->index, flags, id, text);
}

BOOL CMenu::DeleteMenu(UINT pos, UINT flags) {
    return Remove(m_hMenu, pos, flags, true);
}

BOOL CMenu::RemoveMenu(UINT pos, UINT flags) {
    return Remove(m_hMenu, pos, flags, false);
}

UINT CMenu::CheckMenuItem(UINT pos, UINT flags) {
    auto found = FindItem(m_hMenu, pos, flags);
    if (!found)
        return MENU_NO_ITEM;
    Item& item = found->item();
    // Only the checked bit changes; the call returns its previous value, or MENU_NO_ITEM when no
    // item matches.
    UINT previous = item.flags & MF_CHECKED;
    item.flags = (item.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT pos, UINT flags) {
    auto found = FindItem(m_hMenu, pos, flags);
    if (!found)
        return MENU_NO_ITEM;
    Item& item = found->item();
    constexpr UINT kEnable = MF_GRAYED | MF_DISABLED;
    // MF_GRAYED and MF_DISABLED are both taken as passed, replacing the previous pair, which is
    // returned.
    UINT previous = item.flags & kEnable;
    item.flags = (item.flags & ~kEnable) | (flags & kEnable);
    return previous;
}

UINT CMenu::GetMenuState(UINT pos, UINT flags) const {
    auto found = FindItem(m_hMenu, pos, flags);
    // The stored flags, with MF_POPUP and MF_SEPARATOR included.
    return found ? found->item().flags : MENU_NO_ITEM;
}

int CMenu::GetMenuItemCount() const {
    Menu* m = Find(m_hMenu);
    return m ? (int)m->items.size() : -1;
}

UINT CMenu::GetMenuItemID(int pos) const {
    auto found = pos >= 0 ? FindItem(m_hMenu, (UINT)pos, MF_BYPOSITION) : std::nullopt;
    if (!found || (found->item().flags & MF_POPUP))
        return MENU_NO_ITEM;
    return found->item().id;
}

int CMenu::GetMenuString(UINT pos, LPWSTR text, int max, UINT flags) const {
    auto found = FindItem(m_hMenu, pos, flags);
    if (!found)
        return 0;
    const CString& label = found->item().text;
    // A null buffer asks for the length only. Otherwise at most max - 1 characters are copied and
    // terminated, so "Open" with max 3 gives "Op" and returns 2.
    if (!text)
        return label.GetLength();
    if (max <= 0)
        return 0;
    int n = std::min(label.GetLength(), max - 1);
    std::wmemcpy(text, label.GetString(), (size_t)n);
    text[n] = L'\0';
    return n;
}

int CMenu::GetMenuString(UINT pos, CString& text, UINT flags) const {
    auto found = FindItem(m_hMenu, pos, flags);
    text = found ? found->item().text : CString();
    return text.GetLength();
}

BOOL CMenu::SetMenuItemBitmaps(UINT pos, UINT flags, const CBitmap* unchecked,
                               const CBitmap* checked) {
    auto found = FindItem(m_hMenu, pos, flags);
    if (!found)
        return FALSE;
    // Only the handles are stored.
    found->item().unchecked = unchecked ? (HBITMAP)unchecked->m_hObject : nullptr;
    found->item().checked = checked ? (HBITMAP)checked->m_hObject : nullptr;
    return TRUE;
}

CMenu* CMenu::GetSubMenu(int pos) const {
    auto found = pos >= 0 ? FindItem(m_hMenu, (UINT)pos, MF_BYPOSITION) : std::nullopt;
    // A non-popup item has a null sub, so it gives null.
    return found ? FromHandle(found->item().sub) : nullptr;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
    auto& registry = Menus();
    HWND ownerHandle = owner ? owner->m_hWnd : nullptr;
    // The rect argument is not used.
    if (!Find(m_hMenu) || !qvWindow(ownerHandle) || registry.trackOpen)
        return FALSE;
    std::vector<QVMenuItemView> view = View(m_hMenu);
    // Nothing of this object is touched once the loop runs: a handler may delete it.
    registry.trackOpen = true;
    UINT chosen = qvBackend().RunPopupMenu(view, POINT{x, y}, ownerHandle);
    registry.trackOpen = false;
    // The choice is checked against the snapshot, so an id that was disabled, unknown or a
    // separator's becomes 0.
    if (chosen && !IsEnabledCommand(view, chosen))
        chosen = 0;
    if (flags & TPM_RETURNCMD)
        return (BOOL)chosen;
    if (!chosen)
        return FALSE;
    // The owner is looked up again from its handle because handlers run during the loop may have
    // destroyed it; the id goes in wParam.
    if (CWnd* w = qvWnd(ownerHandle)) {
        MSG msg{ownerHandle, WM_COMMAND, chosen, 0, (DWORD)qvBackend().Now(), qvWindows().pointer};
        QVWndAccess::Send(w, msg);
    }
    return TRUE;
}
