// BMP reading: 1, 2, 4, 8 and 24 bits, long info headers, palettes, and hostile or damaged files.
#include "common/foundation/ImageReaderDIB.h"

#include "common/foundation/file_error.h"
#include "common/foundation/memory_error.h"
#include "tests/support/ColorPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <typeinfo>

namespace {

// Builds BMP files in memory, field by field, and reads them back through ImageReaderDIB. BmpFile
// computes pixels and palette entries from formulas; Write stores them and ExpectPicture computes
// them again, so no reference images are needed. Valid variants go through ReadBmp and
// ExpectPicture. Damaged ones go through FailureOf, which loads a good picture first and then
// checks the exception and that the old picture is gone.
void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        // Low byte first, as BMP stores its numbers, whatever the host's byte order: 0x4D42 in 2
        // bytes gives 0x42, 0x4D, the letters "BM".
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A BMP file made field by field; the defaults give a valid file.
struct BmpFile {
    // At 8 bits a 13-pixel row needs 3 bytes of padding, so even the default file tests the row
    // length.
    int32_t width = 13;
    int32_t height = 5;
    uint16_t bits = 8;
    uint16_t signature = 0x4D42;
    uint32_t compression = 0;
    uint32_t infoSize = 40;
    std::optional<uint32_t> clrUsed;      // default: 0 (all 2^bits stored) for 8 bits or fewer
    // Separate from clrUsed so that the header can claim a palette the file does not hold.
    std::optional<uint32_t> storedColors; // palette entries written; default as clrUsed says
    uint32_t gap = 0;                     // bytes between palette and pixel rows
    std::optional<uint32_t> offBits;      // default: just after the gap
    std::optional<size_t> pixelBytes;     // default: all rows

    // Rows are padded to a multiple of 4 bytes: 13 pixels of 8 bits are 104 bits, (104 + 31) / 32
    // = 4 words, so 16 bytes.
    int Stride() const { return static_cast<int>((static_cast<int64_t>(width) * bits + 31) / 32 * 4); }
    // An explicit storedColors wins, then a clrUsed other than 0; otherwise 2^bits entries are
    // written for up to 8 bits, and none above that.
    uint32_t Colors() const {
        if (storedColors) {
            return *storedColors;
        }
        if (clrUsed && *clrUsed != 0) {
            return *clrUsed;
        }
        return bits <= 8 ? (1u << bits) : 0;
    }
    // Depends on both coordinates, so shifted columns or swapped rows show up. At 4 bits, pixel
    // (2, 1) gets (10 + 3) % 16 = 13.
    static int Index(int x, int y, int bits) { return (x * 5 + y * 3) % (1 << bits); }
    static Color Rgb(int x, int y) { return Color(x * 19, y * 41, 250 - x - y); }
    // Entries are distinct and the channels run differently, so a mixed-up channel order is
    // noticed: entry 40 is red 40, green 215, blue 280 % 256 = 24.
    static Color PaletteEntry(int i) { return Color(i, 255 - i, (i * 7) % 256); }

