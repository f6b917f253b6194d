/*
 * Tests the temporary store. It covers CZWMMFile block files and CZWMMFSys stores reached by index
 * through static handles that pack store, file and block. It also covers reading wave data from a
 * store block through LockData, and clean-up of the store folder when a store is destroyed. Each
 * test works inside its own TempFolder; LocalStore points a store there, so the ZWTmp folder under
 * it is what the tests inspect. A second short-lived store, or a forked child, stands in for
 * another process's clean-up. Files held open, links and folders others can write must survive it.
 */
#include "support/TempFileStore.h"
#include "support/WaveData.h"
#include "tests/platform/temp_folder.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class TempStoreTest : public ::testing::Test {
protected:
    // A store under the test's folder instead of the system's temporary path.
    std::unique_ptr<CZWMMFSys> LocalStore() {
        // The temporary path ends in a separator; the store's folder is ZWTmp under it, as
        // StoreFolder assumes.
        return std::make_unique<CZWMMFSys>(folder.Wide() + L"/");
    }
    fs::path StoreFolder() const { return folder.Path() / "ZWTmp"; }
    // Writes a one-byte file into the store folder, enough for clean-up to find it.
    void Plant(const std::string& name) { std::ofstream(StoreFolder() / name) << "x"; }
    // A store file in the test's folder, its blocks filled with their index.
    CZWMMFile* NewFile(DWORD blockBytes, int blocks) {
        // Block b is filled with the letter 'A' + b, so tests can tell blocks apart by content; a
        // null file skips the loop and is returned as it is.
        CZWMMFile* file = CZWMMFile::Create(folder.Wide() + L"/", L"ZW_", blockBytes, blocks);
        for (int b = 0; file && b < blocks; ++b) {
            std::memset(file->Lock(b), 'A' + b, blockBytes);
            file->Unlock(b);
        }
        return file;
    }

    TempFolder folder;
};

TEST_F(TempStoreTest, HandlesNameABlockOfAFileOfAStore) {
    CZWMMFSys* first = CZWMMFSys::GetStore(0);
    CZWMMFSys* last = CZWMMFSys::GetStore(3);
    ASSERT_EQ(first->AddStoreFile(NewFile(100, 2)), 0);
    ASSERT_EQ(last->AddStoreFile(NewFile(5000, 1)), 0);
    ASSERT_EQ(last->AddStoreFile(NewFile(5000, 4)), 1);

    // The handle packs the store in the top two bits, file index + 1 from bit 16 and block index +
    // 1 in the low bits. So (0,0,0) is 1<<16 | 1 = 65537, and (3,1,2) is 3<<30 | 2<<16 | 3.
    const DWORD h0 = 65537, h3 = 3u << 30 | 2u << 16 | 3u;
    EXPECT_EQ(CZWMMFSys::MakeHandle(0, 0, 0), h0);
    EXPECT_EQ(CZWMMFSys::MakeHandle(3, 1, 2), h3);
    auto* p0 = static_cast<const char*>(CZWMMFSys::LockBlock(h0));
    auto* p3 = static_cast<const char*>(CZWMMFSys::LockBlock(h3));
    ASSERT_TRUE(p0 && p3);
    // h0 is block 0 of the first file, filled with 'A'; h3 is block 2 of the four-block file,
    // filled with 'C'.
    EXPECT_EQ(std::string(p0, 100), std::string(100, 'A'));
    EXPECT_EQ(std::string(p3, 5000), std::string(5000, 'C'));
    EXPECT_EQ(CZWMMFSys::GetBlockBytes(h3), 5000u);
    CZWMMFSys::UnlockBlock(h0);
    CZWMMFSys::UnlockBlock(h3);

    // No file field, a file or block beyond the store's, a store without that file.
    for (DWORD h : {0x00000001u, 0x00030001u, 0x00010003u, 0x00010000u, 0x40010001u, 0xC0030005u})
        EXPECT_EQ(CZWMMFSys::LockBlock(h), nullptr) << h;

    // Each index deletes once and a second delete returns false. Old handles then lock to null,
    // and unlocking them must be tolerated.
    EXPECT_TRUE(first->DeleteStoreFile(0));
    EXPECT_TRUE(last->DeleteStoreFile(1));
    EXPECT_TRUE(last->DeleteStoreFile(0));
    EXPECT_FALSE(last->DeleteStoreFile(0));
    for (DWORD h : {h0, h3}) {
        EXPECT_EQ(CZWMMFSys::LockBlock(h), nullptr);
        CZWMMFSys::UnlockBlock(h);
    }
}

