// PNG decoding: every bit depth and colour type, interlacing, alpha over bKGD, tRNS, damaged files.
#include "common/foundation/ImageReaderPNG.h"

#include "tests/common/foundation/PngTestFile.h"
#include "tests/support/ColorPrint.h"

#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>

namespace {

// Neither side is a multiple of 8. Rows of 1, 2 or 4 bits therefore end inside a byte (13 pixels
// of 1 bit take 13 bits), and the 8 by 8 interlace pattern is cut off at the right and bottom
// edges.
constexpr int kWidth = 13;
constexpr int kHeight = 11;

// A sample that varies over the picture and its channels, within the bit depth.
uint16_t Sample(int x, int y, int channel, int depth) {
    // The odd multipliers make even the lowest bit change from one pixel or channel to the next.
    // The mask then keeps the value within the depth: for x = 2, y = 1, channel 0 the sum is
    // 17393, which gives 1 at depth 4. The result depends on the arguments alone, so a picture can
    // be built again later for comparison.
    const uint32_t v = static_cast<uint32_t>(x * 4099 + y * 9001 + channel * 21011 + x * y * 97);
    return static_cast<uint16_t>(depth == 16 ? (v & 0xFFFF) : (v & ((1u << depth) - 1)));
}

PngTestFile MakePicture(int colorType, int depth, bool interlaced) {
    PngTestFile png;
    png.width = kWidth;
    png.height = kHeight;
    png.bitDepth = depth;
    png.colorType = colorType;
    png.interlaced = interlaced;
    const int channels = png.Channels();
    // Samples run row by row from the top with a pixel's channels side by side. ExpectPixels
    // indexes them in the same order, so the two must change together.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            for (int c = 0; c < channels; ++c) {
                png.samples.push_back(Sample(x, y, c, depth));
            }
        }
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // The palette has an entry for each index the depth allows. The casts wrap large products
        // (i = 20 gives 261, stored as 5), but 255 - i keeps all entries distinct.
        for (int i = 0; i < (1 << depth); ++i) {
            png.palette.push_back({static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                                   static_cast<uint8_t>(i * 13 + 1)});
        }
    }
    return png;
}

void ReadPng(Image& image, const std::string& bytes) {
    // The string carries its own length, so zero bytes inside the PNG data do not cut it short.
    std::istringstream in(bytes);
    ImageReaderPNG().Read(image, in);
}

// The text of what Read threw, after checking it came as a plain myexception.
std::u16string FailureText(Image& image, const std::string& bytes) {
    try {
        ReadPng(image, bytes);
    } catch (const myexception& e) {
        // The catch also accepts derived exceptions, so the dynamic type is compared to tell them
        // apart. This is an EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(typeid(e) == typeid(myexception)) << "thrown as a derived kind";
        return e.what();
    }
    // A read that succeeds returns a text no caller expects, so the caller's comparison fails.
    return u"(no exception)";
}

// Blends one component over the background, dividing by 256 and not 255. Full opacity therefore
// loses a step: 255 * 255 / 256 = 254. The exact colours expected in AlphaIsMixedOverTheBackground
// rest on this rounding.
int Mix(int c, int a, int back) {
    const int v = (c * a + back * (255 - a)) / 256;
    return v > 255 ? 255 : v;
}