    std::string Write() const {
        // The info header and palette are collected first because the file header, which comes
        // before them in the file, needs their length for the pixel offset and the total size.
        std::string info;
        Put(info, infoSize, 4);
        Put(info, static_cast<uint32_t>(width), 4);
        // A negative height is stored in two's complement, which is how a BMP marks rows running
        // from the top down.
        Put(info, static_cast<uint32_t>(height), 4);
        Put(info, 1, 2);
        Put(info, bits, 2);
        Put(info, compression, 4);
        Put(info, 0, 4);
        Put(info, 2835, 4);
        Put(info, 2835, 4);
        Put(info, clrUsed.value_or(0), 4);
        Put(info, 0, 4);
        // The extra header bytes, unless the size is absurd (then the file simply lacks them).
        info.append(infoSize > 40 && infoSize <= 4096 ? infoSize - 40 : 0, '\x5A');
        for (uint32_t i = 0; i < Colors(); ++i) {
            const Color c = PaletteEntry(static_cast<int>(i));
            // Palette entries are stored as blue, green, red and a zero byte.
            info.push_back(static_cast<char>(c.GetBlue()));
            info.push_back(static_cast<char>(c.GetGreen()));
            info.push_back(static_cast<char>(c.GetRed()));
            info.push_back('\0');
        }
        info.append(gap, '\x77');

        std::string rows;
        const int rowCount = height < 0 ? -height : height;
        // Without pixelBytes there is no limit. With it, the loop stops once enough bytes exist,
        // so a file claiming 4000 x 4000 pixels costs one 12000-byte row, later trimmed to 100
        // bytes.
        const size_t limit = pixelBytes.value_or(SIZE_MAX);
        for (int stored = 0; stored < rowCount && rows.size() < limit; ++stored) {
            const int y = rowCount - 1 - stored; // bottom row first
            // Starts as zeros, which fills the padding and lets the packed pixels below be
            // combined with OR. Bit counts with no branch below keep zero rows.
            std::string row(Stride(), '\0');
            for (int x = 0; x < width; ++x) {
                if (bits == 24) {
                    const Color c = Rgb(x, y);
                    row[3 * x] = static_cast<char>(c.GetBlue());
                    row[3 * x + 1] = static_cast<char>(c.GetGreen());
                    row[3 * x + 2] = static_cast<char>(c.GetRed());
                } else if (bits == 1 || bits == 2 || bits == 4 || bits == 8) {
                    // The leftmost pixel takes the highest bits of a byte. At 4 bits, pixel 0 is
                    // shifted by 4 into the upper half and pixel 1 by 0 into the lower half.
                    const int bit = x * bits;
                    row[bit / 8] =
                        static_cast<char>(row[bit / 8] | (Index(x, y, bits) << (8 - bits - bit % 8)));
                }
            }
            rows += row;
        }
        rows.resize(std::min(rows.size(), limit));

        std::string out;
        // Counted from the start of the file, the 14-byte file header included: 14 + 40 + 256 * 4
        // = 1078 for the default file.
        const uint32_t offset = offBits.value_or(static_cast<uint32_t>(14 + info.size()));
        Put(out, signature, 2);
        Put(out, static_cast<uint32_t>(14 + info.size() + rows.size()), 4);
        Put(out, 0, 2);
        Put(out, 0, 2);
        Put(out, offset, 4);
        return out + info + rows;
    }
};

void ReadBmp(Image& image, const std::string& bytes) {
    std::istringstream in(bytes);
    ImageReaderDIB().Read(image, in);
}

void ExpectPicture(const Image& image, const BmpFile& bmp) {
    // A failed ASSERT leaves this helper but not the test that called it; here it keeps the loops
    // from reading pixels of an invalid image.
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), bmp.width);
    EXPECT_EQ(image.GetHeight(), bmp.height);
    EXPECT_EQ(image.GetBitCount(), bmp.bits);
    for (int y = 0; y < bmp.height; ++y) {
        for (int x = 0; x < bmp.width; ++x) {
            if (bmp.bits == 24) {
                // y counts from the top here, while Write stores the bottom row first, so a reader
                // that forgets to flip the rows fails.
                ASSERT_EQ(image.GetPixelColor(Point(x, y), true), BmpFile::Rgb(x, y)) << x << "," << y;
            } else {
                ASSERT_EQ(image.GetPixelIndex(Point(x, y), true), BmpFile::Index(x, y, bmp.bits))
                    << x << "," << y;
            }
        }
    }
}

TEST(ImageReaderDIB, ReadsEveryBitCountWithPaddedRows) {
    for (uint16_t bits : {1, 2, 4, 8, 24}) {
        // At 1 bit, 32 pixels fill 4 bytes with no padding; at 24 bits, a single pixel needs one
        // byte of it. The narrow widths also end in the middle of a byte at the small bit counts.
        for (int width : {1, 7, 13, 32}) {
            BmpFile bmp;
            bmp.bits = bits;
            bmp.width = width;
            Image image;
            ReadBmp(image, bmp.Write());
            SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(width) + " wide");
            ExpectPicture(image, bmp);
            if (bits <= 8) {
                for (int i = 0; i < (1 << bits); ++i) {
                    ASSERT_EQ(image.GetPaletteColor(i), BmpFile::PaletteEntry(i)) << i;
                }
            }
        }
    }
}

