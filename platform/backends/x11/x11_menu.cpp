// The popup menu: an override-redirect window holding the pointer and keyboard while it runs,
// chosen from by pointer or keys, dismissed by a click outside or Escape.

#include "wnd_core.h"
#include "x11_backend.h"
#include "x11_panel.h"

#include <X11/keysym.h>

#include <thread>

namespace {

constexpr int kTextLeft = 24;  // room for the check mark
constexpr int kTextRight = 24; // room for the submenu arrow
constexpr int kSeparatorHeight = 7;
constexpr int kInset = 2; // the border and a pixel of face around the rows
constexpr int kMinWidth = 120;
constexpr COLORREF kFace = RGB(246, 246, 246);
constexpr COLORREF kBorder = RGB(128, 128, 128);
constexpr COLORREF kHot = RGB(51, 122, 204);
constexpr COLORREF kText = RGB(20, 20, 20);
constexpr COLORREF kGrayed = RGB(160, 160, 160);
constexpr COLORREF kRule = RGB(200, 200, 200);

// Submenus are shown but not opened: only a command of this level can be chosen.
bool Selectable(const QVMenuItemView& item) {
    return !item.separator && item.enabled && item.submenu.empty();
}

struct Layout {
    std::vector<RECT> rows;
    int width = 0;
    int height = 0;
};

Layout Measure(const std::vector<QVMenuItemView>& items, int rowHeight, CDC& dc) {
    Layout layout;
    int widest = 0;
    for (const QVMenuItemView& item : items) {
        if (!item.separator) {
            RECT r{0, 0, 0, 0};
            dc.DrawText(item.label, &r, DT_SINGLELINE | DT_CALCRECT);
            widest = std::max<int>(widest, r.right - r.left);
        }
    }
    layout.width = std::max(kMinWidth, widest + kTextLeft + kTextRight + 2 * kInset);
    int y = kInset;
    for (const QVMenuItemView& item : items) {
        int h = item.separator ? kSeparatorHeight : rowHeight;
        layout.rows.push_back(RECT{kInset, y, layout.width - kInset, y + h});
        y += h;
    }
    layout.height = y + kInset;
    return layout;
}

int RowAt(const Layout& layout, int x, int y) {
    for (size_t i = 0; i < layout.rows.size(); ++i) {
        const RECT& r = layout.rows[i];
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return (int)i;
    }
    return -1;
}

void Draw(CDC& dc, const std::vector<QVMenuItemView>& items, const Layout& layout, int hot,
          CFont& font) {
    dc.FillSolidRect(0, 0, layout.width, layout.height, kBorder);
    dc.FillSolidRect(1, 1, layout.width - 2, layout.height - 2, kFace);
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    for (size_t i = 0; i < items.size(); ++i) {
        const QVMenuItemView& item = items[i];
        RECT r = layout.rows[i];
        if (item.separator) {
            int mid = (r.top + r.bottom) / 2;
            dc.FillSolidRect(r.left + 4, mid, r.right - r.left - 8, 1, kRule);
            continue;
        }
        bool isHot = (int)i == hot;
        if (isHot)
            dc.FillSolidRect(&r, kHot);
        COLORREF ink = isHot ? RGB(255, 255, 255) : item.enabled ? kText : kGrayed;
        dc.SetTextColor(ink);
        RECT text{r.left + kTextLeft, r.top, r.right - kTextRight, r.bottom};
        dc.DrawText(item.label, &text, DT_SINGLELINE | DT_VCENTER);
        int mid = (r.top + r.bottom) / 2;
        if (item.checked) {
            // A tick of two strokes, two pixels thick.
            for (int d = 0; d < 2; ++d) {
                for (int k = 0; k < 3; ++k)
                    dc.SetPixel(r.left + 7 + k, mid + k + d - 1, ink);
                for (int k = 0; k < 6; ++k)
                    dc.SetPixel(r.left + 10 + k, mid + 1 - k + d, ink);
            }
        }
        if (!item.submenu.empty()) {
            for (int k = 0; k < 4; ++k)
                dc.FillSolidRect(r.right - 14 + k, mid - 3 + k, 1, 7 - 2 * k, ink);
        }
    }
    dc.SelectObject(old);
}

int NextSelectable(const std::vector<QVMenuItemView>& items, int from, int direction) {
    int n = (int)items.size();
    int at = from;
    for (int tries = 0; tries < n; ++tries) {
        at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
        if (Selectable(items[(size_t)at]))
            return at;
    }
    return -1;
}

} // namespace

