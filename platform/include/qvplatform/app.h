#pragma once

// The application object of the process.

#include "input.h"

class QVP_API CWinApp {
public:
    CWinApp() = default;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp() = default;

    HCURSOR LoadStandardCursor(LPCWSTR id) const { return ::LoadCursor(nullptr, id); }
};

QVP_API CWinApp* AfxGetApp();