TEST(ImageReaderDIB, PaletteSizes) {
    struct Case {
        const char* what;
        uint16_t bits;
        std::optional<uint32_t> clrUsed;
        int stored; // entries the image must hold from the file; the rest black
    };
    const Case cases[] = {
        {"4 bits, biClrUsed 0 reads 16 entries", 4, 0u, 16},
        {"8 bits, biClrUsed 0 reads 256 entries", 8, 0u, 256},
        {"8 bits, 20 entries", 8, 20u, 20},
        {"1 bit, 1 entry", 1, 1u, 1},
        {"24 bits with an (unused) palette of 16", 24, 16u, 0},
    };
    for (const Case& c : cases) {
        BmpFile bmp;
        bmp.bits = c.bits;
        bmp.clrUsed = c.clrUsed;
        bmp.width = 4;
        bmp.height = 2;
        if (c.bits == 8 && c.stored < 256) {
            bmp.width = 1; // indices stay below the stored entries
        }
        Image image;
        ReadBmp(image, bmp.Write());
        ASSERT_TRUE(image.IsValid()) << c.what;
        const int entries = c.bits <= 8 ? (1 << c.bits) : 0;
        for (int i = 0; i < entries; ++i) {
            // With 20 of 256 entries stored, entries 20 to 255 must be black rather than hold
            // leftover data.
            const Color want = i < c.stored ? BmpFile::PaletteEntry(i) : Color(0, 0, 0);
            ASSERT_EQ(image.GetPaletteColor(i), want) << c.what << ", entry " << i;
        }
        if (c.bits == 24) {
            // The 64 palette bytes lie between the header and the rows; taken as pixels they would
            // change the picture.
            ExpectPicture(image, bmp);
        }
    }
}

TEST(ImageReaderDIB, LongInfoHeadersAndGapsAreSkipped) {
    struct Case {
        uint32_t infoSize;
        uint32_t gap;
    };
    // The extra header bytes and the gap hold nonzero filler, so reading them as palette or pixels
    // gives wrong values. The gap of 3 puts the rows at an offset that is not a multiple of 4.
    for (const Case c : {Case{108, 0}, Case{124, 0}, Case{124, 84}, Case{40, 3}}) {
        for (uint16_t bits : {4, 24}) {
            BmpFile bmp;
            bmp.bits = bits;
            bmp.infoSize = c.infoSize;
            bmp.gap = c.gap;
            Image image;
            ReadBmp(image, bmp.Write());
            SCOPED_TRACE(std::to_string(c.infoSize) + "-byte header, gap " + std::to_string(c.gap));
            ExpectPicture(image, bmp);
        }
    }
}

TEST(ImageReaderDIB, ReadsFromTheStreamsPosition) {
    BmpFile bmp;
    bmp.bits = 24;
    bmp.gap = 10;
    std::istringstream in("0123456" + bmp.Write());
    // The BMP starts at byte 7 of the stream, and its pixel offset counts from there: 14 + 40 + 10
    // = 64 in the file is 71 in the stream. An absolute seek would land 7 bytes early.
    in.seekg(7);
    Image image;
    ImageReaderDIB().Read(image, in);
    ExpectPicture(image, bmp);
}

// The text and kind of what a read threw, and that it left the image released.
struct Failure {
    std::u16string text;
    // Null means nothing was thrown. The type_info outlives the exception, so the pointer stays
    // valid after the catch.
    const std::type_info* kind = nullptr;
};

Failure FailureOf(const std::string& bytes) {
    Image image;
    // A valid picture is loaded first, so the checks below show that a failed read releases the
    // old image instead of leaving it in place.
    BmpFile previous;
    ReadBmp(image, previous.Write());
    Failure failure;
    try {
        ReadBmp(image, bytes);
    } catch (const myexception& e) {
        failure.text = e.what();
        // Taken through a reference, typeid gives the thrown type and not the base class. An
        // exception outside this hierarchy is not caught here and fails the test.
        failure.kind = &typeid(e);
    }
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 0);
    return failure;
}

