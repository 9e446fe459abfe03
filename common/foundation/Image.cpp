// A picture in memory: a bottom-up device-independent bitmap with its header and palette.
#include "common/foundation/Image.h"

#include "common/foundation/exec_error.h"
#include "common/foundation/memory_error.h"

#include <climits>
#include <cstdint>

namespace {

bool IsSupportedBitCount(int bits) {
    return Image::IsIndexedBitCount(bits) || bits == 16 || bits == 24 || bits == 32;
}

int Clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// Where a packed index lies: byte x * bits / 8 of the row, shifted left by
// 8 - bits - bits * (x mod (8 / bits)); (x * bits) mod 8 is that last product for 1, 2, 4, 8 bits.
int IndexByte(int x, int bits) {
    return static_cast<int>(static_cast<int64_t>(x) * bits / 8);
}
int IndexShift(int x, int bits) {
    // Pixels are packed from the high bits down. At 2 bits, x = 5 starts at bit 10, which is byte
    // 1 with a shift of 8 - 2 - 2 = 4.
    return 8 - bits - static_cast<int>((static_cast<int64_t>(x) * bits) % 8);
}

} // namespace

Image::~Image() {
    Image::FreeBitmap();
    header_.reset();
}

// Unlike FreeBitmap, which keeps the header so that the pixels can be allocated again, this
// returns the image to its empty state.
void Image::Release() {
    FreeBitmap();
    header_.reset();
    gray_ = false;
}

// The first step in building an image: the setters for width, height and bit count throw without a
// header. Once they are set, CreateBitmap allocates the pixels. The size of 40 is that of the
// standard bitmap information header.
void Image::CreateHeader() {
    header_ = std::make_unique<BitmapInfo>();
    header_->bmiHeader.biSize = 40;
    header_->bmiHeader.biPlanes = 1;
    header_->bmiHeader.biCompression = kBiRgb;
}

void Image::CreateBitmap() {
    if (!header_) {
        throw memory_error();
    }
    BitmapInfoHeader& h = header_->bmiHeader;
    const int bits = h.biBitCount;
    const int64_t width = h.biWidth;
    const int64_t height = h.biHeight;
    // The old pixels go before the new dimensions are checked, so a call that fails from here on
    // leaves the image without a bitmap, and IsValid returns false.
    FreeBitmap();
    if (width < 1 || height < 1 || !IsSupportedBitCount(bits)) {
        throw memory_error();
    }
    // Rounded up to whole bytes for packed indices, then to a multiple of 4.
    const int64_t rowBytes = (width * bits + 7) / 8;
    // Bitmap rows start on 4-byte boundaries. A width of 5 at 4 bits needs 3 bytes and takes 4; a
    // width of 3 at 24 bits needs 9 and takes 12.
    const int64_t stride = (rowBytes + 3) / 4 * 4;
    const int64_t size = stride * height;
    if (size > INT_MAX) {
        throw memory_error();
    }
    // The memory comes zeroed, so a new bitmap is black at 24 bits and holds index 0 throughout at
    // 8 bits or fewer.
    unsigned char* memory = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(size), 1));
    if (memory == nullptr) {
        throw memory_error();
    }
    pixels_.reset(memory);
    stride_ = static_cast<int>(stride);
    h.biSizeImage = static_cast<uint32_t>(size);
}

bool Image::IsValid() const {
    return pixels_ != nullptr;
}

int Image::GetWidth() const {
    return header_ ? header_->bmiHeader.biWidth : 0;
}

int Image::GetHeight() const {
    return header_ ? header_->bmiHeader.biHeight : 0;
}

bool Image::IsIndexedBitCount(int bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8;
}

int Image::GetBitCount() const {
    return header_ ? header_->bmiHeader.biBitCount : 0;
}

int Image::GetStride() const {
    return stride_;
}

int Image::GetImageSize() const {
    return header_ ? static_cast<int>(header_->bmiHeader.biSizeImage) : 0;
}

bool Image::IsGray() const {
    return gray_;
}