TEST_F(TempStoreTest, AudioInTheStoreIsReadThroughIt) {
    CZWMMFSys* store = CZWMMFSys::GetStore(1);
    // Two 4410-byte blocks; the handle (1,0,1) below names block 1, filled with 'B'.
    ASSERT_EQ(store->AddStoreFile(NewFile(4410, 2)), 0);
    WAVEFORMATEX format{};
    format.nChannels = 1;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    // At 44100 Hz, 16-bit mono, each sample is 2 bytes, so 4410 bytes is 2205 samples, the 50 ms
    // GetDurationMs reports.
    format.nAvgBytesPerSec = 88200;
    BYTE own[8] = {};
    _QVDOMemWave wave{};
    wave.pFormat = &format;
    wave.dwDataBytes = 4410;
    wave.pData = own;
    wave.nStorage = QVDOMEM_STORAGE_STORE;
    wave.hStore = CZWMMFSys::MakeHandle(1, 0, 1);

    void* data = LockData(&wave);
    ASSERT_NE(data, nullptr);
    // The data comes from the store block, not the wave's own buffer.
    EXPECT_NE(data, own);
    EXPECT_EQ(*static_cast<const char*>(data), 'B');
    // A second lock while the block is held gives null.
    EXPECT_EQ(LockData(&wave), nullptr);
    UnlockData(&wave, data);
    // Unlocking clears the store lock the wave kept.
    EXPECT_EQ(wave.pStoreLock, nullptr);
    EXPECT_EQ(GetDurationMs(&wave), 50.0f);

    // Data longer than the block is not read from it.
    wave.dwDataBytes = 4411;
    // 4411 bytes exceeds the 4410-byte block, so LockData falls back to the wave's own buffer.
    data = LockData(&wave);
    EXPECT_EQ(data, own);
    UnlockData(&wave, data);
    EXPECT_EQ(wave.pStoreLock, nullptr);
    EXPECT_TRUE(store->DeleteStoreFile(0));
}

TEST_F(TempStoreTest, CleanUpDeletesTheStoreFilesItMay) {
    struct Case {
        std::vector<std::string> planted;
        bool folderStays;
    };
    // Expected outcomes: every .tmp file goes, whatever its prefix, and .dat files stay. The
    // folder is removed in the second case, kept in the first where keep.dat remains, and kept
    // when nothing was planted.
    const Case cases[] = {
        {{"ZW_1.tmp", "other.tmp", "keep.dat"}, true},
        {{"ZW_1.tmp", "ZW_2.tmp"}, false},
        {{}, true},
    };
    for (const Case& c : cases) {
        fs::create_directory(StoreFolder());
        // owner_all alone is mode 0700, the mode a store's own folder has (checked in the next
        // test).
        fs::permissions(StoreFolder(), fs::perms::owner_all);
        for (const auto& name : c.planted)
            Plant(name);
        // Creating a store and destroying it at once runs its clean-up.
        LocalStore().reset();
        EXPECT_EQ(fs::exists(StoreFolder()), c.folderStays);
        for (const auto& name : c.planted)
            EXPECT_EQ(fs::exists(StoreFolder() / name), name.ends_with(".dat")) << name;
        fs::remove_all(StoreFolder());
    }
}

