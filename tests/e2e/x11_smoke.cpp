// A desktop window on the platform layer for the end-to-end script: it paints known colours,
// reports every input, menu choice, resize and drop it gets on stdout, one line each, and ends
// when Escape is pressed, the window is closed, or --timeout milliseconds pass (exit code 3).

#include "qvplatform/app_loop.h"
#include "qvplatform/menu.h"
#include "qvplatform/oledrop.h"
#include "qvplatform/wnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Timer id armed only when --timeout is given; OnTimer ignores the id, as it is the only timer.
constexpr UINT_PTR kTimeoutTimer = 1;
// Menu command ids; kGrayed is appended disabled, so choosing it should not be possible.
constexpr UINT kFirst = 1, kGrayed = 2, kSecond = 3;

// Prints the format with up to two ints, ends the line and flushes, so a reader of the pipe gets
// each line at once.
void Say(const char* format, int a = 0, int b = 0) {
    std::printf(format, a, b);
    std::printf("\n");
    std::fflush(stdout);
}

class Target : public COleDropTarget {
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint pt) override {
        Say("dragenter %d,%d", pt.x, pt.y);
        // Accepting a copy on enter and over lets a drop go on to OnDrop.
        return DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override {
        return DROPEFFECT_COPY;
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override {
        // Reads the file list as CF_HDROP; an index of 0xFFFFFFFF makes DragQueryFileW return the
        // file count.
        HDROP drop = (HDROP)GlobalLock(data->GetGlobalData(CF_HDROP));
        UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            wchar_t path[4096];
            DragQueryFileW(drop, i, path, 4096);
            // Each path is printed as UTF-8 on its own line.
            std::printf("drop %s\n", CString(path).Utf8().c_str());
        }
        std::fflush(stdout);
        return TRUE;
    }
};

class SmokeWindow : public CWnd {
protected:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(0, 0, rc.Width() / 2, rc.Height(), RGB(201, 41, 42));
        // The right half takes the width minus the left half, so an odd width such as 401 splits
        // into 200 and 201 with no gap.
        dc.FillSolidRect(rc.Width() / 2, 0, rc.Width() - rc.Width() / 2, rc.Height(),
                         RGB(31, 62, 203));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.TextOut(10, rc.Height() - 24, CString(L"Right-click for the menu, Escape ends."));
    }
    void OnSize(UINT, int cx, int cy) override { Say("size %d,%d", cx, cy); }
    void OnLButtonDown(UINT, CPoint pt) override {
        // Takes focus so that later key presses reach OnKeyDown.
        SetFocus();
        Say("ldown %d,%d", pt.x, pt.y);
    }
    void OnLButtonDblClk(UINT, CPoint pt) override { Say("ldbl %d,%d", pt.x, pt.y); }
    void OnRButtonUp(UINT, CPoint pt) override {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, kFirst, L"First");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | MF_GRAYED, kGrayed, L"Grayed");
        menu.AppendMenu(MF_STRING, kSecond, L"Second");
        // TrackPopupMenu takes screen coordinates.
        ClientToScreen(&pt);
        Say("menu open");
        // With TPM_RETURNCMD the chosen id is returned, or 0 when the menu is dismissed.
        Say("menu %d", (int)menu.TrackPopupMenu(TPM_RETURNCMD, pt.x, pt.y, this));
    }
    void OnKeyDown(UINT ch, UINT, UINT) override {
        Say("key %d", (int)ch);
        if (ch == VK_ESCAPE)
            DestroyWindow();
    }
    void OnTimer(UINT_PTR) override {
        Say("timeout");
        qvapp::Quit(3);
    }
};

} // namespace

int main(int argc, char** argv) {
    UINT timeout = 0;
    // A flag counts only when a value follows it; a later --timeout overrides an earlier one, and
    // a non-number gives 0, meaning no timer.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--timeout") == 0)
            timeout = (UINT)std::strtoul(argv[i + 1], nullptr, 10);
    }
    if (!qvapp::Start()) {
        std::fprintf(stderr, "x11_smoke: no display to open a window on\n");
        return 2;
    }
    int code;
    {
        SmokeWindow window;
        Target target;
        window.Create(nullptr, L"qv x11 smoke", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300),
                      nullptr, 0);
        target.Register(&window);
        window.SetFocus();
        if (timeout)
            window.SetTimer(kTimeoutTimer, timeout, nullptr);
        // Run's result becomes the exit code, 3 when the timer fires.
        code = qvapp::Run();
    }
    qvapp::Stop();
    Say("exit %d", code);
    return code;
}
