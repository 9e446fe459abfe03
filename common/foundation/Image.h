// A picture in memory: a bottom-up device-independent bitmap with its header and palette.
#pragma once

#include "common/foundation/BitmapInfo.h"
#include "common/foundation/Color.h"
#include "common/foundation/Point.h"
#include "platform/myexception.h"

#include <cstdlib>
#include <memory>
#include <string>

// Pixel layout: row y of the picture (counted from the top) starts at
// GetBitmap() + GetStride() * (GetHeight() - y - 1); each row is padded to a multiple of 4 bytes.
// A 24-bit pixel x is the three bytes at 3 * x of its row: blue, green, red. A pixel of 1, 2, 4 or
// 8 bits is a palette index packed most significant bits first: pixel x lies in byte
// x * bits / 8 of its row. Palette entry i is (blue, green, red, reserved).
//
// An image is built in a fixed order: Release, CreateHeader, SetWidth, SetHeight, SetBitCount,
// the palette (SetPaletteColor or SetGray), CreateBitmap, then the pixels. CreateBitmap makes new
// pixel memory (all zero), so palette changes made before it are kept and pixels written before
// it are lost. The operations call each other through the virtual table, so a derived image may
// replace a step. One thread at a time; nothing here locks.
class Image {
public:
    // A picture whose bytes break its format's rules ("Format error.").
    class format_error : public myexception {
    public:
        format_error() : myexception(u"Format error.") {}
    };
    // An operation this image's bit count does not offer ("Not supported."), or a file type no
    // image reader serves (the reader manager gives the text of common message 126).
    class not_support : public myexception {
    public:
        not_support() : myexception(u"Not supported.") {}
        explicit not_support(std::u16string message) : myexception(std::move(message)) {}
    };

    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // FreeBitmap, then the header goes.
    virtual ~Image();
    // FreeBitmap, then the header goes and the grey flag clears: the image is back to its state
    // at construction, so a picture read into it later does not inherit a stale grey flag.
    virtual void Release();
    // A zeroed header with biSize 40, one plane and no compression; replaces any header.
    virtual void CreateHeader();
    // Works out the stride and biSizeImage and makes zeroed pixel memory for them, dropping the
    // old pixels. Throws memory_error ("Memory Error.") without a header, for a width or height
    // below 1, a bit count other than 1, 2, 4, 8, 16, 24 or 32, a picture larger than 2^31 - 1
    // bytes, or memory that cannot be had.
    virtual void CreateBitmap();
    // True while pixel memory exists.
    virtual bool IsValid() const;
    // Header fields; 0 while there is no header.
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetBitCount() const;
    // Bytes per row; 0 before the first CreateBitmap.
    virtual int GetStride() const;
    virtual int GetImageSize() const;
    virtual bool IsGray() const;
    // The pixel memory (GetImageSize() bytes, layout above); null while the image is not valid.
    virtual unsigned char* GetBitmap();
    virtual const unsigned char* GetBitmap() const;
    // Header fields; throw exec_error ("Exec Error.") while there is no header.
    virtual void SetWidth(int width);
    virtual void SetHeight(int height);
    // biClrUsed becomes 2^bits for 8 bits or fewer, else 0.
    virtual void SetBitCount(int bits);
    // True for 1, 2, 4 and 8 bits: the depths whose pixels are palette indexes.
    static bool IsIndexedBitCount(int bits);
    // Sets the grey flag. When set: an image of more than 8 bits becomes 8 bits, the palette
    // becomes the grey ramp 0 .. 255 in 2^bits even steps, and CreateBitmap runs (throws as it).
    virtual void SetGray(bool gray);

    // Pixel access. With `check` set: the colour operations require 24 bits and the index
    // operations 1, 2, 4 or 8 bits (else not_support); a colour point outside the picture is
    // moved to the nearest edge pixel, an index point outside it reads 0 and writes nothing
    // (returning false); an image without pixels throws exec_error. Without `check` nothing is
    // tested: the caller guarantees a valid image, a suitable bit count and a point inside.
    virtual Color GetPixelColor(Point point, bool check) const;
    virtual void SetPixelColor(Point point, Color color, bool check);
    // The index is cut to the bit count, so neighbouring pixels are never touched.
    virtual int GetPixelIndex(Point point, bool check) const;
    virtual bool SetPixelIndex(Point point, int index, bool check);
    // Adds the amounts to a 24-bit pixel's components (checked access), each held to 0 .. 255.
    virtual void AddPixelColor(Point point, int red, int green, int blue);

    // Palette entry `index` (0 .. 255); other indices read black and write nothing, as does an
    // image without a header. The reserved byte is left alone.
    virtual Color GetPaletteColor(int index) const;
    virtual void SetPaletteColor(int index, Color color);
    // biClrUsed.
    virtual int GetColorsUsed() const;
    // 2^bits for 8 bits or fewer, else 0.
    virtual int GetPaletteSize() const;
    // Makes this image a deep copy of `source` (size, bit count, grey flag, palette, pixels).
    // Any failure (a source without pixels gives "Exec Error.") releases this image and is
    // thrown as a plain myexception with the failure's text. Copying an image onto itself
    // changes nothing.
    virtual void Copy(const Image& source);
    // Drops the pixel memory; the header stays.
    virtual void FreeBitmap();

private:
    struct FreeDeleter {
        void operator()(unsigned char* p) const { std::free(p); }
    };

    std::unique_ptr<BitmapInfo> header_;
    std::unique_ptr<unsigned char[], FreeDeleter> pixels_;
    int stride_ = 0;
    bool gray_ = false;

    const unsigned char* Row(int y) const;
    void RequirePixels() const;
};