TEST_F(TempStoreTest, StoreFilesLiveInAPrivateFolderAndAreHeldWhileInUse) {
    auto store = LocalStore();
    // Store files are numbered from 0 in creation order.
    ASSERT_EQ(store->CreateStoreFile(1024, 3), 0);
    ASSERT_EQ(store->CreateStoreFile(512, 1), 1);
    struct stat st;
    ASSERT_EQ(lstat(StoreFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(StoreFolder()))
        files.push_back(e.path());
    ASSERT_EQ(files.size(), 2u);
    for (const auto& f : files) {
        EXPECT_EQ(f.extension(), ".tmp");
        // rfind at position 0 returning 0 means the name begins with ZW_.
        EXPECT_EQ(f.filename().string().rfind("ZW_", 0), 0u);
    }

    // Another process's clean-up, as another store sees it, keeps files still held.
    LocalStore().reset();
    EXPECT_TRUE(fs::exists(files[0]) && fs::exists(files[1]));
    EXPECT_TRUE(store->DeleteStoreFile(0));
    EXPECT_EQ(fs::exists(files[0]) + fs::exists(files[1]), 1);

    store.reset();
    // Destroying the last store removes its files and then the emptied folder.
    EXPECT_FALSE(fs::exists(StoreFolder()));
}

TEST_F(TempStoreTest, FoldersOfOthersAreNeverCleaned) {
    const fs::path elsewhere = folder.Path() / "elsewhere";
    fs::create_directory(elsewhere);
    std::ofstream(elsewhere / "victim.tmp") << "x";
    // ZWTmp is a link to someone else's folder; the store refuses to create files there and the
    // victim survives.
    fs::create_directory_symlink(elsewhere, StoreFolder());
    auto store = LocalStore();
    EXPECT_EQ(store->CreateStoreFile(64, 1), -1);
    store.reset();
    EXPECT_TRUE(fs::exists(elsewhere / "victim.tmp"));

    fs::remove(StoreFolder());
    fs::create_directory(StoreFolder());
    // A folder with group write is not the store's private folder, so clean-up leaves its file
    // alone.
    fs::permissions(StoreFolder(), fs::perms::owner_all | fs::perms::group_write);
    Plant("shared.tmp");
    LocalStore().reset();
    EXPECT_TRUE(fs::exists(StoreFolder() / "shared.tmp"));
}

TEST_F(TempStoreTest, CleanUpSparesFilesOtherProcessesHoldAndNeverFollowsLinks) {
    fs::create_directory(StoreFolder());
    fs::permissions(StoreFolder(), fs::perms::owner_all);
    Plant("ZW_held.tmp");
    const fs::path victim = folder.Path() / "victim.tmp";
    std::ofstream(victim) << "keep";
    // A link named like a store file, pointing outside the folder; clean-up must neither delete
    // nor touch its target.
    fs::create_symlink(victim, StoreFolder() / "ZW_link.tmp");

    // Another process holds one store file the way a live store does.
    int ready[2], done[2];
    // ready carries the child's report to the parent; done blocks the child until the parent
    // closes its write end.
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Its own copy of the write end would keep it waiting forever.
        close(done[1]);
        const int fd = open((StoreFolder() / "ZW_held.tmp").c_str(), O_RDWR);
        // The child takes an exclusive flock and reports 'y' only if both open and lock succeeded.
        char c = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        // read on done returns 0 at end of file once the parent closes done[1], so the child then
        // exits and its lock goes with it.
        if (write(ready[1], &c, 1) != 1 || read(done[0], &c, 1) < 0)
            _exit(1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    // While the child holds its lock, clean-up keeps the held file and the victim still begins
    // with 'k'.
    LocalStore().reset();
    EXPECT_TRUE(fs::exists(StoreFolder() / "ZW_held.tmp"));
    EXPECT_EQ(std::ifstream(victim).rdbuf()->sgetc(), 'k');

    close(done[1]);
    int status = 0;
    // Waiting for the child ensures its lock is gone before the next clean-up runs.
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    close(done[0]);
    // Once the other process is gone its file is the clean-up's.
    LocalStore().reset();
    EXPECT_FALSE(fs::exists(StoreFolder() / "ZW_held.tmp"));
    EXPECT_TRUE(fs::exists(victim));
}

TEST_F(TempStoreTest, AnUnusableTemporaryPathLeavesTheStoreWithoutFiles) {
    // An empty path and a 260-character path both leave the store with no folder and refuse new
    // files.
    for (const std::wstring& temp : {std::wstring(), std::wstring(260, L'x')}) {
        CZWMMFSys store(temp.c_str());
        EXPECT_STREQ(store.GetFolder(), L"");
        EXPECT_EQ(store.CreateStoreFile(64, 1), -1);
    }
    // A block size of zero or a count of zero blocks makes Create return null.
    EXPECT_EQ(CZWMMFile::Create(folder.Wide() + L"/", L"ZW_", 0, 1), nullptr);
    EXPECT_EQ(CZWMMFile::Create(folder.Wide() + L"/", L"ZW_", 64, 0), nullptr);
}

} // namespace
