#pragma once

// The temporary file store: four stores of memory-mapped files in one folder under the user's
// temporary path, each file handing out fixed-size blocks by handle. The host may keep large
// audio there; the control reads it through a lock object. The stores live from the module's
// load to its unload, and at unload clean the folder of store files no running process holds.

#include "qvplatform/cstring.h"
#include "qvplatform/export.h"
#include "qvplatform/file.h"
#include "qvplatform/types.h"

#include <vector>

// One store file: nBlocks blocks of dwBlockBytes, each mapped into memory while it is locked.
// The file is held exclusively while the object lives; the store deletes it.
class QV_EXPORT CZWMMFile {
public:
    // A new file in pszFolder named after pszPrefix and ending in ".tmp"; NULL when it cannot
    // be made.
    static CZWMMFile* Create(LPCWSTR pszFolder, LPCWSTR pszPrefix, DWORD dwBlockBytes, int nBlocks);
    CZWMMFile(const CZWMMFile&) = delete;
    CZWMMFile& operator=(const CZWMMFile&) = delete;
    virtual ~CZWMMFile();

    virtual DWORD GetBlockBytes() const { return m_dwBlockBytes; }
    virtual int GetBlockCount() const { return m_nBlocks; }
    // The block's address, the same one until the last matching Unlock; NULL for a block the
    // file does not hold or that cannot be mapped.
    virtual void* Lock(int nBlock);
    virtual void Unlock(int nBlock);

    CString GetFilePath() const { return m_File.GetFilePath(); }

private:
    struct View {
        BYTE* pBase = nullptr; // page-aligned start of the mapping
        size_t nBytes = 0;
        int nLocks = 0;
    };

    CZWMMFile() = default;

    CFile m_File;
    DWORD m_dwBlockBytes = 0;
    int m_nBlocks = 0;
    std::vector<View> m_arrViews;
};

class QV_EXPORT CZWMMFSys {
public:
    static constexpr int STORE_COUNT = 4;

    // A store under the system's temporary path.
    CZWMMFSys();
    // A store under another temporary path (with its trailing separator).
    explicit CZWMMFSys(LPCWSTR pszTempPath);
    CZWMMFSys(const CZWMMFSys&) = delete;
    CZWMMFSys& operator=(const CZWMMFSys&) = delete;
    virtual ~CZWMMFSys();

    // One of the four global stores; NULL outside 0..3.
    static CZWMMFSys* GetStore(int nStore);
    // Handle of a block: store in bits 31..30, file + 1 in 29..16, block + 1 in 15..0; 0 when
    // an index does not fit.
    static DWORD MakeHandle(int nStore, int nFile, int nBlock);
    // The block a handle names in the global stores, locked; NULL when there is none.
    static void* LockBlock(DWORD hStore);
    static void UnlockBlock(DWORD hStore);
    // Size of the blocks of the file a handle names; 0 when there is none.
    static DWORD GetBlockBytes(DWORD hStore);

    // A new store file in this store's folder: its index, or -1.
    int CreateStoreFile(DWORD dwBlockBytes, int nBlocks);
    // Takes the file over: its index (the first free one), or -1 when the store is full or
    // pFile is NULL (the file is then deleted).
    int AddStoreFile(CZWMMFile* pFile);
    // Closes the file and deletes it.
    BOOL DeleteStoreFile(int nFile);
    // The store's folder with its trailing separator; empty when the temporary path is unusable.
    LPCWSTR GetFolder() const { return m_szFolder; }

private:
    static CZWMMFile* FileOf(DWORD hStore);
    void SetFolder(LPCWSTR pszTempPath);
    // Deletes the .tmp files of the folder that no running process holds, then removes the
    // folder if that left it empty.
    void CleanFolder();

    std::vector<CZWMMFile*> m_arrFiles;
    WCHAR m_szPrefix[4] = L"ZW_";
    WCHAR m_szFolder[256] = {};
};

// A block held for reading: the handle and the address the store gave for it.
class CZWStoreLock {
public:
    // Locks the block; an address only when the block holds at least dwBytes.
    CZWStoreLock(DWORD hStore, DWORD dwBytes);
    CZWStoreLock(const CZWStoreLock&) = delete;
    CZWStoreLock& operator=(const CZWStoreLock&) = delete;
    ~CZWStoreLock();

    void* GetAddress(void* pFallback) const { return m_pAddress ? m_pAddress : pFallback; }

private:
    DWORD m_hStore;
    void* m_pAddress = nullptr;
};
