// PNG reading and writing through stb_image. Files are read by the layer itself so that a
// folder, a pipe or an oversized file is refused before any decoding.

#include "gdi_objects.h"

#include <climits>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// 256 << 20 is 268,435,456 bytes (256 MiB).
constexpr off_t kMaxPngFileBytes = off_t(256) << 20;

bool ReadRegularFile(const std::string& path, std::vector<unsigned char>& out) {
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer; the type and size checks run on
    // the opened descriptor with fstat.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxPngFileBytes;
    if (ok) {
        out.resize((size_t)st.st_size);
        size_t got = 0;
        while (got < out.size()) {
            ssize_t r = ::read(fd, out.data() + got, out.size() - got);
            // A short file or read error stops the loop, and the vector is trimmed to what was
            // read; the call still succeeds and the decoder sees the shorter data.
            if (r <= 0)
                break;
            got += (size_t)r;
        }
        out.resize(got);
    }
    ::close(fd);
    return ok;
}

// stb_image_write callback: each encoded chunk is appended to the vector passed as context.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    auto* bytes = static_cast<unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

BOOL SaveSurface(const QVSurface& s, const CString& path) {
    if (s.width <= 0 || s.height <= 0)
        return FALSE;
    // Three bytes per pixel; only the red, green and blue parts of each COLORREF are kept.
    std::vector<unsigned char> rgb((size_t)s.width * (size_t)s.height * 3);
    for (size_t i = 0; i < s.pixels.size(); ++i) {
        rgb[i * 3] = GetRValue(s.pixels[i]);
        rgb[i * 3 + 1] = GetGValue(s.pixels[i]);
        rgb[i * 3 + 2] = GetBValue(s.pixels[i]);
    }
    std::vector<unsigned char> png;
    // The stride is width*3 because rows are packed with no padding.
    if (!stbi_write_png_to_func(AppendBytes, &png, s.width, s.height, 3, rgb.data(), s.width * 3))
        return FALSE;
    std::ofstream f(path.Utf8(), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(png.data()), (std::streamsize)png.size());
    // good() after the write reports both a failed open and a failed write.
    return f.good() ? TRUE : FALSE;
}

} // namespace

HBITMAP qvDecodePng(const void* data, size_t size) {
    // stb_image takes the length as an int, hence the INT_MAX limit.
    if (!data || size == 0 || size > (size_t)INT_MAX)
        return nullptr;
    auto* bytes = static_cast<const stbi_uc*>(data);
    int w = 0, h = 0, n = 0;
    // Only the header is read at this point, so oversized images are refused before any pixel
    // memory is allocated; the 64-bit product keeps, for example, 70000*70000 from overflowing.
    if (!stbi_info_from_memory(bytes, (int)size, &w, &h, &n) || w <= 0 || h <= 0 ||
        w > QV_MAX_BITMAP_SIDE || h > QV_MAX_BITMAP_SIDE || (int64_t)w * h > QV_MAX_BITMAP_PIXELS)
        return nullptr;
    // Three channels are requested whatever the file holds; n reports the file's own channel
    // count.
    stbi_uc* rgb = stbi_load_from_memory(bytes, (int)size, &w, &h, &n, 3);
    if (!rgb)
        return nullptr;
    std::vector<COLORREF> pixels((size_t)w * (size_t)h);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = RGB(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    stbi_image_free(rgb);
    return qvCreateBitmapFromPixels(w, h, pixels.data());
}

HBITMAP qvLoadPng(const CString& path) {
    std::vector<unsigned char> data;
    if (!ReadRegularFile(path.Utf8(), data))
        return nullptr;
    return qvDecodePng(data.data(), data.size());
}

BOOL qvSavePng(HBITMAP bitmap, const CString& path) {
    QVSurface* s = qvBitmapSurface(bitmap);
    return s ? SaveSurface(*s, path) : FALSE;
}

BOOL qvSaveDCPng(HDC hdc, const CString& path) {
    QVDCObject* dc = qvDC(hdc);
    if (!dc)
        return FALSE;
    // A DC that draws into an external surface saves that surface, otherwise the surface of its
    // bitmap.
    return SaveSurface(dc->external ? *dc->external : dc->bitmap->surface, path);
}
