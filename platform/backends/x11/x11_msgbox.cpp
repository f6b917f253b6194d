// Message boxes: a small modal window with the text and its buttons.

#include "wnd_core.h"
#include "x11_backend.h"
#include "x11_panel.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

constexpr int kTextWidth = 360;
constexpr int kMargin = 16;

struct Button {
    const wchar_t* label;
    int answer;
};

std::vector<Button> ButtonsOf(UINT type) {
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        return {{L"OK", IDOK}, {L"Cancel", IDCANCEL}};
    case MB_YESNOCANCEL:
        return {{L"Yes", IDYES}, {L"No", IDNO}, {L"Cancel", IDCANCEL}};
    case MB_YESNO:
        return {{L"Yes", IDYES}, {L"No", IDNO}};
    default:
        return {{L"OK", IDOK}};
    }
}

} // namespace

int QVX11Backend::ShowMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::vector<Button> buttons = ButtonsOf(type);
    // Escape and the window's close button answer the last button (Cancel, No or OK).
    int dismiss = buttons.back().answer;
    LOGFONTW lf = qvX11PanelFont();
    CFont font;
    font.CreateFontIndirect(&lf);
    RECT textRect{0, 0, kTextWidth, 0};
    {
        CDC measure;
        measure.CreateCompatibleDC(nullptr);
        CFont* old = measure.SelectObject(&font);
        measure.DrawText(text, -1, &textRect, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        measure.SelectObject(old);
    }
    int rowW = (int)buttons.size() * kPanelButtonW + ((int)buttons.size() - 1) * kPanelButtonGap;
    int width = std::max<int>({textRect.right, rowW, 200}) + 2 * kMargin;
    int height = kMargin + (int)textRect.bottom + kMargin + kPanelButtonH + kMargin;

    HWND ownerTop = qvTopLevelOf(owner);
    QVWindowObject* o = qvWindow(ownerTop);
    RECT over =
        o ? (RECT)o->rect
          : RECT{0, 0, DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen)};
    int x = std::max<int>(0, (over.left + over.right - width) / 2);
    int y = std::max<int>(0, (over.top + over.bottom - height) / 2);
    QVX11Panel panel(m_display, m_visual, m_depth, RECT{x, y, x + width, y + height}, false,
                     ButtonPressMask | ButtonReleaseMask | KeyPressMask);
    Window w = panel.window();
    std::string title = CString(caption).Utf8();
    Xutf8SetWMProperties(m_display, w, title.c_str(), title.c_str(), nullptr, 0, nullptr, nullptr,
                         nullptr);
    XChangeProperty(m_display, w, m_atoms.netWmName, m_atoms.utf8String, 8, PropModeReplace,
                    (const unsigned char*)title.data(), (int)title.size());
    Atom protocols[] = {m_atoms.wmDelete};
    XSetWMProtocols(m_display, w, protocols, 1);
    if (auto it = m_tops.find(ownerTop); it != m_tops.end())
        XSetTransientForHint(m_display, w, it->second.window);

    std::vector<RECT> rects;
    int bx = width - kMargin - rowW, by = height - kMargin - kPanelButtonH;
    for (size_t i = 0; i < buttons.size(); ++i)
        rects.push_back(RECT{bx + (int)i * (kPanelButtonW + kPanelButtonGap), by,
                             bx + (int)i * (kPanelButtonW + kPanelButtonGap) + kPanelButtonW,
                             by + kPanelButtonH});
    int current = 0;
    int pressed = -1;
    auto paint = [&] {
        panel.Paint([&](CDC& dc) {
            dc.FillSolidRect(0, 0, width, height, kPanelFace);
            CFont* old = dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(kPanelText);
            RECT t{kMargin, kMargin, kMargin + kTextWidth, kMargin + (int)textRect.bottom};
            dc.DrawText(text, -1, &t, DT_WORDBREAK | DT_NOPREFIX);
            for (size_t i = 0; i < buttons.size(); ++i)
                qvX11DrawButton(dc, rects[i], buttons[i].label, (int)i == current,
                                (int)i == pressed);
            dc.SelectObject(old);
        });
    };
    auto buttonAt = [&](int px, int py) {
        for (size_t i = 0; i < rects.size(); ++i) {
            if (px >= rects[i].left && px < rects[i].right && py >= rects[i].top &&
                py < rects[i].bottom)
                return (int)i;
        }
        return -1;
    };
    paint();
    XMapRaised(m_display, w);
    std::optional<int> answer;
    auto handler = [&](XEvent& ev) {
        if (ev.xany.window != w)
            return false;
        // Once answered, what follows in the same batch of events (a second click or key)
        // must not change the answer.
        if (answer)
            return true;
        switch (ev.type) {
        case MapNotify:
            XSetInputFocus(m_display, w, RevertToParent, CurrentTime);
            break;
        case Expose:
            panel.Show();
            break;
        case ButtonPress:
            if (ev.xbutton.button == Button1) {
                pressed = buttonAt(ev.xbutton.x, ev.xbutton.y);
                paint();
            }
            break;
        case ButtonRelease:
            if (ev.xbutton.button == Button1) {
                int at = buttonAt(ev.xbutton.x, ev.xbutton.y);
                if (at >= 0 && at == pressed)
                    answer = buttons[(size_t)at].answer;
                pressed = -1;
                paint();
            }
            break;
        case KeyPress: {
            KeySym sym = XLookupKeysym(&ev.xkey, 0);
            int n = (int)buttons.size();
            if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_space) {
                answer = buttons[(size_t)current].answer;
            } else if (sym == XK_Escape) {
                answer = dismiss;
            } else if (sym == XK_Tab || sym == XK_Right || sym == XK_Left) {
                current = (current + (sym == XK_Left ? n - 1 : 1)) % n;
                paint();
            }
            break;
        }
        case ClientMessage:
            if (ev.xclient.message_type == m_atoms.wmProtocols &&
                (Atom)ev.xclient.data.l[0] == m_atoms.wmDelete)
                answer = dismiss;
            break;
        default:
            break;
        }
        return true;
    };
    RunModal(handler, [&] { return answer.has_value(); });
    // The focus would otherwise go back to the root, and no key would reach the owner again
    // where no window manager hands it back.
    if (auto it = m_tops.find(ownerTop); it != m_tops.end()) {
        XUnmapWindow(m_display, w);
        XSetInputFocus(m_display, it->second.window, RevertToParent, CurrentTime);
    }
    qvForgetClick();
    return *answer;
}