TEST(ImageReaderDIB, DamagedAndHostileFilesFailCleanly) {
    struct Case {
        const char* what;
        // Changes fields before the file is written, whereas cut shortens the finished bytes; a
        // case that needs just one of them passes a function that does nothing for the other.
        std::function<void(BmpFile&)> change;
        std::function<void(std::string&)> cut;
        const std::type_info& kind;
        const char16_t* text;
    };
    const auto same = [](BmpFile&) {};
    const auto whole = [](std::string&) {};
    const Case cases[] = {
        {"wrong signature", [](BmpFile& b) { b.signature = 0x4D43; }, whole, typeid(Image::format_error),
         u"Format error."},
        {"top-down rows", [](BmpFile& b) { b.height = -5; }, whole, typeid(Image::format_error),
         u"Format error."},
        {"RLE compression", [](BmpFile& b) { b.compression = 1; }, whole, typeid(Image::format_error),
         u"Format error."},
        {"300 palette entries", [](BmpFile& b) { b.clrUsed = 300; }, whole, typeid(Image::format_error),
         u"Format error."},
        {"4 bits with 17 palette entries",
         [](BmpFile& b) {
             b.bits = 4;
             b.clrUsed = 17;
         },
         whole, typeid(Image::format_error), u"Format error."},
        {"24 bits with 257 palette entries",
         [](BmpFile& b) {
             b.bits = 24;
             b.clrUsed = 257;
         },
         whole, typeid(Image::format_error), u"Format error."},
        {"palette count near 2^32",
         [](BmpFile& b) {
             b.clrUsed = 0xFFFFFFF0u;
             // Keeps Write from producing billions of entries. The claimed count times 4 does not
             // fit in 32 bits, so the count has to be rejected before it is used as a size.
             b.storedColors = 0;
         },
         whole, typeid(Image::format_error), u"Format error."},
        {"pixel rows one byte short", same, [](std::string& s) { s.pop_back(); }, typeid(Image::format_error),
         u"Format error."},
        {"no pixel rows", same, [](std::string& s) { s.resize(14 + 40 + 256 * 4); },
         typeid(Image::format_error), u"Format error."},
        {"a big picture with a few bytes",
         [](BmpFile& b) {
             b.bits = 24;
             b.width = 4000;
             b.height = 4000;
             // The header promises 48,000,000 bytes of pixels and the file holds 100.
             b.pixelBytes = 100;
         },
         whole, typeid(Image::format_error), u"Format error."},
        {"pixel rows beyond the end", [](BmpFile& b) { b.offBits = 0x7FFFFFF0u; }, whole,
         typeid(Image::format_error), u"Format error."},
        {"header ends early", same, [](std::string& s) { s.resize(30); }, typeid(file_error), u"File Error."},
        {"file header only", same, [](std::string& s) { s.resize(14); }, typeid(file_error), u"File Error."},
        {"empty file", same, [](std::string& s) { s.clear(); }, typeid(file_error), u"File Error."},
        {"palette ends early", same, [](std::string& s) { s.resize(14 + 40 + 10); }, typeid(file_error),
         u"File Error."},
        {"long info header cut", [](BmpFile& b) { b.infoSize = 0x7FFFFFFF; }, whole, typeid(file_error),
         u"File Error."},
        {"16 bits", [](BmpFile& b) { b.bits = 16; }, whole, typeid(Image::not_support), u"Not supported."},
        {"32 bits", [](BmpFile& b) { b.bits = 32; }, whole, typeid(Image::not_support), u"Not supported."},
        {"width 0", [](BmpFile& b) { b.width = 0; }, whole, typeid(memory_error), u"Memory Error."},
        {"more than 2^31 - 1 bytes",
         [](BmpFile& b) {
             b.bits = 24;
             b.width = 0x10000;
             // Rows of 196608 bytes times 65536 rows make 3 * 2^32 bytes, which a 32-bit product
             // would turn into 0; the size must be judged in wider arithmetic.
             b.height = 0x10000;
             b.pixelBytes = 0;
         },
         whole, typeid(memory_error), u"Memory Error."},
        {"bit count 3", [](BmpFile& b) { b.bits = 3; }, whole, typeid(memory_error), u"Memory Error."},
    };
    for (const Case& c : cases) {
        BmpFile bmp;
        c.change(bmp);
        std::string bytes = bmp.Write();
        c.cut(bytes);
        const Failure failure = FailureOf(bytes);
        // Stops here when nothing was thrown, as the next line dereferences the pointer.
        ASSERT_NE(failure.kind, nullptr) << c.what << ": no exception";
        // Compares the exact type, so a base class or a related error with the same text does not
        // pass.
        EXPECT_TRUE(*failure.kind == c.kind) << c.what << ": " << failure.kind->name();
        EXPECT_EQ(failure.text, c.text) << c.what;
    }
}

TEST(ImageReaderDIB, EveryTruncationFailsCleanly) {
    BmpFile bmp;
    bmp.bits = 4;
    bmp.width = 9;
    bmp.height = 3;
    const std::string whole = bmp.Write();
    // Stops one byte before the full length, so each of these files lacks something.
    for (size_t length = 0; length < whole.size(); ++length) {
        const Failure failure = FailureOf(whole.substr(0, length));
        ASSERT_NE(failure.kind, nullptr) << length;
        // Headers and palette take 14 + 40 + 64 = 118 bytes, and the three 8-byte rows bring the
        // file to 142. Lengths 0 to 117 must give a file error; from 118 to 141 just the pixels
        // are short, which is a format error.
        const bool inHeaders = length < 14 + 40 + 16 * 4;
        EXPECT_EQ(failure.text, inHeaders ? u"File Error." : u"Format error.") << length;
    }
}

} // namespace
