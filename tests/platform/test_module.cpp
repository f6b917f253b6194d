/*
 * Checks the module layer that serves strings and pictures from resource packs. Pack bytes come
 * from qvWriteResourcePack and reach it in three ways: as a file opened with LoadLibraryW, as an
 * in-process registration through qvRegisterModule or QVModuleRegistration, or as the executable's
 * own pack through qvSetExecutablePack. The tests then look modules up by name and path, read
 * strings from one module with LoadStringW, and read strings and pictures through the Afx resource
 * chain. The fixture puts the current resource handle back to the instance and clears the
 * executable pack after every test, so no test sees another's packs.
 */
#include "qvplatform/file.h"
#include "qvplatform/module.h"
#include "qvplatform/respack.h"

#include "temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Every id in pictureIds gets the same 1 x 1 picture with pixel bytes 1, 2, 3, which is just
// enough for a bitmap lookup to find that id.
std::vector<uint8_t> Pack(std::map<UINT, CString> strings, std::vector<UINT> pictureIds = {}) {
    QVResourcePack pack;
    pack.strings = std::move(strings);
    for (UINT id : pictureIds)
        pack.pictures[id] = QVResourcePicture{1, 1, {1, 2, 3}};
    return qvWriteResourcePack(pack);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the caller opens it.
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (long)bytes.size());
}

// Reads from the one module given, not the chain; a 64-character buffer holds 63 characters plus
// the terminator, so longer strings come back cut.
CString Loaded(HINSTANCE module, UINT id) {
    WCHAR buf[64];
    LoadStringW(module, id, buf, 64);
    return buf;
}

// Unlike Loaded, this searches the whole resource chain, in the order the chain test below spells
// out.
CString FromChain(UINT id) {
    WCHAR buf[64];
    AfxLoadString(id, buf, 64);
    return buf;
}

// Leaves the process's modules as it found them.
class ModuleTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Restoring the handle first keeps a pack freed by a test from lingering as the current
        // resource module.
        AfxSetResourceHandle(AfxGetInstanceHandle());
        qvSetExecutablePack(nullptr, 0);
    }
    // Per-test folder for the pack files; the tests build paths inside it with Os, Wide and Path.
    TempFolder dir;
};

} // namespace

