#pragma once

// Strings and pictures of the control: from the optional resource library beside the host
// executable first, then from the control's own module.

#include "qvplatform/gdi.h"
#include "qvplatform/types.h"

// File name of the optional resource library, looked up beside the host executable.
#define QV_RESOURCE_LIBRARY_NAME L"QVIResourceU.qvres"
// Name under which the control's own module registers its resources.
#define QV_TIMELINE_MODULE_NAME L"QVTimelineU"

class QV_EXPORT CResourceDLL {
public:
    explicit CResourceDLL(LPCWSTR lpszModuleName);
    CResourceDLL(const CResourceDLL&) = delete;
    CResourceDLL& operator=(const CResourceDLL&) = delete;
    virtual ~CResourceDLL();

    BOOL LoadResourceDLL(LPCWSTR lpszPath);
    // A library string that begins with "*" counts as missing there.
    BOOL GetString(UINT nID, LPWSTR lpszBuf, int nBufLen);
    // The caller owns the returned bitmap.
    HBITMAP GetBitmap(UINT nID);

    // The control's own set-up: the control module as the fallback, then the resource library
    // beside the host executable if there is one.
    void SetUpForTimeline();

    HMODULE m_hResDLL = nullptr;
    HMODULE m_hModule = nullptr;
};

// The host executable's folder followed by lpszFileName (or the folder alone for NULL); NULL for a
// NULL buffer.
QV_EXPORT LPWSTR MakeModulePath(LPWSTR lpszBuf, UINT nBufLen, LPCWSTR lpszFileName);
