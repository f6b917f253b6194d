/*
 * Loads strings and bitmaps from an optional resource library first and from the control's own
 * module second, and points MFC's resource handle at whichever was set last. SetUpForTimeline
 * finds the module, then tries the library beside the executable, whose path MakeModulePath
 * builds.
 */
#include "ResourceDLL.h"

#include "qvplatform/cstring.h"
#include "qvplatform/module.h"

#include <vector>

CResourceDLL::CResourceDLL(LPCWSTR lpszModuleName) {
    // GetModuleHandleW takes no reference, so only the loaded library is ever freed.
    m_hModule = GetModuleHandleW(lpszModuleName);
    if (m_hModule)
        AfxSetResourceHandle(m_hModule);
}

CResourceDLL::~CResourceDLL() {
    if (m_hResDLL)
        FreeLibrary(m_hResDLL);
    m_hResDLL = nullptr;
    m_hModule = nullptr;
}

BOOL CResourceDLL::LoadResourceDLL(LPCWSTR lpszPath) {
    HMODULE h = LoadLibraryW(lpszPath);
    if (!h)
        return FALSE;
    // The old library is freed only after a new one has loaded, so a failed load keeps the old
    // one.
    if (m_hResDLL)
        FreeLibrary(m_hResDLL);
    m_hResDLL = h;
    AfxSetResourceHandle(h);
    return TRUE;
}

BOOL CResourceDLL::GetString(UINT nID, LPWSTR lpszBuf, int nBufLen) {
    if (!lpszBuf || nBufLen <= 0)
        return FALSE;
    int n = 0;
    if (m_hResDLL)
        n = LoadStringW(m_hResDLL, nID, lpszBuf, nBufLen);
    if (n == 0 || lpszBuf[0] == L'*')
        n = LoadStringW(m_hModule, nID, lpszBuf, nBufLen);
    return n != 0 && lpszBuf[0] != L'*';
}

HBITMAP CResourceDLL::GetBitmap(UINT nID) {
    UINT id = nID & 0xFFFF;
    if (m_hResDLL) {
        if (HBITMAP bmp = LoadBitmap(m_hResDLL, id))
            return bmp;
    }
    return LoadBitmap(m_hModule, id);
}

void CResourceDLL::SetUpForTimeline() {
    {
        CResourceDLL own(QV_TIMELINE_MODULE_NAME);
        m_hModule = own.m_hModule;
        m_hResDLL = own.m_hResDLL;
        // Cleared so the temporary's destructor frees nothing that this object now holds.
        own.m_hResDLL = nullptr;
    }
    WCHAR path[260];
    if (MakeModulePath(path, 260, QV_RESOURCE_LIBRARY_NAME))
        LoadResourceDLL(path);
}

LPWSTR MakeModulePath(LPWSTR lpszBuf, UINT nBufLen, LPCWSTR lpszFileName) {
    if (!lpszBuf)
        return nullptr;
    if (nBufLen == 0)
        return lpszBuf;
    // The executable's path may exceed the classic 260 characters here; a longer buffer keeps its
    // folder whole instead of producing a wrong one.
    std::vector<WCHAR> exe(4096);
    DWORD n = GetModuleFileNameW(nullptr, exe.data(), (DWORD)exe.size());
    CString folder(exe.data(), n < exe.size() ? (int)n : 0);
    // The folder is everything up to the last '/'; with none, ReverseFind gives -1 and the folder
    // is empty.
    int sep = folder.ReverseFind(L'/');
    folder = folder.Left(sep + 1);
    CString result;
    if (lpszFileName)
        result.Format(L"%s%s", (LPCWSTR)folder, lpszFileName);
    else
        result = folder;
    // The result is cut to nBufLen-1 characters and is always terminated.
    int len = result.GetLength() < (int)nBufLen ? result.GetLength() : (int)nBufLen - 1;
    for (int i = 0; i < len; ++i)
        lpszBuf[i] = result[i];
    lpszBuf[len] = 0;
    return lpszBuf;
}