// A .qvres file is still found under the name QVIResourceU.dll, because name lookup ignores the
// extension, as the name test below shows.
TEST_F(ModuleTest, LoadsPackFileAndFreesIt) {
    WriteFile(dir.Os("QVIResourceU.qvres"), Pack({{16354, L"Schneiden"}}));
    HMODULE h = LoadLibraryW(dir.Wide() + L"\\QVIResourceU.qvres");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Loaded(h, 16354), L"Schneiden");
    EXPECT_EQ(GetModuleHandleW(L"QVIResourceU.dll"), h);

    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(h, path, MAX_PATH);
    // The module reports the canonical path of its file, so the expected value resolves symlinks
    // in the temporary folder the same way.
    CString expected = CString::FromUtf8(std::filesystem::canonical(dir.Os("QVIResourceU.qvres")));
    EXPECT_EQ(CString(path), expected);
    // The count returned leaves out the terminator.
    EXPECT_EQ(n, (DWORD)expected.GetLength());

    EXPECT_TRUE(FreeLibrary(h));
    // One load is matched by exactly one free; the second call finds no module.
    EXPECT_FALSE(FreeLibrary(h));
    EXPECT_EQ(GetModuleHandleW(L"QVIResourceU.dll"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
    // The executable's own handle is never freed through FreeLibrary.
    EXPECT_FALSE(FreeLibrary(AfxGetInstanceHandle()));
}

// The 17-byte text file is longer than the 16-byte header of an empty pack, so it must be refused
// for its content, not for its size.
TEST_F(ModuleTest, LoadLibraryRefusesWhatIsNotAPack) {
    std::vector<uint8_t> good = Pack({{1, L"one"}});
    WriteFile(dir.Os("truncated"), std::vector<uint8_t>(good.begin(), good.end() - 1));
    WriteFile(dir.Os("empty"), {});
    WriteFile(dir.Os("text"), {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!',
                               '!', '!', '!'});
    std::filesystem::create_directory(dir.Path() / "folder");
    // A FIFO is not a regular file; a loader that opened it for reading would block waiting for a
    // writer, so it has to be refused before it is opened.
    ASSERT_EQ(mkfifo(dir.Os("fifo").c_str(), 0600), 0);
    for (const char* name : {"missing", "truncated", "empty", "text", "folder", "fifo"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadLibraryW(dir.Wide(name)), nullptr);
    }
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
    EXPECT_EQ(LoadLibraryW(L""), nullptr);
}

TEST_F(ModuleTest, LoadStringCutsAndTerminates) {
    std::vector<uint8_t> exe = Pack({{7, L"Paste"}});
    ASSERT_TRUE(qvSetExecutablePack(exe.data(), exe.size()));
    // bufLen counts the terminator, so copied is the smaller of the length and bufLen - 1: a
    // buffer of 3 gets "Pa" and returns 2, and a buffer of 6 or more gets all five characters of
    // "Paste".
    struct Case {
        int bufLen;
        int copied;
        const wchar_t* text;
    } cases[] = {{1, 0, L""}, {3, 2, L"Pa"}, {5, 4, L"Past"}, {6, 5, L"Paste"}, {32, 5, L"Paste"}};
    for (const Case& c : cases) {
        WCHAR buf[33];
        // Filling with '#' lets the check below see whether anything was written at index bufLen;
        // the buffer has 33 elements so that index 32 is still in range for the largest case.
        wmemset(buf, L'#', 33);
        EXPECT_EQ(LoadStringW(nullptr, 7, buf, c.bufLen), c.copied);
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(buf[c.bufLen], L'#'); // nothing written past the buffer
    }
    WCHAR buf[8] = L"old";
    // A zero-length buffer writes nothing at all and returns 0, so "old" survives.
    EXPECT_EQ(LoadStringW(nullptr, 7, buf, 0), 0);
    EXPECT_STREQ(buf, L"old");
    EXPECT_EQ(LoadStringW(nullptr, 7, nullptr, 8), 0);
    // A missing id still writes an empty string: buf held "old" before this call.
    EXPECT_EQ(LoadStringW(nullptr, 8, buf, 8), 0); // missing id
    EXPECT_STREQ(buf, L"");
    int notAModule = 0;
    // A pointer that is not a module handle is refused.
    EXPECT_EQ(LoadStringW((HMODULE)&notAModule, 7, buf, 8), 0);
}

TEST_F(ModuleTest, ResourceChainSearchesCurrentThenExtensionsThenExecutable) {
    // Layout of the chain: exe holds 1 to 3 and picture 30, extA holds 1 and 2, extB holds 2, 4
    // and pictures 20 and 30, and the plain library holds 5 and picture 50.
    std::vector<uint8_t> exe = Pack({{1, L"exe"}, {2, L"exe"}, {3, L"exe"}}, {30});
    std::vector<uint8_t> a = Pack({{1, L"extA"}, {2, L"extA"}});
    std::vector<uint8_t> b = Pack({{2, L"extB"}, {4, L"extB"}}, {20, 30});
    std::vector<uint8_t> c = Pack({{5, L"plain"}}, {50});
    ASSERT_TRUE(qvSetExecutablePack(exe.data(), exe.size()));
    // The last argument decides whether a registration joins the chain; plain passes false and is
    // left out, so id 5 is never found through the chain.
    QVModuleRegistration extA(L"QVChainA", a.data(), a.size(), true);
    QVModuleRegistration extB(L"QVChainB", b.data(), b.size(), true);
    QVModuleRegistration plain(L"QVChainC", c.data(), c.size(), false);
    ASSERT_TRUE(extA.m_hModule && extB.m_hModule && plain.m_hModule);
    WriteFile(dir.Os("override.qvres"), Pack({{1, L"pack"}}, {10}));
    HMODULE pack = LoadLibraryW(dir.Wide("override.qvres"));
    ASSERT_NE(pack, nullptr);
    AfxSetResourceHandle(pack);

    // id 1 is in the current pack, extA and exe and the current pack wins; id 2 is missing from
    // the pack and both extA and extB have it, so extA wins because it registered first.
    EXPECT_EQ(FromChain(1), L"pack");
    EXPECT_EQ(FromChain(2), L"extA"); // extensions in registration order
    EXPECT_EQ(FromChain(3), L"exe");
    EXPECT_EQ(FromChain(4), L"extB");
    EXPECT_EQ(FromChain(5), L""); // a library outside the chain is not searched
    EXPECT_EQ(AfxFindResourceHandle(5, RT_STRING), pack); // none holds it: the current handle
    EXPECT_EQ(AfxFindResourceHandle(10, RT_BITMAP), pack);
    EXPECT_EQ(AfxFindResourceHandle(20, RT_BITMAP), extB.m_hModule);
    // Picture 30 is in both extB and the executable, and it comes from extB because extensions are
    // searched before the executable.
    EXPECT_EQ(AfxFindResourceHandle(30, RT_BITMAP), extB.m_hModule);
    EXPECT_EQ(AfxFindResourceHandle(1, RT_BITMAP), pack); // kinds do not mix

    // Freeing or unregistering the current module falls back to the executable, never dangles.
    EXPECT_TRUE(FreeLibrary(pack));
    // Freeing the module that is the current resource handle resets the handle to the instance, so
    // id 1 now falls through to "exe".
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    EXPECT_EQ(FromChain(1), L"exe");
    AfxSetResourceHandle(extB.m_hModule);
    EXPECT_EQ(FromChain(2), L"extB");
    // Pack has been freed, so this set is ignored and extB stays current.
    AfxSetResourceHandle(pack); // stale: ignored
    EXPECT_EQ(AfxGetResourceHandle(), extB.m_hModule);
    EXPECT_TRUE(qvUnregisterModule(extB.m_hModule));
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    // Cleared because the module was already unregistered by hand, so the registration has nothing
    // left to end when its scope closes.
    extB.m_hModule = nullptr;
}

// Name lookup compares a base name without case: a directory, a "lib" prefix, a ".dll" or ".so"
// suffix and a trailing ".1" version are all dropped, so each listed spelling finds the same
// module.
TEST_F(ModuleTest, ModuleNamesAndFilePaths) {
    // The address handed to the registration lies in the test executable, so the module's file is
    // the executable itself.
    static const int inThisProgram = 0;
    HMODULE h = qvRegisterModule(L"QVTimelineU", nullptr, 0, &inThisProgram, true);
    ASSERT_NE(h, nullptr);
    for (const wchar_t* name :
         {L"QVTimelineU.dll", L"QVTimelineU", L"qvtimelineu", L"libQVTimelineU.so",
          L"/opt/app/libQVTimelineU.so.1", L"C:\\App\\QVTimelineU.dll"}) {
        EXPECT_EQ(GetModuleHandleW(name), h) << CString(name).Utf8();
    }
    // Prefixes and longer names do not match, and "lib.so" reduces to an empty name, which matches
    // nothing.
    for (const wchar_t* name : {L"QVTimeline", L"QVTimelineUX.dll", L"", L"lib.so"})
        EXPECT_EQ(GetModuleHandleW(name), nullptr) << CString(name).Utf8();
    // "libqvtimelineu.so" reduces to the name already registered, so the second registration is
    // refused.
    EXPECT_EQ(qvRegisterModule(L"libqvtimelineu.so", nullptr, 0, nullptr, false), nullptr);
    EXPECT_EQ(GetModuleHandleW(nullptr), AfxGetInstanceHandle());
    // The test binary's own base name resolves to the executable.
    EXPECT_EQ(GetModuleHandleW(L"platform_tests"), AfxGetInstanceHandle());

    CString exe = CString::FromUtf8(std::filesystem::canonical("/proc/self/exe"));
    WCHAR path[4096];
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 4096), (DWORD)exe.GetLength());
    EXPECT_EQ(CString(path), exe);
    EXPECT_EQ(GetModuleFileNameW(h, path, 4096), (DWORD)exe.GetLength());
    EXPECT_EQ(CString(path), exe);
    // Cut: terminated, and the result says the buffer was too small.
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 4), 4u);
    EXPECT_EQ(CString(path), exe.Left(3));
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 0), 0u);
    EXPECT_TRUE(qvUnregisterModule(h));
    // A handle unregisters only once.
    EXPECT_FALSE(qvUnregisterModule(h));
    EXPECT_EQ(GetModuleHandleW(L"QVTimelineU.dll"), nullptr);

    // A library's file comes from the address it registers with.
    HMODULE lib = qvRegisterModule(L"QVInPlatform", nullptr, 0,
                                   reinterpret_cast<const void*>(&qvRegisterModule), false);
    ASSERT_NE(lib, nullptr);
    EXPECT_GT(GetModuleFileNameW(lib, path, 4096), 0u);
    // qvRegisterModule lives in the platform library, so its address gives that library's path,
    // not the executable's.
    EXPECT_EQ(std::filesystem::path(CString(path).Utf8()).filename(), "libqvplatform.so");
    qvUnregisterModule(lib);
}

TEST_F(ModuleTest, RegistrationRefusesMalformedPacksAndEndsWithScope) {
    std::vector<uint8_t> bad = Pack({{1, L"x"}});
    // Offset 4 holds the version word, so 9 makes the header invalid, and both registration and
    // installing it as the executable pack refuse it.
    bad[4] = 9; // version
    EXPECT_EQ(qvRegisterModule(L"QVBad", bad.data(), bad.size(), nullptr, true), nullptr);
    EXPECT_FALSE(qvSetExecutablePack(bad.data(), bad.size()));
    {
        std::vector<uint8_t> good = Pack({{1, L"x"}});
        QVModuleRegistration reg(L"QVScoped", good.data(), good.size(), true);
        EXPECT_EQ(GetModuleHandleW(L"QVScoped"), reg.m_hModule);
        EXPECT_EQ(Loaded(reg.m_hModule, 1), L"x");
    }
    // Once the registration's scope ends, the name no longer resolves.
    EXPECT_EQ(GetModuleHandleW(L"QVScoped"), nullptr);
}
