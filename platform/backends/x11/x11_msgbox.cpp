// Message boxes: a small modal window with the text and its buttons.

#include "wnd_core.h"
#include "x11_backend.h"
#include "x11_panel.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

constexpr int kTextWidth = 360;
constexpr int kMargin = 16;

struct Button {
    const wchar_t* label;
    int answer;
};

// The low four bits pick the set. The order matters: the first button starts focused and the last
// is the dismiss answer. Any other value gives OK alone.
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
    // Example: three buttons take 3 * 80 + 2 * 8 = 256 pixels.
    int rowW = (int)buttons.size() * kPanelButtonW + ((int)buttons.size() - 1) * kPanelButtonGap;
    // The widest of text, button row and 200, plus both margins. Example: text 360 wide gives 392.
    int width = std::max<int>({textRect.right, rowW, 200}) + 2 * kMargin;
    int height = kMargin + (int)textRect.bottom + kMargin + kPanelButtonH + kMargin;

    HWND ownerTop = qvTopLevelOf(owner);
    std::unique_ptr<QVX11Panel> panel = OpenDialog(ownerTop, width, height, CString(caption));

    std::vector<RECT> rects;
    // The button row is right-aligned on the bottom margin.
    int bx = width - kMargin - rowW, by = height - kMargin - kPanelButtonH;
    for (size_t i = 0; i < buttons.size(); ++i)
        rects.push_back(RECT{bx + (int)i * (kPanelButtonW + kPanelButtonGap), by,
                             bx + (int)i * (kPanelButtonW + kPanelButtonGap) + kPanelButtonW,
                             by + kPanelButtonH});
    // Enter answers the focused button, which starts as the first one (OK or Yes).
    int current = 0;
    int pressed = -1;
    auto paint = [&] {
        panel->Paint([&](CDC& dc) {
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
    std::optional<int> answer;
    auto input = [&](XEvent& ev) {
        switch (ev.type) {
        case ButtonPress:
            if (ev.xbutton.button == Button1) {
                // The press is remembered so only a release over the same button answers; dragging
                // off cancels it.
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
                // Left adds n - 1, one step back modulo n. Example: with three buttons, 0 goes to
                // 2.
                current = (current + (sym == XK_Left ? n - 1 : 1)) % n;
                paint();
            }
            break;
        }
        default:
            break;
        }
    };
    // Closing the window sets the dismiss answer; the loop ends once any answer is set.
    RunDialog(
        *panel, ownerTop, input, [&] { answer = dismiss; }, [&] { return answer.has_value(); });
    return *answer;
}
