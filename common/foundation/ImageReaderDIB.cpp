// The reader of uncompressed, bottom-up Windows BMP files of 1, 2, 4, 8 and 24 bits per pixel.
#include "common/foundation/ImageReaderDIB.h"

#include "common/foundation/ReadBinaryInt.h"
#include "common/foundation/file_error.h"
#include "common/foundation/memory_error.h"

#include <algorithm>
#include <new>

namespace {

// Decodes a BMP stream into an Image in one forward pass, without seeking. Read drives the steps
// in file order: ReadHeader, the image's size and bit count, ReadPalette, CreateBitmap,
// ReadPixels. They share the parsed headers, the target image and position_, the bytes consumed
// since Read began, from which ReadPalette works out how far off the pixel rows still are.
// ReadPixels holds the rows in pixels_, and GetColor and GetIndex pick single pixels out of them
// with the stride that CreateBitmap worked out.
constexpr uint16_t kSignature = 0x4D42; // "BM"
constexpr uint32_t kInfoHeaderSize = 40;
// Pixel rows are read a block at a time, so a file that claims a huge picture but holds little
// fails before its whole size is ever held.
constexpr size_t kReadBlock = 1 << 20;

} // namespace

ImageReaderDIB::~ImageReaderDIB() {
    Free();
}

void ImageReaderDIB::Free() {
    fileHeader_.reset();
    info_.reset();
    // Swapping with an empty vector gives the memory back; clear would keep the capacity for as
    // long as the reader lives.
    std::vector<unsigned char>().swap(pixels_);
    position_ = 0;
}

void ImageReaderDIB::Read(Image& image, std::istream& stream) {
    target_ = &image;
    // The inner try turns a failed allocation into memory_error, which then takes the same
    // clean-up path as the other failures.
    try {
        try {
            image.Release();
            image.CreateHeader();
            fileHeader_ = std::make_unique<FileHeader>();
            info_ = std::make_unique<BitmapInfo>();
            ReadHeader(stream);
            const BitmapInfoHeader& h = info_->bmiHeader;
            image.SetWidth(h.biWidth);
            image.SetHeight(h.biHeight);
            image.SetBitCount(h.biBitCount);
            ReadPalette(stream);
            // ReadPixels takes its byte count and stride from the image, so the bitmap must exist
            // before it runs.
            image.CreateBitmap();
            ReadPixels(stream);
        } catch (const std::bad_alloc&) {
            throw memory_error();
        }
    } catch (const myexception&) {
        Free();
        image.Release();
        target_ = nullptr;
        // The bare throw keeps the exception's own type, so a caller can tell format_error from
        // file_error.
        throw;
    }
    Free();
    target_ = nullptr;
}

int32_t ImageReaderDIB::ReadInt(std::istream& stream, int count) {
    const int32_t value = ReadBinaryInt(stream, count, false);
    // Counted only once ReadBinaryInt has returned, so a read that throws leaves position_ as it
    // was.
    position_ += static_cast<uint64_t>(count);
    return value;
}

bool ImageReaderDIB::Skip(std::istream& stream, uint64_t count) {
    char block[4096];
    while (count > 0) {
        // 5000 bytes go as a step of 4096 and one of 904.
        const std::streamsize step = static_cast<std::streamsize>(std::min<uint64_t>(count, sizeof block));
        stream.read(block, step);
        position_ += static_cast<uint64_t>(stream.gcount());
        if (stream.gcount() != step) {
            return false;
        }
        count -= static_cast<uint64_t>(step);
    }
    return true;
}

void ImageReaderDIB::ReadHeader(std::istream& stream) {
    FileHeader& f = *fileHeader_;
    // Filled field by field, because alignment usually pads FileHeader after bfType, so its memory
    // layout does not match the 14 bytes in the file.
    f.bfType = static_cast<uint16_t>(ReadInt(stream, 2));
    f.bfSize = static_cast<uint32_t>(ReadInt(stream, 4));
    f.bfReserved1 = static_cast<uint16_t>(ReadInt(stream, 2));
    f.bfReserved2 = static_cast<uint16_t>(ReadInt(stream, 2));
    f.bfOffBits = static_cast<uint32_t>(ReadInt(stream, 4));
    if (f.bfType != kSignature) {
        throw Image::format_error();
    }

    BitmapInfoHeader& h = info_->bmiHeader;
    h.biSize = static_cast<uint32_t>(ReadInt(stream, 4));
    h.biWidth = ReadInt(stream, 4);
    h.biHeight = ReadInt(stream, 4);
    h.biPlanes = static_cast<uint16_t>(ReadInt(stream, 2));
    h.biBitCount = static_cast<uint16_t>(ReadInt(stream, 2));
    h.biCompression = static_cast<uint32_t>(ReadInt(stream, 4));
    h.biSizeImage = static_cast<uint32_t>(ReadInt(stream, 4));
    h.biXPelsPerMeter = ReadInt(stream, 4);
    h.biYPelsPerMeter = ReadInt(stream, 4);
    h.biClrUsed = static_cast<uint32_t>(ReadInt(stream, 4));
    h.biClrImportant = static_cast<uint32_t>(ReadInt(stream, 4));

    // For 8 bits a 0 becomes 256, so ReadPalette consumes 1024 bytes; for 24 bits it stays 0 and
    // no entry is read.
    if (h.biClrUsed == 0 && h.biBitCount <= 8) {
        h.biClrUsed = 1u << h.biBitCount;
    }
    if (h.biCompression != kBiRgb || h.biHeight < 0) {
        throw Image::format_error();
    }
    // The palette block holds 256 entries, and a packed pixel can name no more than 2^bits.
    const uint32_t holds = h.biBitCount <= 8 ? (1u << h.biBitCount) : BitmapInfo::kMaxPalette;
    // Must precede ReadPalette, whose loop writes biClrUsed entries into bmiColors with no bounds
    // test of its own.
    if (h.biClrUsed > holds) {
        throw Image::format_error();
    }
    // A biSize of 124 skips 84 bytes. The subtraction is unsigned, so the comparison has to come
    // first.
    if (h.biSize > kInfoHeaderSize && !Skip(stream, h.biSize - kInfoHeaderSize)) {
        throw file_error();
    }
}

