#include "ControlFixture.h"

#include "support/ResourceDLL.h"

#include "qvplatform/module.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

CString String(CResourceDLL& res, UINT id, BOOL* ok = nullptr) {
    WCHAR buf[260] = {};
    BOOL found = res.GetString(id, buf, 260);
    if (ok)
        *ok = found;
    return CString(buf);
}

// The picture's pixels, row by row.
std::vector<COLORREF> Pixels(HBITMAP bmp) {
    std::vector<COLORREF> px;
    BITMAP bm = {};
    GetObject(bmp, sizeof bm, &bm);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x)
            px.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    return px;
}

std::vector<COLORREF> TakePixels(HBITMAP bmp) {
    std::vector<COLORREF> px = bmp ? Pixels(bmp) : std::vector<COLORREF>{};
    if (bmp)
        DeleteObject(bmp);
    return px;
}

std::string ExecutableFolder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    path[n > 0 ? n : 0] = 0;
    std::string s(path);
    return s.substr(0, s.rfind('/') + 1);
}

} // namespace

TEST(Resources, ModuleHoldsEveryPictureAtItsSizeAndEveryString) {
    HMODULE own = GetModuleHandleW(QV_TIMELINE_MODULE_NAME);
    ASSERT_NE(own, nullptr);
    std::ifstream manifest(QV_SOURCE_DIR "/res/manifest.tsv");
    ASSERT_TRUE(manifest);
    int pictures = 0;
    for (std::string line; std::getline(manifest, line);) {
        std::istringstream in(line);
        UINT id;
        int w, h;
        if (!(in >> id >> w >> h))
            continue;
        HBITMAP bmp = LoadBitmap(own, id);
        ASSERT_NE(bmp, nullptr) << id;
        BITMAP bm = {};
        GetObject(bmp, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, w) << id;
        EXPECT_EQ(bm.bmHeight, h) << id;
        DeleteObject(bmp);
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
    WCHAR buf[64];
    for (UINT id = 16354; id <= 16377; ++id) {
        if (id >= 16372 && id <= 16375)
            continue; // pictures
        EXPECT_GT(LoadStringW(own, id, buf, 64), 0) << id;
    }
}

TEST_F(ControlTest, WithoutResourceLibraryEverythingComesFromTheModule) {
    const wchar_t* labels[] = {L"Cut",      L"Copy",        L"Paste",    L"Delete",
                               L"Group",    L"Ungroup",     L"Add Clip", L"Apply Clip",
                               L"Property", L"Profile Edit"};
    EXPECT_TRUE(frame->m_strMenuText[0].IsEmpty());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(frame->m_strMenuText[i + 1], labels[i]);
    EXPECT_EQ(frame->m_ResourceDLL.m_hResDLL, nullptr);
    EXPECT_EQ(frame->m_ResourceDLL.m_hModule, GetModuleHandleW(QV_TIMELINE_MODULE_NAME));
    EXPECT_EQ(frame->m_ImageList.GetImageCount(), 4);
    EXPECT_EQ(Track(TRACK_WAVE)->m_crPlayLine, RGB(255, 162, 0));
    EXPECT_EQ(Track(TRACK_WAVE)->m_crCursor, RGB(169, 34, 34));
    EXPECT_EQ(Track(TRACK_WAVE)->m_nClipAlpha, 128);
    EXPECT_EQ(Track(TRACK_WAVE)->m_nClipEdgeAlpha, 140);
    EXPECT_EQ(Track(TRACK_WAVE)->m_crClip, RGB(59, 89, 162));
    EXPECT_EQ(Track(TRACK_WAVE)->m_nOverlapAlpha, 30);
    EXPECT_EQ(Track(TRACK_WAVE)->m_crOverlap, RGB(153, 0, 0));
}

TEST(Resources, LibraryOverridesWhatItHoldsAndFallsBackForTheRest) {
    CResourceDLL res(nullptr);
    res.SetUpForTimeline();
    HMODULE own = res.m_hModule;
    ASSERT_TRUE(res.LoadResourceDLL(QV_SAMPLE_PACK));
    EXPECT_EQ(AfxGetResourceHandle(), res.m_hResDLL);

    EXPECT_EQ(String(res, 16354), L"Ausschneiden");
    BOOL ok = FALSE;
    EXPECT_EQ(String(res, 16358, &ok), L"Group"); // "*" in the library
    EXPECT_TRUE(ok);
    EXPECT_EQ(String(res, 16363), L"Profile Edit"); // not in the library

    // 16060 is missing from the library, 16061 is its own.
    EXPECT_EQ(TakePixels(res.GetBitmap(16060)), TakePixels(LoadBitmap(own, 16060)));
    EXPECT_NE(TakePixels(res.GetBitmap(16061)), TakePixels(LoadBitmap(own, 16061)));
    EXPECT_EQ(TakePixels(res.GetBitmap(16061)), TakePixels(LoadBitmap(res.m_hResDLL, 16061)));
    EXPECT_EQ(res.GetBitmap(12345), nullptr);
    ok = TRUE;
    String(res, 12345, &ok);
    EXPECT_FALSE(ok);
}

TEST(Resources, MalformedOrMissingLibraryIsRefused) {
    const std::string bad = ::testing::TempDir() + "bad.qvres";
    std::ofstream(bad) << "QVRP this is not a pack";
    CResourceDLL res(nullptr);
    res.SetUpForTimeline();
    EXPECT_FALSE(res.LoadResourceDLL(CString::FromUtf8(bad)));
    EXPECT_FALSE(res.LoadResourceDLL(L"/nonexistent/QVIResourceU.qvres"));
    EXPECT_EQ(res.m_hResDLL, nullptr);
    EXPECT_EQ(String(res, 16354), L"Cut");
    std::remove(bad.c_str());
}

TEST(Resources, ModulePathLiesBesideTheHostExecutable) {
    WCHAR buf[4096];
    EXPECT_EQ(MakeModulePath(buf, 4096, L"QVIResourceU.qvres"), buf);
    EXPECT_EQ(CString(buf).Utf8(), ExecutableFolder() + "QVIResourceU.qvres");
    MakeModulePath(buf, 4096, nullptr);
    EXPECT_EQ(CString(buf).Utf8(), ExecutableFolder());
    EXPECT_EQ(MakeModulePath(nullptr, 10, L"x"), nullptr);
    WCHAR small[4] = {L'?', L'?', L'?', L'?'};
    MakeModulePath(small, 4, L"file");
    EXPECT_EQ(small[3], 0); // cut and terminated
}
