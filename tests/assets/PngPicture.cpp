// PNG decoding through libpng's simplified reading interface.
#include "tests/assets/PngPicture.h"

#include <png.h>
#include <stdexcept>

bool PngPicture::IsBlack(int x, int y) const {
    return Rgb(x, y) == 0;
}

// Four bytes per pixel, row after row: in a picture 640 wide, pixel (2, 1) starts at byte (640 +
// 2) * 4 = 2568. The position must lie inside the picture; alpha is left out of the result.
std::uint32_t PngPicture::Rgb(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return (static_cast<std::uint32_t>(rgba[i]) << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
}

PngPicture ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        throw std::runtime_error(path + ": " + image.message);
    }
    PngPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // Read before the next line replaces the file's own format with the requested one; afterwards
    // the flag would be set for every picture.
    picture.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE depends on the format, so RGBA must be chosen first.
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        const std::string message = image.message;
        png_image_free(&image);
        throw std::runtime_error(path + ": " + message);
    }
    return picture;
}