void ImageReaderDIB::ReadPalette(std::istream& stream) {
    const BitmapInfoHeader& h = info_->bmiHeader;
    // A 24-bit file may carry entries too; they are read to move the stream on but not passed to
    // the image.
    for (uint32_t i = 0; i < h.biClrUsed; ++i) {
        RgbQuad& q = info_->bmiColors[i];
        q.rgbBlue = static_cast<uint8_t>(ReadInt(stream, 1));
        q.rgbGreen = static_cast<uint8_t>(ReadInt(stream, 1));
        q.rgbRed = static_cast<uint8_t>(ReadInt(stream, 1));
        q.rgbReserved = static_cast<uint8_t>(ReadInt(stream, 1));
    }
    if (h.biBitCount <= 8) {
        // Runs over all 2^bits indexes, so those past biClrUsed get whatever the new BitmapInfo
        // started with.
        for (int i = 0; i < (1 << h.biBitCount); ++i) {
            const RgbQuad& q = info_->bmiColors[i];
            target_->SetPaletteColor(i, Color(q.rgbRed, q.rgbGreen, q.rgbBlue));
        }
    }
    // Whatever lies between the palette and the pixel rows is skipped; rows that start inside
    // what was already read are taken from here on.
    if (fileHeader_->bfOffBits > position_ && !Skip(stream, fileHeader_->bfOffBits - position_)) {
        throw Image::format_error();
    }
}

void ImageReaderDIB::ReadPixels(std::istream& stream) {
    const int bits = target_->GetBitCount();
    // 16 bits stop here. 32 bits pass this test and are refused by the checked SetPixelColor at
    // the first pixel.
    if (bits < 24 && !Image::IsIndexedBitCount(bits)) {
        throw Image::not_support();
    }
    const size_t size = static_cast<size_t>(target_->GetImageSize());
    pixels_.clear();
    while (pixels_.size() < size) {
        const size_t had = pixels_.size();
        // A picture of 2.5 MiB is read as two full blocks and one of half a MiB.
        const size_t step = std::min(size - had, kReadBlock);
        pixels_.resize(had + step);
        stream.read(reinterpret_cast<char*>(pixels_.data() + had), static_cast<std::streamsize>(step));
        if (static_cast<size_t>(stream.gcount()) != step) {
            throw Image::format_error();
        }
    }
    position_ += size;

    const int width = target_->GetWidth();
    const int height = target_->GetHeight();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (bits < 24) {
                // Pixels go through the virtual setters rather than a block copy, so an image that
                // overrides them sees each one.
                target_->SetPixelIndex(Point(x, y), GetIndex(x, y), true);
            } else {
                target_->SetPixelColor(Point(x, y), GetColor(x, y), true);
            }
        }
    }
}

Color ImageReaderDIB::GetColor(int x, int y) {
    // Rows lie bottom first: with stride 8 and height 3, y = 0 starts at byte 16 and y = 2 at byte
    // 0. The product is formed in 64 bits.
    const int64_t row = static_cast<int64_t>(target_->GetStride()) * (target_->GetHeight() - y - 1);
    const unsigned char* p = pixels_.data() + row + 3 * static_cast<int64_t>(x);
    return Color(p[2], p[1], p[0]);
}

int ImageReaderDIB::GetIndex(int x, int y) {
    const int bits = target_->GetBitCount();
    const int64_t row = static_cast<int64_t>(target_->GetStride()) * (target_->GetHeight() - y - 1);
    const int64_t bit = static_cast<int64_t>(x) * bits;
    // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 is bit 8, so byte 1 with shift
    // 4 (the high half); x = 3 is bit 12, the same byte with shift 0.
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    return (pixels_[static_cast<size_t>(row + bit / 8)] >> shift) & ((1 << bits) - 1);
}
