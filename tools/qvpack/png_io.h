#pragma once

// PNG files as plain 8-bit RGB rows, read and written with stb.

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // width * height * 3 bytes, rows top to bottom
};

// Reads a 24-bit PNG. False with a message for a missing or undecodable file, a picture with an
// alpha channel or grey levels only, or one larger than the pack allows.
bool ReadRgbPng(const std::string& path, RgbImage& out, std::string& error);
bool WriteRgbPng(const std::string& path, const RgbImage& image);
