#pragma once

// The application object of the process: the one constructed last is the current one, and
// AfxGetApp gives a plain one while none exists.

#include "input.h"

struct MSG;

class QVP_API CWinApp {
public:
    CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    HCURSOR LoadStandardCursor(LPCWSTR id) const { return ::LoadCursor(nullptr, id); }

    // Sees every input and timer message before the windows it is for and their ancestors do;
    // TRUE keeps it from them. An application's keyboard shortcuts live here, since a child
    // with the focus may take every key.
    virtual BOOL PreTranslateMessage(MSG* msg);
};

QVP_API CWinApp* AfxGetApp();
