/*
 * Wraps CFile so that every read failure comes back as a zero count or FALSE: OpenFile loads the
 * fixed header, then chunk reads and skips walk the file after it.
 */
#include "QVTMFileModule.h"

#include <cstring>

BOOL CQVTMFileModule::OpenFile(LPCWSTR pszPath) {
    if (!pszPath || !Open(pszPath, modeRead | shareDenyNone | typeBinary))
        return FALSE;
    m_bOpen = TRUE;
    // Zero-filling first gives a short tag its NUL; the ninth byte is never written by a read.
    std::memset(m_Header, 0, sizeof m_Header);
    if (ReadData(m_Header, HEADER_BYTES) != HEADER_BYTES) {
        // Abort closes without throwing, so a short file costs only the FALSE.
        Abort();
        m_bOpen = FALSE;
        return FALSE;
    }
    return TRUE;
}

BOOL CQVTMFileModule::ReadChunkHeader(BYTE* pBuffer) {
    if (!pBuffer)
        return FALSE;
    std::memset(pBuffer, 0, CHUNK_HEADER_BYTES);
    return ReadData(pBuffer, CHUNK_HEADER_BYTES) > 0;
}

UINT CQVTMFileModule::ReadData(void* pBuffer, UINT nCount) {
    try {
        return Read(pBuffer, nCount);
    } catch (CFileException* e) {
        e->Delete();
        return 0;
    }
}

BOOL CQVTMFileModule::Skip(ULONGLONG nBytes) {
    try {
        Seek((LONGLONG)nBytes, current);
        return TRUE;
    } catch (CFileException* e) {
        e->Delete();
        return FALSE;
    }
}

void CQVTMFileModule::Close() {
    m_bOpen = FALSE;
    CFile::Abort();
}

void CQVTMFileModule::SetFilePath(LPCWSTR pszPath) {
    if (!pszPath)
        AfxThrowInvalidArgException();
    CFile::SetFilePath(pszPath);
}
