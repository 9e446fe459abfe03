// The PNG decoder on libpng: palette and grey pictures stay indexed, colour becomes 24-bit BGR.
#include "common/foundation/ImageReaderPNG.h"

#include "common/foundation/exec_error.h"
#include "common/foundation/memory_error.h"

#include <png.h>

#include <csetjmp>

namespace {

// Pulls exactly `count` bytes from the stream; false when the stream has fewer or fails.
bool ReadExactly(std::istream& stream, png_bytep data, size_t count) noexcept {
    // Stream exceptions are caught here because they must not unwind through libpng's C frames,
    // which call this code; they become a short read instead.
    try {
        stream.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(count));
        return static_cast<size_t>(stream.gcount()) == count;
    } catch (...) {
        return false;
    }
}

// libpng's read function. A short read is a libpng error, which jumps back to the reader.
void ReadFromStream(png_structp png, png_bytep data, size_t count) {
    if (!ReadExactly(*static_cast<std::istream*>(png_get_io_ptr(png)), data, count)) {
        png_error(png, "the picture's data ends early");
    }
}

} // namespace

ImageReaderPNG::~ImageReaderPNG() {
    Finish();
}

// Runs ReadImage and frees the libpng state on success and on a caught failure alike. A
// myexception of whatever kind leaves as a plain myexception with the same text, so callers cannot
// catch format_error or memory_error by type here.
void ImageReaderPNG::Read(Image& image, std::istream& stream) {
    target_ = &image;
    try {
        ReadImage(stream);
    } catch (const myexception& e) {
        Finish();
        image.Release();
        target_ = nullptr;
        throw myexception(e.what());
    }
    Finish();
    target_ = nullptr;
}

void ImageReaderPNG::ReadImage(std::istream& stream) {
    target_->Release();
    target_->CreateHeader();
    // With null handlers libpng uses its default error function, which jumps to the setjmp point
    // in Decode. If a later step throws, Finish, called from Read, destroys the structs.
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png_ == nullptr) {
        throw exec_error();
    }
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
        throw exec_error();
    }
    if (!Decode(stream)) {
        throw Image::format_error();
    }
}

// The frame that libpng jumps back to: false after a libpng error. Exceptions of our own pass
// through it normally.
bool ImageReaderPNG::Decode(std::istream& stream) {
    // The jump target must be set before the reading calls below, and this frame must stay active
    // while they run. The structs and row buffer are members, so they survive a jump and Finish
    // can free them.
    if (setjmp(png_jmpbuf(png_)) != 0) {
        return false;
    }
    png_set_read_fn(png_, &stream, ReadFromStream);
    png_read_info(png_, info_);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_get_IHDR(png_, info_, &width, &height, &bitDepth_, &colorType_, &interlaceType_, nullptr, nullptr);
    // libpng holds both within 2^31 - 1.
    target_->SetWidth(static_cast<int>(width));
    target_->SetHeight(static_cast<int>(height));
    SetTransforms();
    // The bit count must be set before ReadPalette, since SetGray builds its ramp from it.
    target_->SetBitCount(GetBitCount());
    ReadPalette();
    target_->CreateBitmap();
    ReadRows();
    // Reads on to the end of the PNG, so a file cut off after its last row still fails.
    png_read_end(png_, nullptr);
    return true;
}

void ImageReaderPNG::Finish() {
    rows_.reset();
    rowBytes_ = 0;
    if (png_ != nullptr) {
        // info_ is null when only the first struct could be made. Both pointers end up null, so
        // the destructor can call Finish again without harm.
        png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
    }
    png_ = nullptr;
    info_ = nullptr;
}

// Maps the file's colour type and depth to the image's bit count: 16-bit grey gives 8, 16-bit RGB
// gives 24. Other combinations, such as grey with alpha, give 0, which CreateBitmap refuses.
int ImageReaderPNG::GetBitCount() {
    switch (colorType_) {
    case PNG_COLOR_TYPE_PALETTE:
        return (bitDepth_ == 1 || bitDepth_ == 2 || bitDepth_ == 4 || bitDepth_ == 8) ? bitDepth_ : 0;
    case PNG_COLOR_TYPE_GRAY:
        if (bitDepth_ == 16) {
            return 8;
        }
        return (bitDepth_ == 1 || bitDepth_ == 2 || bitDepth_ == 4 || bitDepth_ == 8) ? bitDepth_ : 0;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return (bitDepth_ == 8 || bitDepth_ == 16) ? 24 : 0;
    default:
        return 0;
    }
}