unsigned char* Image::GetBitmap() {
    return pixels_.get();
}

const unsigned char* Image::GetBitmap() const {
    return pixels_.get();
}

// Changes only the header, as do SetHeight and SetBitCount. CreateBitmap must follow before pixels
// are accessed, because the stride and the memory still belong to the old dimensions.
void Image::SetWidth(int width) {
    if (!header_) {
        throw exec_error();
    }
    header_->bmiHeader.biWidth = width;
}

void Image::SetHeight(int height) {
    if (!header_) {
        throw exec_error();
    }
    header_->bmiHeader.biHeight = height;
}

void Image::SetBitCount(int bits) {
    if (!header_) {
        throw exec_error();
    }
    header_->bmiHeader.biBitCount = static_cast<uint16_t>(bits);
    // Depths up to 8 bits use a full palette, for example 16 colours at 4 bits; deeper ones use
    // none.
    header_->bmiHeader.biClrUsed = (bits >= 0 && bits <= 8) ? (1u << bits) : 0u;
}

// Turning gray on discards the picture: a depth above 8 is lowered to 8, the palette becomes a
// gray ramp and a zeroed bitmap is allocated. It therefore needs a header with a valid size and
// depth, or CreateBitmap throws. Turning it off only clears the flag.
void Image::SetGray(bool gray) {
    gray_ = gray;
    if (!gray) {
        return;
    }
    if (GetBitCount() > 8) {
        SetBitCount(8);
    }
    const int bits = GetBitCount();
    if (bits >= 1) {
        const int levels = 1 << bits;
        // The division is exact for 1, 2, 4 and 8 bits, with steps of 255, 85, 17 and 1, so the
        // last level is full white.
        const int step = 255 / (levels - 1);
        for (int i = 0; i < levels; ++i) {
            const int v = Clamp(i * step, 0, 255);
            SetPaletteColor(i, Color(v, v, v));
        }
    }
    CreateBitmap();
}

// Rows are stored bottom-up, so y = 0 is the last one in memory. With a height of 3 and a stride
// of 12, it starts at byte 24.
const unsigned char* Image::Row(int y) const {
    return pixels_.get() + static_cast<int64_t>(stride_) * (GetHeight() - y - 1);
}

void Image::RequirePixels() const {
    if (!IsValid()) {
        throw exec_error();
    }
}

// With the check, a point outside the picture reads the nearest edge pixel. Without it, the caller
// must guarantee a 24-bit bitmap and a point inside it.
Color Image::GetPixelColor(Point point, bool check) const {
    if (check) {
        RequirePixels();
        if (GetBitCount() != 24) {
            throw not_support();
        }
        point.x = Clamp(point.x, 0, GetWidth() - 1);
        point.y = Clamp(point.y, 0, GetHeight() - 1);
    }
    const unsigned char* p = Row(point.y) + 3 * static_cast<int64_t>(point.x);
    // A 24-bit pixel is stored as blue, green, red.
    return Color(p[2], p[1], p[0]);
}

void Image::SetPixelColor(Point point, Color color, bool check) {
    if (check) {
        RequirePixels();
        if (GetBitCount() != 24) {
            throw not_support();
        }
        point.x = Clamp(point.x, 0, GetWidth() - 1);
        point.y = Clamp(point.y, 0, GetHeight() - 1);
    }
    unsigned char* p = const_cast<unsigned char*>(Row(point.y)) + 3 * static_cast<int64_t>(point.x);
    p[0] = color.GetBlue();
    p[1] = color.GetGreen();
    p[2] = color.GetRed();
}

int Image::GetPixelIndex(Point point, bool check) const {
    const int bits = GetBitCount();
    if (check) {
        RequirePixels();
        if (!Image::IsIndexedBitCount(bits)) {
            throw not_support();
        }
        // Outside points are not moved to the edge as in GetPixelColor; they read as index 0, and
        // SetPixelIndex ignores them and returns false.
        if (point.x < 0 || point.x >= GetWidth() || point.y < 0 || point.y >= GetHeight()) {
            return 0;
        }
    }
    const unsigned char byte = Row(point.y)[IndexByte(point.x, bits)];
    return (byte >> IndexShift(point.x, bits)) & ((1 << bits) - 1);
}

