#pragma once

// A clip file opened for reading (the timeline never writes one): its 8-byte header and the
// 16-byte chunk headers after it. File errors end a read as if the file ended there.

#include "qvplatform/file.h"

class CQVTMFileModule : public CFile {
public:
    static constexpr UINT HEADER_BYTES = 8;
    static constexpr UINT CHUNK_HEADER_BYTES = 16;

    // Opens for reading and reads the header; FALSE, closed, when either fails or the file is
    // shorter than a header.
    BOOL OpenFile(LPCWSTR pszPath);
    // Reads a chunk header into pBuffer (16 bytes), zero-filled past the end of the file; TRUE
    // when at least one byte was read.
    BOOL ReadChunkHeader(BYTE* pBuffer);
    // Reads up to nCount bytes; the count read, 0 at the end or on an error.
    UINT ReadData(void* pBuffer, UINT nCount);
    // Moves forward; FALSE on an error.
    BOOL Skip(ULONGLONG nBytes);
    // The header's type tag, ended by its first NUL or after eight bytes.
    const char* GetTag() const { return m_Header; }
    // Closing reports no error: the file was only read.
    void Close() override;
    // A NULL path is an invalid argument.
    void SetFilePath(LPCWSTR pszPath) override;

    BOOL m_bOpen = FALSE;
    // The header and a NUL that ends a tag filling all eight bytes.
    char m_Header[HEADER_BYTES + 1] = {};
};