void ImageReaderPNG::SetTransforms() {
    if (bitDepth_ == 16) {
        png_set_strip_16(png_);
    }
    if (bitDepth_ < 8) {
        // Spreads pixels of 1, 2 or 4 bits to one byte each without scaling the value, so ReadRows
        // can use row[x] directly as the index.
        png_set_packing(png_);
    }
    if (colorType_ == PNG_COLOR_TYPE_RGB || colorType_ == PNG_COLOR_TYPE_RGB_ALPHA) {
        png_set_bgr(png_);
    }
    const int passes = png_set_interlace_handling(png_);
    passes_ = interlaceType_ == PNG_INTERLACE_NONE ? 1 : passes;
    // Must follow the transform settings: it updates info_, from which ReadRows takes the length
    // of a transformed row.
    png_read_update_info(png_, info_);
}

void ImageReaderPNG::ReadPalette() {
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png_, info_, &palette, &count) != 0 && palette != nullptr) {
        for (int i = 0; i < count && i < BitmapInfo::kMaxPalette; ++i) {
            target_->SetPaletteColor(i, Color(palette[i].red, palette[i].green, palette[i].blue));
        }
        return;
    }
    if (colorType_ == PNG_COLOR_TYPE_GRAY && target_->GetBitCount() < 24) {
        // At 2 bits the ramp is 0, 85, 170, 255, so the raw grey samples serve as palette indexes.
        target_->SetGray(true);
    }
}

void ImageReaderPNG::ReadRows() {
    const int width = target_->GetWidth();
    const int height = target_->GetHeight();
    rowBytes_ = png_get_rowbytes(png_, info_);
    // The whole picture is held because each pass of an interlaced one adds pixels to the same
    // rows, and earlier passes must be kept.
    rows_.reset(static_cast<unsigned char*>(std::calloc(static_cast<size_t>(height), rowBytes_)));
    if (!rows_) {
        throw memory_error();
    }
    for (int pass = 0; pass < passes_; ++pass) {
        for (int y = 0; y < height; ++y) {
            png_read_row(png_, rows_.get() + rowBytes_ * static_cast<size_t>(y), nullptr);
        }
    }

    // The background under partly transparent pixels: bKGD as stored, taken at 8 bits for a
    // 16-bit picture (the depth its pixels were stripped to), or black.
    int backRed = 0;
    int backGreen = 0;
    int backBlue = 0;
    png_color_16p background = nullptr;
    if (colorType_ == PNG_COLOR_TYPE_RGB_ALPHA && png_get_bKGD(png_, info_, &background) != 0 &&
        background != nullptr) {
        const int shift = bitDepth_ == 16 ? 8 : 0;
        backRed = background->red >> shift;
        backGreen = background->green >> shift;
        backBlue = background->blue >> shift;
    }

    const bool indexed = target_->GetBitCount() < 24;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rows_.get() + rowBytes_ * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            const Point point(x, y);
            if (indexed) {
                // PNG rows run top to bottom, as Point's y does; the image's setters turn that
                // into bottom-up storage.
                target_->SetPixelIndex(point, row[x], true);
            } else if (colorType_ == PNG_COLOR_TYPE_RGB_ALPHA) {
                const unsigned char* p = row + 4 * static_cast<size_t>(x);
                const int a = p[3];
                auto mix = [a](int c, int back) {
                    // Blends by alpha and drops the fraction: c = 200, a = 128 and back = 100 give
                    // 38300 / 256 = 149.
                    const int v = (c * a + back * (255 - a)) / 256;
                    return v > 255 ? 255 : v;
                };
                target_->SetPixelColor(
                    point, Color(mix(p[2], backRed), mix(p[1], backGreen), mix(p[0], backBlue)), true);
            } else {
                // png_set_bgr has put blue first, so red is p[2].
                const unsigned char* p = row + 3 * static_cast<size_t>(x);
                target_->SetPixelColor(point, Color(p[2], p[1], p[0]), true);
            }
        }
    }
    rows_.reset();
}