bool Image::SetPixelIndex(Point point, int index, bool check) {
    const int bits = GetBitCount();
    if (check) {
        RequirePixels();
        if (!Image::IsIndexedBitCount(bits)) {
            throw not_support();
        }
        if (point.x < 0 || point.x >= GetWidth() || point.y < 0 || point.y >= GetHeight()) {
            return false;
        }
    }
    const int shift = IndexShift(point.x, bits);
    // The mask covers this pixel's bits alone, so its neighbours in the byte keep theirs. At 4
    // bits, writing 0xA at x = 1 turns 0x30 into 0x3A. Index bits beyond the depth are dropped, so
    // 17 is stored as 1.
    const int mask = ((1 << bits) - 1) << shift;
    unsigned char& byte = const_cast<unsigned char*>(Row(point.y))[IndexByte(point.x, bits)];
    byte = static_cast<unsigned char>((byte & ~mask) | ((index << shift) & mask));
    return true;
}

void Image::AddPixelColor(Point point, int red, int green, int blue) {
    // Both calls move an outside point to the edge, so the amounts are then added to the nearest
    // edge pixel.
    const Color c = GetPixelColor(point, true);
    SetPixelColor(point, Color(c.GetRed() + red, c.GetGreen() + green, c.GetBlue() + blue), true);
}

Color Image::GetPaletteColor(int index) const {
    if (!header_ || index < 0 || index >= BitmapInfo::kMaxPalette) {
        return Color();
    }
    const RgbQuad& q = header_->bmiColors[index];
    return Color(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

void Image::SetPaletteColor(int index, Color color) {
    if (!header_ || index < 0 || index >= BitmapInfo::kMaxPalette) {
        return;
    }
    RgbQuad& q = header_->bmiColors[index];
    q.rgbRed = color.GetRed();
    q.rgbGreen = color.GetGreen();
    q.rgbBlue = color.GetBlue();
}

int Image::GetColorsUsed() const {
    return header_ ? static_cast<int>(header_->bmiHeader.biClrUsed) : 0;
}

int Image::GetPaletteSize() const {
    const int bits = GetBitCount();
    return (bits >= 0 && bits <= 8) ? (1 << bits) : 0;
}

void Image::Copy(const Image& source) {
    // Release below would destroy the source if it were this same image.
    if (&source == this) {
        return;
    }
    try {
        if (!source.IsValid()) {
            // Thrown inside the try block, so copying from an image without pixels also empties
            // this one.
            throw exec_error();
        }
        Release();
        CreateHeader();
        SetWidth(source.GetWidth());
        SetHeight(source.GetHeight());
        SetBitCount(source.GetBitCount());
        // Must come after the bit count, which sets the length of the gray ramp, and before the
        // palette loop, whose colours replace that ramp.
        SetGray(source.IsGray());
        const int colors = GetColorsUsed();
        for (int i = 0; i < colors; ++i) {
            SetPaletteColor(i, source.GetPaletteColor(i));
        }
        // Needed for images that are not gray, as SetGray(false) allocates nothing.
        CreateBitmap();
        const int width = GetWidth();
        const int height = GetHeight();
        const bool indexed = GetBitCount() < 24;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Point p(x, y);
                if (indexed) {
                    // The write skips the checks because the loops stay inside this image's own
                    // dimensions; the read from the source keeps them.
                    SetPixelIndex(p, source.GetPixelIndex(p, true), false);
                } else {
                    SetPixelColor(p, source.GetPixelColor(p, true), false);
                }
            }
        }
    } catch (const myexception& e) {
        // A failed copy leaves this image empty rather than half filled. The exception keeps its
        // text but becomes a plain myexception.
        Release();
        throw myexception(e.what());
    }
}

void Image::FreeBitmap() {
    pixels_.reset();
    stride_ = 0;
}