// What the reader must give for one pixel of a picture made by MakePicture.
void ExpectPixels(const Image& image, const PngTestFile& png) {
    const int depth = png.bitDepth;
    const int channels = png.Channels();
    // The row length is kWidth, so this fits pictures from MakePicture and no other size. 16-bit
    // samples count by their high byte (0xABCD becomes 0xAB), while lower depths are compared
    // without scaling.
    auto at = [&](int x, int y, int c) {
        const int v = png.samples[(static_cast<size_t>(y) * kWidth + x) * channels + c];
        return depth == 16 ? v >> 8 : v;
    };
    // Black stands in when the file has no bKGD. For colour types without alpha the chunk must
    // have no effect, so it is taken up for RGB with alpha alone.
    std::array<int, 3> back{0, 0, 0};
    if (png.background && png.colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
        for (int i = 0; i < 3; ++i) {
            back[i] = depth == 16 ? (*png.background)[i] >> 8 : (*png.background)[i];
        }
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Point p(x, y);
            switch (png.colorType) {
            case PNG_COLOR_TYPE_PALETTE:
            case PNG_COLOR_TYPE_GRAY:
                // Grey pictures are compared by index, like palette ones, because the reader gives
                // them a grey palette. ASSERT leaves this function at the first wrong pixel, so a
                // broken picture does not report all 143 of them.
                ASSERT_EQ(image.GetPixelIndex(p, true), at(x, y, 0)) << x << "," << y;
                break;
            case PNG_COLOR_TYPE_RGB:
                ASSERT_EQ(image.GetPixelColor(p, true), Color(at(x, y, 0), at(x, y, 1), at(x, y, 2)))
                    << x << "," << y;
                break;
            // Among the colour types in the test table, this branch is reached by RGB with alpha,
            // whose fourth channel is the alpha.
            default: {
                const int a = at(x, y, 3);
                ASSERT_EQ(image.GetPixelColor(p, true),
                          Color(Mix(at(x, y, 0), a, back[0]), Mix(at(x, y, 1), a, back[1]),
                                Mix(at(x, y, 2), a, back[2])))
                    << x << "," << y;
            }
            }
        }
    }
}

TEST(ImageReaderPNG, EveryDepthAndColourTypeInterlacedOrNotWithOrWithoutBackground) {
    struct Case {
        int colorType, depth, bits;
    };
    // The last column is the bit count of the resulting image: 16-bit samples shrink to 8 bits a
    // channel, so 16-bit grey gives 8 and 16-bit RGB gives 24. Alpha is blended away and adds no
    // bits.
    const Case cases[] = {
        {PNG_COLOR_TYPE_PALETTE, 1, 1},     {PNG_COLOR_TYPE_PALETTE, 2, 2}, {PNG_COLOR_TYPE_PALETTE, 4, 4},
        {PNG_COLOR_TYPE_PALETTE, 8, 8},     {PNG_COLOR_TYPE_GRAY, 1, 1},    {PNG_COLOR_TYPE_GRAY, 2, 2},
        {PNG_COLOR_TYPE_GRAY, 4, 4},        {PNG_COLOR_TYPE_GRAY, 8, 8},    {PNG_COLOR_TYPE_GRAY, 16, 8},
        {PNG_COLOR_TYPE_RGB, 8, 24},        {PNG_COLOR_TYPE_RGB, 16, 24},   {PNG_COLOR_TYPE_RGB_ALPHA, 8, 24},
        {PNG_COLOR_TYPE_RGB_ALPHA, 16, 24},
    };
    for (const Case& c : cases) {
        for (bool interlaced : {false, true}) {
            for (bool withBackground : {false, true}) {
                SCOPED_TRACE("colour type " + std::to_string(c.colorType) + ", depth " +
                             std::to_string(c.depth) + (interlaced ? ", interlaced" : "") +
                             (withBackground ? ", bKGD" : ""));
                PngTestFile png = MakePicture(c.colorType, c.depth, interlaced);
                if (withBackground) {
                    // The background is given in the file's own depth, with a different value for
                    // each channel: depth 8 gives 85, 127 and 255.
                    const uint16_t top = c.depth == 16 ? 0xFFFF : static_cast<uint16_t>((1 << c.depth) - 1);
                    png.background = {static_cast<uint16_t>(top / 3), static_cast<uint16_t>(top / 2), top};
                    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
                        // With a palette, bKGD holds an index and not a colour. Index 1 exists
                        // even in the two-entry palette of depth 1.
                        png.background = {1, 0, 0};
                    }
                }
                Image image;
                ReadPng(image, png.Write());
                ASSERT_TRUE(image.IsValid());
                EXPECT_EQ(image.GetWidth(), kWidth);
                EXPECT_EQ(image.GetHeight(), kHeight);
                EXPECT_EQ(image.GetBitCount(), c.bits);
                EXPECT_EQ(image.IsGray(), c.colorType == PNG_COLOR_TYPE_GRAY);
                if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
                    for (int i = 0; i < (1 << c.depth); ++i) {
                        ASSERT_EQ(image.GetPaletteColor(i),
                                  Color(png.palette[i][0], png.palette[i][1], png.palette[i][2]));
                    }
                }
                if (c.colorType == PNG_COLOR_TYPE_GRAY) {
                    // The levels follow the image's bit count, not the file's depth, so 16-bit
                    // grey has 256 of them and not 65536.
                    const int levels = 1 << c.bits;
                    EXPECT_EQ(image.GetColorsUsed(), levels);
                    for (int i = 0; i < levels; ++i) {
                        // The division is exact for 2, 4, 16 and 256 levels, so the last entry is
                        // pure white: 4 levels give 0, 85, 170 and 255.
                        const int v = i * (255 / (levels - 1));
                        ASSERT_EQ(image.GetPaletteColor(i), Color(v, v, v));
                    }
                }
                ExpectPixels(image, png);
            }
        }
    }
}

