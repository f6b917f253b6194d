/*
 * Keeps temporary data in memory-mapped files under a private folder. Each CZWMMFile is a fixed
 * number of equal blocks, each mapped on its own while locked, with a count so that nested locks
 * share one mapping. Each of four global CZWMMFSys stores owns its files by index, and a 32-bit
 * handle packs store, file and block so the static lock calls find a block from the handle alone.
 * CZWStoreLock pairs one lock with its unlock. Files are held exclusively while open, which lets
 * clean-up and deletion skip files another process still uses.
 */
#include "TempFileStore.h"

#include <atomic>
#include <cwchar>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t FOLDER_CHARS = 256;
constexpr wchar_t FOLDER_NAME[] = L"ZWTmp/";
// Widths of the file and block fields of a handle: 14 and 16 bits.
constexpr DWORD MAX_FILE_FIELD = 0x3FFF;
constexpr DWORD MAX_BLOCK_FIELD = 0xFFFF;
// Names tried before giving up on a new store file.
constexpr int NAME_ATTEMPTS = 16;

// Constructed in index order when the module loads, destroyed in reverse order at unload.
CZWMMFSys g_Stores[CZWMMFSys::STORE_COUNT];

// Shared by all stores; together with the process id it gives each new file its own name.
std::atomic<unsigned> g_nextFileNumber{0};

size_t PageSize() {
    static const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    return page;
}

// Deletes a file unless another opener holds it: store files are held exclusively while open.
void DeleteUnheld(LPCWSTR path) {
    CFile file;
    // The open fails while another opener holds the file exclusively, and that is what spares
    // files in use.
    if (!file.Open(path, CFile::modeRead | CFile::shareExclusive))
        return;
    DeleteFileW(path);
}

} // namespace

CZWMMFile* CZWMMFile::Create(LPCWSTR pszFolder, LPCWSTR pszPrefix, DWORD dwBlockBytes,
                             int nBlocks) {
    if (!pszFolder || !*pszFolder || !pszPrefix || dwBlockBytes == 0 || nBlocks <= 0 ||
        (DWORD)nBlocks > MAX_BLOCK_FIELD)
        return nullptr;
    CZWMMFile* file = new CZWMMFile;
    // Names are folder + prefix + pid_number.tmp; a name that cannot be opened moves on to the
    // next number, and a name of 256 characters or more ends the attempts.
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        CString path;
        path.Format(L"%ls%ls%d_%u.tmp", pszFolder, pszPrefix, (int)getpid(),
                    g_nextFileNumber.fetch_add(1));
        if (path.GetLength() >= (int)FOLDER_CHARS)
            break;
        // Held exclusively from the start, so no clean-up deletes it while in use.
        if (!file->m_File.Open(path,
                               CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive))
            continue;
        try {
            // Sized up front so every block is backed, computed in 64 bits: 65536-byte blocks
            // times 100 is 6553600 bytes.
            file->m_File.SetLength((ULONGLONG)dwBlockBytes * (ULONGLONG)nBlocks);
        } catch (CFileException* e) {
            e->Delete();
            break;
        }
        file->m_dwBlockBytes = dwBlockBytes;
        file->m_nBlocks = nBlocks;
        file->m_arrViews.resize((size_t)nBlocks);
        return file;
    }
    delete file;
    return nullptr;
}

CZWMMFile::~CZWMMFile() {
    for (View& view : m_arrViews) {
        if (view.pBase)
            munmap(view.pBase, view.nBytes);
    }
    m_File.Abort();
}

void* CZWMMFile::Lock(int nBlock) {
    if (nBlock < 0 || nBlock >= m_nBlocks)
        return nullptr;
    View& view = m_arrViews[(size_t)nBlock];
    const ULONGLONG offset = (ULONGLONG)m_dwBlockBytes * (ULONGLONG)nBlock;
    // mmap needs a page-aligned offset, so the mapping starts at the page below the block and the
    // returned address skips lead bytes: with 4096-byte pages and 6000-byte blocks, block 1 at
    // 6000 maps 7904 bytes from 4096 and returns base+1904.
    const size_t lead = (size_t)(offset % PageSize());
    if (!view.pBase) {
        const size_t bytes = lead + m_dwBlockBytes;
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_File.m_hFile,
                       (off_t)(offset - lead));
        if (p == MAP_FAILED)
            return nullptr;
        view.pBase = static_cast<BYTE*>(p);
        view.nBytes = bytes;
    }
    ++view.nLocks;
    return view.pBase + lead;
}

void CZWMMFile::Unlock(int nBlock) {
    if (nBlock < 0 || nBlock >= m_nBlocks)
        return;
    View& view = m_arrViews[(size_t)nBlock];
    // An unlock without a lock does nothing; only the last unlock unmaps.
    if (view.nLocks == 0 || --view.nLocks > 0)
        return;
    munmap(view.pBase, view.nBytes);
    view = {};
}

CZWMMFSys::CZWMMFSys() {
    WCHAR temp[FOLDER_CHARS];
    const DWORD length = GetTempPathW((DWORD)FOLDER_CHARS, temp);
    // 0 is a failure, and a longer answer did not fit: either leaves the store without a folder
    // rather than with a relative or cut one.
    if (length > 0 && length < FOLDER_CHARS)
        SetFolder(temp);
}

CZWMMFSys::CZWMMFSys(LPCWSTR pszTempPath) {
    if (pszTempPath && *pszTempPath)
        SetFolder(pszTempPath);
}

