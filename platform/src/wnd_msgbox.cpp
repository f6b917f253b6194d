// Message boxes, shown by the backend.

#include "wnd_backend.h"
#include "wnd_core.h"

// A null text or caption is passed as an empty string; the backend's answer is returned as given.
int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return qvBackend().ShowMessageBox(owner, text ? text : L"", caption ? caption : L"", type);
}

// No owner and no caption; the third argument is ignored.
int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
    return MessageBox(nullptr, text, nullptr, type);
}

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption, type);
}
