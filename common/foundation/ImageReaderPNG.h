// The PNG decoder on libpng: palette and grey pictures stay indexed, colour becomes 24-bit BGR.
#pragma once

#include "common/foundation/ImageReader.h"

#include <cstdlib>
#include <memory>

struct png_struct_def;
struct png_info_def;

// Bit depths and colour types become these Image bit counts: palette 1, 2, 4, 8 -> the same;
// grey 1, 2, 4, 8 -> the same, 16 -> 8, with the grey palette; RGB and RGB with alpha, 8 or 16
// -> 24. Alpha is mixed over the file's bKGD colour (black without one); tRNS is not applied.
// Grey with alpha has no bit count (0), so its read fails with "Memory Error.".
//
// libpng reports errors by a long jump back into Read; the libpng calls therefore run in frames
// whose locals need no destructor, and everything a read holds lives in members. Overrides of
// the protected steps must keep to that. One read at a time per reader.
class ImageReaderPNG : public ImageReader {
public:
    ImageReaderPNG() = default;
    ~ImageReaderPNG() override;
    ImageReaderPNG(const ImageReaderPNG&) = delete;
    ImageReaderPNG& operator=(const ImageReaderPNG&) = delete;

    // Every failure reaches the caller as a plain myexception carrying its text, with the image
    // released: "Format error." for anything libpng refuses (bad signature, damaged chunks or
    // CRCs, data that ends early), "Exec Error." when libpng cannot start, "Memory Error." when
    // the picture cannot be held (or has no bit count, as grey with alpha).
    void Read(Image& image, std::istream& stream) override;

protected:
    // The Image bit count for the header's bit depth and colour type; 0 for any other pair.
    virtual int GetBitCount();
    // Strip 16 to 8 bits, unpack depths below 8 to one byte a pixel, BGR order for colour,
    // interlace handling; then libpng's row size is updated.
    virtual void SetTransforms();
    // Reads every row of every pass into the row buffer, then writes the pixels into the image.
    virtual void ReadRows();
    // The PLTE chunk's entries, or the grey palette for a grey picture.
    virtual void ReadPalette();

private:
    struct FreeDeleter {
        void operator()(unsigned char* p) const { std::free(p); }
    };

    Image* target_ = nullptr;
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    int bitDepth_ = 0;
    int colorType_ = 0;
    int interlaceType_ = 0;
    int passes_ = 1;
    std::unique_ptr<unsigned char[], FreeDeleter> rows_;
    size_t rowBytes_ = 0;

    void ReadImage(std::istream& stream);
    bool Decode(std::istream& stream);
    void Finish();
};
