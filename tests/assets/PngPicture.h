// Decodes a PNG file into plain RGBA pixels for the picture checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;          // the file stores an alpha channel or transparency
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, rows top to bottom

    bool IsBlack(int x, int y) const;
    // Red, green, blue of a pixel packed as 0xRRGGBB.
    std::uint32_t Rgb(int x, int y) const;
};

// Reads the file; throws std::runtime_error with libpng's message when it cannot be decoded.
PngPicture ReadPng(const std::string& path);
