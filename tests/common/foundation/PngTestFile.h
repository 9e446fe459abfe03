// Test pictures made with libpng's write side: any bit depth, colour type, interlacing and chunk.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct PngTestFile {
    int width = 1;
    int height = 1;
    int bitDepth = 8;
    int colorType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    // Channel values, row by row from the top, pixel by pixel, channel by channel, each within
    // the bit depth.
    std::vector<uint16_t> samples;
    std::vector<std::array<uint8_t, 3>> palette;
    // bKGD: an index for palette pictures, the grey level for grey ones, else red, green, blue.
    std::optional<std::array<uint16_t, 3>> background;
    // tRNS: palette alphas for palette pictures, else the transparent grey level or colour.
    std::vector<uint8_t> paletteAlpha;
    std::optional<std::array<uint16_t, 3>> transparent;

    int Channels() const {
        switch (colorType) {
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        default:
            return 1;
        }
    }

    // The whole file.
    std::string Write() const {
        std::string out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        std::vector<std::vector<png_byte>> rows = Rows();
        std::vector<png_bytep> pointers;
        for (auto& row : rows) {
            pointers.push_back(row.data());
        }
        if (setjmp(png_jmpbuf(png)) != 0) {
            png_destroy_write_struct(&png, &info);
            throw std::runtime_error("libpng could not write the test picture");
        }
        png_set_write_fn(png, &out, Append, nullptr);
        png_set_IHDR(png, info, width, height, bitDepth, colorType,
                     interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> plte;
        for (const auto& entry : palette) {
            plte.push_back(png_color{entry[0], entry[1], entry[2]});
        }
        if (!plte.empty()) {
            png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
        }
        png_color_16 back{};
        if (background) {
            back.index = static_cast<png_byte>((*background)[0]);
            back.gray = (*background)[0];
            back.red = (*background)[0];
            back.green = (*background)[1];
            back.blue = (*background)[2];
            png_set_bKGD(png, info, &back);
        }
        png_color_16 trans{};
        if (!paletteAlpha.empty()) {
            png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
        } else if (transparent) {
            trans.gray = (*transparent)[0];
            trans.red = (*transparent)[0];
            trans.green = (*transparent)[1];
            trans.blue = (*transparent)[2];
            png_set_tRNS(png, info, nullptr, 0, &trans);
        }
        png_write_info(png, info);
        if (bitDepth < 8) {
            png_set_packing(png);
        }
        png_write_image(png, pointers.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }

private:
    static void Append(png_structp png, png_bytep data, size_t length) {
        static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
    }

    // One byte a sample below 8 bits (libpng packs them), two big-endian bytes at 16.
    std::vector<std::vector<png_byte>> Rows() const {
        const int channels = Channels();
        std::vector<std::vector<png_byte>> rows(height);
        for (int y = 0; y < height; ++y) {
            for (int i = 0; i < width * channels; ++i) {
                const uint16_t v = samples.at(static_cast<size_t>(y) * width * channels + i);
                if (bitDepth == 16) {
                    rows[y].push_back(static_cast<png_byte>(v >> 8));
                    rows[y].push_back(static_cast<png_byte>(v & 0xFF));
                } else {
                    rows[y].push_back(static_cast<png_byte>(v));
                }
            }
        }
        return rows;
    }
};
