// Resource packs: the parser on the bytes, then the pack loaded as a module from a file and its
// strings and pictures looked up, including ids it does not hold.

#include "FuzzSupport.h"

#include "qvplatform/gdi.h"
#include "qvplatform/module.h"
#include "qvplatform/respack.h"

#include <algorithm>

namespace {

bool SamePack(const QVResourcePack& a, const QVResourcePack& b) {
    if (a.strings != b.strings || a.pictures.size() != b.pictures.size())
        return false;
    for (const auto& [id, pic] : a.pictures) {
        auto it = b.pictures.find(id);
        if (it == b.pictures.end() || it->second.width != pic.width ||
            it->second.height != pic.height || it->second.rgb != pic.rgb)
            return false;
    }
    return true;
}

// The lookups a control makes of one id, with a buffer that fits and one that cuts.
void LookUp(HMODULE module, UINT id) {
    WCHAR big[512], small[3];
    const int n = LoadStringW(module, id, big, 512);
    QV_FUZZ_CHECK(n >= 0 && n < 512 && big[n] == 0);
    const int cut = LoadStringW(module, id, small, 3);
    QV_FUZZ_CHECK(cut == std::min(n, 2) && small[cut] == 0);
    if (HBITMAP bitmap = LoadBitmap(module, id)) {
        BITMAP bm{};
        QV_FUZZ_CHECK(GetObject(bitmap, sizeof bm, &bm) == sizeof bm);
        QV_FUZZ_CHECK(bm.bmWidth >= 1 && bm.bmHeight >= 1);
        DeleteObject(bitmap);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const qvfuzz::ScratchFile file("pack.qvres");
    qvheadless::Reset();

    QVResourcePack pack;
    const bool parsed = qvParseResourcePack(data, size, pack);
    if (parsed) {
        // What was read writes back to a pack that reads the same.
        const std::vector<uint8_t> again = qvWriteResourcePack(pack);
        QVResourcePack reread;
        QV_FUZZ_CHECK(!again.empty() && qvParseResourcePack(again.data(), again.size(), reread));
        QV_FUZZ_CHECK(SamePack(pack, reread));
    }

    HMODULE module = LoadLibraryW(file.Write(data, size));
    QV_FUZZ_CHECK((module != nullptr) == parsed);
    if (!module)
        return 0;
    for (const auto& entry : pack.strings)
        LookUp(module, entry.first);
    for (const auto& entry : pack.pictures)
        LookUp(module, entry.first);
    for (UINT id : {0u, 1u, 0xFFFFu, 0xFFFFFFFFu})
        LookUp(module, id);
    QV_FUZZ_CHECK(FreeLibrary(module));
    return 0;
}