UINT QVX11Backend::RunPopupMenu(const std::vector<QVMenuItemView>& items, POINT screen, HWND) {
    if (items.empty())
        return 0;
    LOGFONTW lf = qvX11PanelFont();
    CFont font;
    font.CreateFontIndirect(&lf);
    Layout layout;
    {
        CDC measure;
        measure.CreateCompatibleDC(nullptr);
        CFont* old = measure.SelectObject(&font);
        TEXTMETRICW tm{};
        measure.GetTextMetrics(&tm);
        layout = Measure(items, std::max<int>(tm.tmHeight + 8, 20), measure);
        measure.SelectObject(old);
    }
    // Opens down and right of the point, or up and left where the screen ends.
    int screenW = DisplayWidth(m_display, m_screen), screenH = DisplayHeight(m_display, m_screen);
    int x = screen.x, y = screen.y;
    if (x + layout.width > screenW)
        x = std::max(0, x - layout.width);
    if (y + layout.height > screenH)
        y = std::max(0, y - layout.height);
    QVX11Panel panel(m_display, m_visual, m_depth, RECT{x, y, x + layout.width, y + layout.height},
                     true, ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask);
    Window w = panel.window();
    int hot = -1;
    auto paint = [&] { panel.Paint([&](CDC& dc) { Draw(dc, items, layout, hot, font); }); };
    paint();
    XMapRaised(m_display, w);
    XSync(m_display, False);
    // The grab replaces the capture's; the loop takes the capture's back afterwards.
    m_grab = 0;
    bool grabbed = false;
    for (int attempt = 0; attempt < 10 && !grabbed; ++attempt) {
        grabbed =
            XGrabPointer(m_display, w, False,
                         ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, m_cursors[0], CurrentTime) == GrabSuccess &&
            XGrabKeyboard(m_display, w, False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                GrabSuccess;
        // Another client may hold a grab for a moment (a window manager ending a click).
        if (!grabbed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    bool done = !grabbed; // a menu that cannot hold the input could never be dismissed
    UINT chosen = 0;
    auto handler = [&](XEvent& ev) {
        if (ev.xany.window != w)
            return false;
        auto setHot = [&](int index) {
            if (index != hot) {
                hot = index;
                paint();
            }
        };
        auto inside = [&](int px, int py) { return RowAt(layout, px, py); };
        switch (ev.type) {
        case Expose:
            panel.Show();
            break;
        case MotionNotify: {
            int row = inside(ev.xmotion.x, ev.xmotion.y);
            setHot(row >= 0 && Selectable(items[(size_t)row]) ? row : -1);
            break;
        }
        case ButtonPress: {
            int px = ev.xbutton.x, py = ev.xbutton.y;
            if (px < 0 || py < 0 || px >= layout.width || py >= layout.height) {
                done = true;
                break;
            }
            int row = inside(px, py);
            setHot(row >= 0 && Selectable(items[(size_t)row]) ? row : -1);
            break;
        }
        case ButtonRelease: {
            // Only an entry the pointer moved or pressed onto: the release of the click that
            // opened the menu chooses nothing.
            int row = inside(ev.xbutton.x, ev.xbutton.y);
            if (row >= 0 && row == hot) {
                chosen = items[(size_t)row].id;
                done = true;
            }
            break;
        }
        case KeyPress: {
            KeySym sym = XLookupKeysym(&ev.xkey, 0);
            if (sym == XK_Escape) {
                done = true;
            } else if (sym == XK_Down || sym == XK_Up) {
                setHot(NextSelectable(items, hot, sym == XK_Down ? 1 : -1));
            } else if ((sym == XK_Return || sym == XK_KP_Enter) && hot >= 0) {
                chosen = items[(size_t)hot].id;
                done = true;
            }
            break;
        }
        default:
            break;
        }
        return true;
    };
    RunModal(handler, [&] { return done; });
    XUngrabKeyboard(m_display, CurrentTime);
    XUngrabPointer(m_display, CurrentTime);
    // The click that opened the menu must not pair with the next one into a double click.
    qvForgetClick();
    return chosen;
}