TEST(ImageReaderPNG, InterlacedTwinGivesTheSameBytes) {
    for (int colorType : {PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB_ALPHA}) {
        // Depth 4 puts two pixels in a byte, so interlace passes have to merge pixels into bytes
        // that are partly filled already.
        const int depth = colorType == PNG_COLOR_TYPE_PALETTE ? 4 : 8;
        Image plain;
        Image interlaced;
        ReadPng(plain, MakePicture(colorType, depth, false).Write());
        ReadPng(interlaced, MakePicture(colorType, depth, true).Write());
        ASSERT_EQ(plain.GetImageSize(), interlaced.GetImageSize());
        // The comparison covers the row padding as well: a 4-bit row uses 7 of its 8 bytes and a
        // 24-bit row 39 of 40. Both ways of reading must therefore leave the same unused bits.
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(plain.GetBitmap()), plain.GetImageSize()),
            std::string(reinterpret_cast<const char*>(interlaced.GetBitmap()), interlaced.GetImageSize()));
    }
}

TEST(ImageReaderPNG, FourBitPaletteHoldsTwoPixelsAByte) {
    PngTestFile png;
    png.width = 3;
    png.height = 1;
    png.bitDepth = 4;
    png.colorType = PNG_COLOR_TYPE_PALETTE;
    png.samples = {0xA, 0x3, 0xF};
    // All 16 entries exist because the samples reach index 0xF. Entry 3 is then made different
    // from the rest so that its place can be checked.
    png.palette.resize(16, {9, 9, 9});
    png.palette[3] = {1, 2, 3};
    Image image;
    ReadPng(image, png.Write());
    EXPECT_EQ(image.GetBitCount(), 4);
    // Three pixels of 4 bits need 12 bits, or 2 bytes, and rows are padded to a multiple of 4.
    EXPECT_EQ(image.GetStride(), 4);
    // The left pixel takes the high half of the byte: 0xA and 0x3 make 0xA3. The third pixel
    // stands alone in the next byte, with the unused low half 0.
    EXPECT_EQ(image.GetBitmap()[0], 0xA3);
    EXPECT_EQ(image.GetBitmap()[1], 0xF0);
    EXPECT_EQ(image.GetPaletteColor(3), Color(1, 2, 3));
}

TEST(ImageReaderPNG, ShortPaletteLeavesTheRestBlack) {
    PngTestFile png;
    png.width = 2;
    png.height = 1;
    png.colorType = PNG_COLOR_TYPE_PALETTE;
    png.samples = {0, 2};
    // An 8-bit picture can address 256 colours, but the file names three. The second pixel uses
    // index 2, the last one defined.
    png.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    Image image;
    ReadPng(image, png.Write());
    EXPECT_EQ(image.GetBitCount(), 8);
    EXPECT_EQ(image.GetPaletteColor(2), Color(70, 80, 90));
    for (int i = 3; i < 256; ++i) {
        ASSERT_EQ(image.GetPaletteColor(i), Color(0, 0, 0)) << i;
    }
    EXPECT_EQ(image.GetPixelIndex(Point(1, 0), true), 2);
}

