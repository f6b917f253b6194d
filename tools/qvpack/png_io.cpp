/*
 * Loads PNG files into an RgbImage with stb_image and writes them back with stb_image_write; the
 * decoder is built here for PNG only and reads from memory, not through its own file calls.
 * ReadRgbPng reads the whole file into a buffer, checks the header's channel count and size
 * against the pack's side limit, and only then decodes to three bytes a pixel. WriteRgbPng stores
 * the rows tightly packed, width * 3 bytes each.
 */
#include "png_io.h"

#include "qvplatform/respack.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <fstream>
#include <iterator>
#include <memory>

bool ReadRgbPng(const std::string& path, RgbImage& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // stb takes the buffer length as an int, so larger files are refused before the casts below.
    if (bytes.size() > (size_t)INT32_MAX) {
        error = path + ": file too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // Read the header first so that a huge declared size is refused before anything is decoded.
    if (!stbi_info_from_memory(bytes.data(), (int)bytes.size(), &w, &h, &channels)) {
        error = path + ": not a readable PNG (" + stbi_failure_reason() + ")";
        return false;
    }
    // The count comes from the file's header, so a grey or alpha PNG is refused even though the
    // decoder could convert it.
    if (channels != 3) {
        error = path + ": must be 24-bit RGB without alpha (has " + std::to_string(channels) +
                " channels)";
        return false;
    }
    if (w < 1 || h < 1 || w > QV_RESPACK_MAX_SIDE || h > QV_RESPACK_MAX_SIDE) {
        error =
            path + ": size " + std::to_string(w) + " x " + std::to_string(h) + " is out of bounds";
        return false;
    }
    // The decoded buffer belongs to stb and is freed with stbi_image_free on every path, including
    // a failing assign.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), (int)bytes.size(), &w, &h, &channels, 3),
        stbi_image_free);
    if (!pixels) {
        error = path + ": cannot decode (" + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    // Asking for 3 channels makes the output exactly w * h * 3 bytes; for example, 4 x 2 gives 24.
    out.rgb.assign(pixels.get(), pixels.get() + (size_t)w * (size_t)h * 3);
    return true;
}

bool WriteRgbPng(const std::string& path, const RgbImage& image) {
    return stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(),
                          image.width * 3) != 0;
}
