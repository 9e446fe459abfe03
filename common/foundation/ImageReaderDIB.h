// The reader of uncompressed, bottom-up Windows BMP files of 1, 2, 4, 8 and 24 bits per pixel.
#pragma once

#include "common/foundation/BitmapInfo.h"
#include "common/foundation/ImageReader.h"

#include <cstdint>
#include <memory>
#include <vector>

// The file: a 14-byte file header ("BM", size, two reserved words, offset of the pixel rows), an
// info header of biSize bytes whose first 40 are read (the rest skipped), biClrUsed palette
// entries of blue, green, red, reserved (0 means 2^bits for 8 bits or fewer), then from
// bfOffBits the rows, bottom row first, each padded to a multiple of 4 bytes. All integers are
// little-endian.
//
// One read at a time per reader; what a read holds is freed when it ends.
class ImageReaderDIB : public ImageReader {
public:
    ImageReaderDIB() = default;
    ~ImageReaderDIB() override;
    ImageReaderDIB(const ImageReaderDIB&) = delete;
    ImageReaderDIB& operator=(const ImageReaderDIB&) = delete;

    // Failures release the image and pass on as they are: Image::format_error ("Format error.")
    // for a wrong signature, compression, a negative height, more palette entries than the bit
    // count holds (or more than 256), or pixel rows that end before the picture does;
    // file_error ("File Error.") for a file that ends inside its headers or palette;
    // Image::not_support ("Not supported.") for 16 and 32 bits per pixel; memory_error for a
    // size the image cannot hold.
    void Read(Image& image, std::istream& stream) override;

protected:
    // The colour of a 24-bit pixel and the palette index of a packed one, from the file's rows
    // (row y counted from the top). Only for points inside the picture.
    virtual Color GetColor(int x, int y);
    virtual int GetIndex(int x, int y);
    virtual void ReadHeader(std::istream& stream);
    virtual void ReadPalette(std::istream& stream);
    virtual void ReadPixels(std::istream& stream);

private:
    struct FileHeader {
        uint16_t bfType = 0;
        uint32_t bfSize = 0;
        uint16_t bfReserved1 = 0;
        uint16_t bfReserved2 = 0;
        uint32_t bfOffBits = 0;
    };

    Image* target_ = nullptr;
    std::unique_ptr<FileHeader> fileHeader_;
    std::unique_ptr<BitmapInfo> info_;
    std::vector<unsigned char> pixels_;
    // Bytes of the file read so far.
    uint64_t position_ = 0;

    int32_t ReadInt(std::istream& stream, int count);
    // Reads and drops `count` bytes; false when the stream ends first.
    bool Skip(std::istream& stream, uint64_t count);
    void Free();
};