TEST(ImageReaderPNG, AlphaIsMixedOverTheBackground) {
    struct Case {
        const char* what;
        int depth;
        // An empty value leaves bKGD out of the file, and the pixel is then mixed over black.
        std::optional<std::array<uint16_t, 3>> background;
        std::array<uint16_t, 4> pixel; // red, green, blue, alpha in the file's depth
        Color expected;
    };
    // Expected values follow (c * a + back * (255 - a)) / 256, rounded down. Half over white is
    // 255 * 127 / 256 = 126, and a transparent pixel over 64 gives 63, not 64. At 16 bits the high
    // bytes are used: alpha 0x00FF counts as 0, and an opaque 0x12 turns into 0x11.
    const Case cases[] = {
        {"transparent over no bKGD is black", 8, std::nullopt, {200, 100, 50, 0}, Color(0, 0, 0)},
        {"opaque 255 comes out as 254", 8, std::nullopt, {255, 255, 255, 255}, Color(254, 254, 254)},
        {"half over black", 8, std::nullopt, {200, 100, 50, 128}, Color(100, 50, 25)},
        {"transparent over bKGD",
         8,
         std::array<uint16_t, 3>{0, 64, 128},
         {200, 100, 50, 0},
         Color(0, 63, 127)},
        {"half over bKGD", 8, std::array<uint16_t, 3>{255, 255, 255}, {0, 0, 0, 128}, Color(126, 126, 126)},
        {"16-bit transparent over bKGD",
         16,
         std::array<uint16_t, 3>{0x4000, 0x80FF, 0xFFFF},
         {0xFFFF, 0xFFFF, 0xFFFF, 0x00FF},
         Color(63, 127, 254)},
        {"16-bit opaque", 16, std::nullopt, {0x1234, 0xABCD, 0xFF00, 0xFFFF}, Color(0x11, 0xAA, 0xFE)},
    };
    for (const Case& c : cases) {
        PngTestFile png;
        png.bitDepth = c.depth;
        png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        png.samples = {c.pixel[0], c.pixel[1], c.pixel[2], c.pixel[3]};
        png.background = c.background;
        Image image;
        ReadPng(image, png.Write());
        EXPECT_EQ(image.GetPixelColor(Point(0, 0), true), c.expected) << c.what;
    }
}

TEST(ImageReaderPNG, TransparencyChunkIsNotApplied) {
    PngTestFile palette;
    palette.width = 2;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.samples = {0, 1};
    palette.palette = {{10, 20, 30}, {40, 50, 60}};
    // Index 0 is marked fully transparent, yet its colour and the 8-bit indexed format must come
    // through unchanged.
    palette.paletteAlpha = {0, 128};
    Image image;
    ReadPng(image, palette.Write());
    EXPECT_EQ(image.GetBitCount(), 8);
    EXPECT_EQ(image.GetPixelIndex(Point(0, 0), true), 0);
    EXPECT_EQ(image.GetPaletteColor(0), Color(10, 20, 30));

    PngTestFile rgb;
    rgb.width = 2;
    rgb.samples = {1, 2, 3, 4, 5, 6};
    // The transparent colour equals the first pixel, which would be the one to change if tRNS were
    // applied.
    rgb.transparent = {1, 2, 3};
    ReadPng(image, rgb.Write());
    EXPECT_EQ(image.GetBitCount(), 24);
    EXPECT_EQ(image.GetPixelColor(Point(0, 0), true), Color(1, 2, 3));
    EXPECT_EQ(image.GetPixelColor(Point(1, 0), true), Color(4, 5, 6));

    PngTestFile grey;
    grey.width = 2;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.samples = {7, 200};
    // For grey, the first value is the transparent level, and it again matches the first pixel.
    grey.transparent = {7, 0, 0};
    ReadPng(image, grey.Write());
    EXPECT_EQ(image.GetPixelIndex(Point(0, 0), true), 7);
    EXPECT_EQ(image.GetPixelIndex(Point(1, 0), true), 200);
}

