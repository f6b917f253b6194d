// Window timers on the backend's clock.

#include "wnd_backend.h"
#include "wnd_core.h"

#include <algorithm>

// Refuses a dead or dying window, id 0, or a callback by returning 0. Re-setting an id replaces
// its timer and restarts the period; 0 ms becomes 1.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT ms, void* proc) {
    QVWindowObject* o = qvWindow(m_hWnd);
    if (!o || o->destroying || id == 0 || proc)
        return 0;
    auto& ws = qvWindows();
    HWND h = m_hWnd;
    std::erase_if(ws.timers, [&](const QVTimer& t) { return t.hwnd == h && t.id == id; });
    ULONGLONG period = ms ? ms : 1;
    ws.timers.push_back(QVTimer{h, id, period, qvBackend().Now() + period, ws.timerOrder++});
    return id;
}

// TRUE only when a timer with this id on this window was removed.
BOOL CWnd::KillTimer(UINT_PTR id) {
    HWND h = m_hWnd;
    return std::erase_if(qvWindows().timers,
                         [&](const QVTimer& t) { return h && t.hwnd == h && t.id == id; })
               ? TRUE
               : FALSE;
}

void qvKillTimers(HWND h) {
    std::erase_if(qvWindows().timers, [&](const QVTimer& t) { return t.hwnd == h; });
}

// Ties on due time go to the timer that was set first.
static std::vector<QVTimer>::iterator Earliest(std::vector<QVTimer>& timers) {
    return std::min_element(timers.begin(), timers.end(), [](const QVTimer& a, const QVTimer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
}

std::optional<ULONGLONG> qvNextTimerDue() {
    auto& timers = qvWindows().timers;
    if (timers.empty())
        return std::nullopt;
    return Earliest(timers)->due;
}

// At most one timer fires per call. Example: with period 100, due 1000 and now 1350, successive
// calls fire at due 1000, 1100, 1200 and 1300, then return false with due 1400.
bool qvFireNextTimer(ULONGLONG now) {
    auto& ws = qvWindows();
    auto it = Earliest(ws.timers);
    if (it == ws.timers.end() || it->due > now)
        return false;
    // Rescheduled before the handler runs, which may kill or re-set it.
    it->due += it->period;
    MSG msg{it->hwnd, WM_TIMER, it->id, 0, (DWORD)now, ws.pointer};
    qvDispatch(msg);
    return true;
}