void CZWMMFSys::SetFolder(LPCWSTR pszTempPath) {
    const std::wstring folder = std::wstring(pszTempPath) + FOLDER_NAME;
    // A folder that would not fit with its terminator is dropped, which leaves the folder empty
    // and the store unable to create files.
    if (folder.size() < FOLDER_CHARS)
        std::wmemcpy(m_szFolder, folder.c_str(), folder.size() + 1);
}

CZWMMFSys::~CZWMMFSys() {
    // Files are closed first, which releases their exclusive hold so CleanFolder can delete them.
    for (CZWMMFile*& file : m_arrFiles) {
        delete file;
        file = nullptr;
    }
    CleanFolder();
    m_arrFiles.clear();
}

void CZWMMFSys::CleanFolder() {
    if (!m_szFolder[0])
        return;
    const std::wstring folder = m_szFolder;
    const std::wstring pattern = folder + L"*.tmp";
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    // When no .tmp file is found, the folder is left as it is.
    if (find == INVALID_HANDLE_VALUE)
        return;
    // Only the user's own private folder: never one planted by someone else or a link to
    // elsewhere.
    if (!qvCreatePrivateFolder(m_szFolder)) {
        FindClose(find);
        return;
    }
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::wstring path = folder + found.cFileName;
        if (path.size() < FOLDER_CHARS)
            DeleteUnheld(path.c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
    // Removing fails while files remain, such as those another process holds.
    RemoveDirectoryW(m_szFolder);
}

CZWMMFSys* CZWMMFSys::GetStore(int nStore) {
    return nStore >= 0 && nStore < STORE_COUNT ? &g_Stores[nStore] : nullptr;
}

DWORD CZWMMFSys::MakeHandle(int nStore, int nFile, int nBlock) {
    if (nStore < 0 || nStore >= STORE_COUNT || nFile < 0 || (DWORD)nFile >= MAX_FILE_FIELD ||
        nBlock < 0 || (DWORD)nBlock >= MAX_BLOCK_FIELD)
        return 0;
    // Both indices are stored plus one, so a valid handle is never 0: store 1, file 2, block 5
    // gives 0x40030006.
    return (DWORD)nStore << 30 | ((DWORD)nFile + 1) << 16 | ((DWORD)nBlock + 1);
}

CZWMMFile* CZWMMFSys::FileOf(DWORD hStore) {
    // The top two bits always index one of the four stores.
    const std::vector<CZWMMFile*>& files = g_Stores[hStore >> 30].m_arrFiles;
    // A file field of 0 wraps to the largest index and so names no file.
    const DWORD file = ((hStore >> 16) & MAX_FILE_FIELD) - 1;
    return file < files.size() ? files[file] : nullptr;
}

void* CZWMMFSys::LockBlock(DWORD hStore) {
    CZWMMFile* file = FileOf(hStore);
    // A block field of 0 becomes -1, which Lock rejects.
    return file ? file->Lock((int)(hStore & MAX_BLOCK_FIELD) - 1) : nullptr;
}

void CZWMMFSys::UnlockBlock(DWORD hStore) {
    if (CZWMMFile* file = FileOf(hStore))
        file->Unlock((int)(hStore & MAX_BLOCK_FIELD) - 1);
}

DWORD CZWMMFSys::GetBlockBytes(DWORD hStore) {
    CZWMMFile* file = FileOf(hStore);
    return file ? file->GetBlockBytes() : 0;
}

int CZWMMFSys::CreateStoreFile(DWORD dwBlockBytes, int nBlocks) {
    // Each new file first makes sure the private folder exists.
    if (!m_szFolder[0] || !qvCreatePrivateFolder(m_szFolder))
        return -1;
    return AddStoreFile(CZWMMFile::Create(m_szFolder, m_szPrefix, dwBlockBytes, nBlocks));
}

int CZWMMFSys::AddStoreFile(CZWMMFile* pFile) {
    if (!pFile)
        return -1;
    // Freed slots are reused, so the other files keep their indices and handles.
    for (size_t i = 0; i < m_arrFiles.size(); ++i) {
        if (!m_arrFiles[i]) {
            m_arrFiles[i] = pFile;
            return (int)i;
        }
    }
    // The index plus one must fit the 14-bit file field.
    if (m_arrFiles.size() >= MAX_FILE_FIELD) {
        delete pFile;
        return -1;
    }
    m_arrFiles.push_back(pFile);
    return (int)m_arrFiles.size() - 1;
}

BOOL CZWMMFSys::DeleteStoreFile(int nFile) {
    if (nFile < 0 || (size_t)nFile >= m_arrFiles.size() || !m_arrFiles[(size_t)nFile])
        return FALSE;
    // The path is taken before the object is deleted; deleting closes the file and ends the
    // exclusive hold that would stop DeleteUnheld.
    const CString path = m_arrFiles[(size_t)nFile]->GetFilePath();
    delete m_arrFiles[(size_t)nFile];
    m_arrFiles[(size_t)nFile] = nullptr;
    DeleteUnheld(path);
    return TRUE;
}

CZWStoreLock::CZWStoreLock(DWORD hStore, DWORD dwBytes) : m_hStore(hStore) {
    m_pAddress = CZWMMFSys::LockBlock(hStore);
    // A block smaller than the data would be read past its end.
    if (m_pAddress && CZWMMFSys::GetBlockBytes(hStore) < dwBytes) {
        CZWMMFSys::UnlockBlock(hStore);
        m_pAddress = nullptr;
    }
}

CZWStoreLock::~CZWStoreLock() {
    if (m_pAddress)
        CZWMMFSys::UnlockBlock(m_hStore);
}