TEST(ImageReaderPNG, GreyWithAlphaHasNoBitCount) {
    for (int depth : {8, 16}) {
        PngTestFile png;
        png.bitDepth = depth;
        png.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        png.samples = {5, 6};
        Image image;
        // The failure carries the memory error text that CreateBitmap gives for a bit count of 0,
        // not the "Format error." of a damaged file. FailureText also checks that it arrives as a
        // plain myexception and not as a memory_error.
        EXPECT_EQ(FailureText(image, png.Write()), u"Memory Error.") << depth;
        EXPECT_FALSE(image.IsValid());
        EXPECT_EQ(image.GetWidth(), 0);
    }
}

TEST(ImageReaderPNG, EveryTruncationFailsCleanly) {
    const std::string whole = MakePicture(PNG_COLOR_TYPE_RGB_ALPHA, 8, true).Write();
    // Lengths run from an empty file to one byte short of the whole. The last ones contain all the
    // pixel data and lack part of the closing chunk, so the reader must read to the end of the PNG
    // before it reports success.
    for (size_t length = 0; length < whole.size(); ++length) {
        Image image;
        // The image starts out with a valid grey picture. The checks after the failure thus show
        // that the old pixels, size and grey flag are gone, not merely that nothing was loaded.
        ReadPng(image, MakePicture(PNG_COLOR_TYPE_GRAY, 2, false).Write());
        ASSERT_EQ(FailureText(image, whole.substr(0, length)), u"Format error.") << length << " bytes";
        ASSERT_FALSE(image.IsValid());
        ASSERT_EQ(image.GetWidth(), 0);
        ASSERT_FALSE(image.IsGray());
    }
}

TEST(ImageReaderPNG, DamagedFilesFail) {
    const std::string good = MakePicture(PNG_COLOR_TYPE_RGB, 8, false).Write();
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string badSignature = good;
    badSignature[1] = 'Q';
    std::string badHeaderCrc = good;
    // The offset skips the 8-byte signature, 8 bytes of chunk length and type, and 13 bytes of
    // header data, which lands on the first CRC byte.
    badHeaderCrc[8 + 8 + 13] ^= 0x01;
    std::string badDataCrc = good;
    // The closing chunk has no data and takes 12 bytes: length, type and CRC. Two bytes before it
    // lies the CRC of the last data chunk, so the compressed data itself stays intact.
    badDataCrc[good.size() - 12 - 2] ^= 0x40;
    const Case cases[] = {
        {"not a PNG", "BM this is no picture at all"},
        {"signature", badSignature},
        {"header CRC", badHeaderCrc},
        {"data CRC", badDataCrc},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        Image image;
        EXPECT_EQ(FailureText(image, c.bytes), u"Format error.") << c.what;
        EXPECT_FALSE(image.IsValid()) << c.what;
    }
}

TEST(ImageReaderPNG, ReadsFromTheStreamsPositionAndReplacesThePicture) {
    const std::string png = MakePicture(PNG_COLOR_TYPE_RGB, 8, false).Write();
    std::istringstream in("prefix" + png + "trailer");
    // Skips the six letters of "prefix". The reader must start at the stream's current position
    // without rewinding, and the bytes after the PNG must not make it fail.
    in.seekg(6);
    Image image;
    // A grey picture goes in first, so a grey flag left over from it would show up after the
    // colour read.
    ReadPng(image, MakePicture(PNG_COLOR_TYPE_GRAY, 8, false).Write());
    ASSERT_TRUE(image.IsGray());
    ImageReaderPNG reader;
    reader.Read(image, in);
    EXPECT_FALSE(image.IsGray());
    EXPECT_EQ(image.GetBitCount(), 24);
    ExpectPixels(image, MakePicture(PNG_COLOR_TYPE_RGB, 8, false));
    // The same reader serves a second read.
    std::istringstream again(png);
    reader.Read(image, again);
    EXPECT_EQ(image.GetBitCount(), 24);
}

} // namespace
