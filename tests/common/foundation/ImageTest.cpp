// Images: row stride and pixel layout, checked access, grey palettes, copies.
#include "common/foundation/Image.h"

#include "common/foundation/exec_error.h"
#include "common/foundation/memory_error.h"
#include "tests/support/ColorPrint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The order matters: the setters need a header (SetWidth throws exec_error without one), and
// CreateBitmap uses the size and bit count set before it. Releasing first lets a test call this
// again on an image that already holds a picture.
void Build(Image& image, int width, int height, int bits) {
    image.Release();
    image.CreateHeader();
    image.SetWidth(width);
    image.SetHeight(height);
    image.SetBitCount(bits);
    image.CreateBitmap();
}

std::u16string TextOf(const myexception& e) {
    return e.what();
}

TEST(Image, StrideAndImageSize) {
    struct Case {
        int bits, width, height, stride;
    };
    // A row's bits are rounded up to a multiple of 32: 33 pixels of 1 bit need 8 bytes, and 5
    // pixels of 24 bits need 15, padded to 16. Widths that fit exactly gain nothing, so 4 pixels
    // of 24 bits stay at 12.
    const Case cases[] = {
        {1, 1, 1, 4},   {1, 32, 2, 4},  {1, 33, 2, 8}, {2, 3, 1, 4},   {2, 17, 3, 8},
        {4, 3, 1, 4},   {4, 9, 2, 8},   {8, 4, 1, 4},  {8, 5, 3, 8},   {16, 3, 2, 8},
        {24, 5, 2, 16}, {24, 4, 1, 12}, {24, 1, 1, 4}, {32, 3, 2, 12},
    };
    for (const Case& c : cases) {
        Image image;
        Build(image, c.width, c.height, c.bits);
        EXPECT_TRUE(image.IsValid());
        EXPECT_EQ(image.GetStride(), c.stride) << c.bits << " bits, " << c.width << " wide";
        EXPECT_EQ(image.GetImageSize(), c.stride * c.height) << c.bits << " bits, " << c.width << " wide";
    }
}

TEST(Image, HeaderFieldsAndColourCounts) {
    Image image;
    // Without a header the getters answer 0 or null, while a setter has nowhere to store its value
    // and throws.
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetColorsUsed(), 0);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetBitmap(), nullptr);
    EXPECT_THROW(image.SetWidth(3), exec_error);

    image.CreateHeader();
    struct Case {
        int bits, colorsUsed, paletteSize;
    };
    // Up to 8 bits there is one colour for each possible index, 2 to the power of the bit count;
    // from 16 bits on there is no palette. The palette size is counted in entries, not bytes.
    const Case cases[] = {{1, 2, 2},  {2, 4, 4},  {4, 16, 16}, {8, 256, 256},
                          {16, 0, 0}, {24, 0, 0}, {32, 0, 0}};
    for (const Case& c : cases) {
        // Setting the bit count is enough to update the colour counts, in either direction and
        // without a bitmap.
        image.SetBitCount(c.bits);
        EXPECT_EQ(image.GetBitCount(), c.bits);
        EXPECT_EQ(image.GetColorsUsed(), c.colorsUsed) << c.bits;
        EXPECT_EQ(image.GetPaletteSize(), c.paletteSize) << c.bits;
    }
}

TEST(Image, CreateBitmapRefusesWhatCannotBeHeld) {
    struct Case {
        const char* what;
        int width, height, bits;
    };
    // The last case needs 150000 bytes a row, 7500000000 in all. That does not fit in 32 bits, so
    // the size has to be checked before it is narrowed to an int.
    const Case cases[] = {
        {"bit count 0", 4, 4, 0},
        {"bit count 3", 4, 4, 3},
        {"bit count 12", 4, 4, 12},
        {"width 0", 0, 4, 24},
        {"height 0", 4, 0, 24},
        {"negative width", -4, 4, 8},
        {"top-down (negative height)", 4, -4, 24},
        {"more than 2^31 - 1 bytes", 50000, 50000, 24},
    };
    for (const Case& c : cases) {
        Image image;
        image.CreateHeader();
        image.SetWidth(c.width);
        image.SetHeight(c.height);
        image.SetBitCount(c.bits);
        try {
            image.CreateBitmap();
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const memory_error& e) {
            // A different kind of exception would pass this catch by and end the test as a
            // failure, so the type is checked along with the text.
            EXPECT_EQ(TextOf(e), u"Memory Error.") << c.what;
        }
        EXPECT_FALSE(image.IsValid()) << c.what;
    }
    Image noHeader;
    // A missing header gives memory_error here, unlike in SetWidth, which throws exec_error.
    EXPECT_THROW(noHeader.CreateBitmap(), memory_error);
}

TEST(Image, TwentyFourBitPixelsAreBottomUpAndBlueFirst) {
    Image image;
    // Five pixels take 15 bytes, padded to a stride of 16, which is where the 16 * 2 offset to the
    // last row in memory comes from.
    Build(image, 5, 3, 24);
    image.SetPixelColor(Point(0, 0), Color(0x11, 0x22, 0x33), true);
    image.SetPixelColor(Point(4, 2), Color(0x44, 0x55, 0x66), true);
    const unsigned char* bits = image.GetBitmap();
    // Row 0 of the picture is the last row in memory.
    const unsigned char* top = bits + 16 * 2;
    EXPECT_EQ(top[0], 0x33);
    EXPECT_EQ(top[1], 0x22);
    EXPECT_EQ(top[2], 0x11);
    // The bottom row is first in memory; pixel 4 is at byte 12.
    EXPECT_EQ(bits[12], 0x66);
    EXPECT_EQ(bits[13], 0x55);
    EXPECT_EQ(bits[14], 0x44);
    // One read is unchecked and one checked; for points inside the picture both must find the same
    // bytes.
    EXPECT_EQ(image.GetPixelColor(Point(0, 0), false), Color(0x11, 0x22, 0x33));
    EXPECT_EQ(image.GetPixelColor(Point(4, 2), true), Color(0x44, 0x55, 0x66));
}

TEST(Image, IndicesArePackedMostSignificantFirst) {
    struct Case {
        int bits, x, index, byteOffset;
        unsigned char byte;
    };
    // One row each; the byte that holds pixel x after writing `index` into a zeroed row.
    const Case cases[] = {
        {1, 0, 1, 0, 0x80},   {1, 7, 1, 0, 0x01},   {1, 9, 1, 1, 0x40},    {2, 0, 3, 0, 0xC0},
        {2, 1, 2, 0, 0x20},   {2, 5, 1, 1, 0x10},   {2, 7, 1, 1, 0x01},    {4, 0, 0xA, 0, 0xA0},
        {4, 1, 0xB, 0, 0x0B}, {4, 4, 0x7, 2, 0x70}, {8, 3, 0xE5, 3, 0xE5},
    };
    for (const Case& c : cases) {
        Image image;
        // Twelve pixels leave room for the right neighbour of the largest x tested, 9. Outside the
        // row a checked read returns 0 anyway, and the neighbour check would prove nothing.
        Build(image, 12, 1, c.bits);
        EXPECT_TRUE(image.SetPixelIndex(Point(c.x, 0), c.index, true));
        EXPECT_EQ(image.GetBitmap()[c.byteOffset], c.byte) << c.bits << " bits, pixel " << c.x;
        EXPECT_EQ(image.GetPixelIndex(Point(c.x, 0), true), c.index);
        EXPECT_EQ(image.GetPixelIndex(Point(c.x, 0), false), c.index);
        // Neighbours stay 0.
        if (c.x > 0) {
            EXPECT_EQ(image.GetPixelIndex(Point(c.x - 1, 0), true), 0);
        }
        EXPECT_EQ(image.GetPixelIndex(Point(c.x + 1, 0), true), 0);
    }
}

TEST(Image, SettingAnIndexKeepsItsNeighbours) {
    Image image;
    Build(image, 8, 2, 4);
    // The row is filled with ones first, so a write that fails to clear the old bits, or clears
    // too many, becomes visible.
    for (int x = 0; x < 8; ++x) {
        image.SetPixelIndex(Point(x, 1), 0xF, true);
    }
    image.SetPixelIndex(Point(3, 1), 0x5, true);
    // An index too large for the bit count is cut to it and does not spill into pixel 4.
    image.SetPixelIndex(Point(5, 1), 0x12, true);
    // Pixel 3 holds the new 5, and pixel 5 holds 2, the low four bits of 0x12.
    const int expected[] = {0xF, 0xF, 0xF, 0x5, 0xF, 0x2, 0xF, 0xF};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(image.GetPixelIndex(Point(x, 1), true), expected[x]) << x;
        EXPECT_EQ(image.GetPixelIndex(Point(x, 0), true), 0) << x;
    }
    // Row 1 (from the top) of a two-row picture is the first row in memory.
    EXPECT_EQ(image.GetBitmap()[1], 0xF5);
}

TEST(Image, CheckedAccessClampsOrRefusesOutsidePoints) {
    Image colour;
    Build(colour, 4, 3, 24);
    colour.SetPixelColor(Point(0, 2), Color(9, 8, 7), false);
    // Colour access moves an outside point to the nearest edge: (-5, 6) becomes (0, 2), and (100,
    // -100) below becomes (3, 0).
    EXPECT_EQ(colour.GetPixelColor(Point(-5, 3 + 3), true), Color(9, 8, 7));
    colour.SetPixelColor(Point(100, -100), Color(1, 2, 3), true);
    EXPECT_EQ(colour.GetPixelColor(Point(3, 0), false), Color(1, 2, 3));

    Image indexed;
    Build(indexed, 4, 3, 8);
    indexed.SetPixelIndex(Point(0, 0), 77, true);
    // Index access does not clamp. Moving (-1, 0) to the edge would return the 77 stored at (0,
    // 0); instead the read gives 0 and the writes below report false.
    EXPECT_EQ(indexed.GetPixelIndex(Point(-1, 0), true), 0);
    EXPECT_FALSE(indexed.SetPixelIndex(Point(-1, 0), 5, true));
    EXPECT_FALSE(indexed.SetPixelIndex(Point(4, 0), 5, true));
    EXPECT_FALSE(indexed.SetPixelIndex(Point(0, 3), 5, true));
    EXPECT_EQ(indexed.GetPixelIndex(Point(0, 0), true), 77);
    // Scans the whole picture because a refused write could still have landed elsewhere, such as x
    // = 4 running on into other bytes.
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(indexed.GetPixelIndex(Point(x, y), true), (x == 0 && y == 0) ? 77 : 0);
        }
    }
}

TEST(Image, CheckedAccessRefusesTheWrongBitCount) {
    // Colour access works at 24 bits alone, so 16 and 32 are refused along with the indexed
    // formats.
    for (int bits : {1, 2, 4, 8, 16, 32}) {
        Image image;
        Build(image, 2, 2, bits);
        EXPECT_THROW(image.GetPixelColor(Point(0, 0), true), Image::not_support) << bits;
        EXPECT_THROW(image.SetPixelColor(Point(0, 0), Color(), true), Image::not_support) << bits;
        EXPECT_THROW(image.AddPixelColor(Point(0, 0), 1, 1, 1), Image::not_support) << bits;
    }
    // Index access covers 1 to 8 bits. These three formats hold colours and not palette indices.
    for (int bits : {16, 24, 32}) {
        Image image;
        Build(image, 2, 2, bits);
        EXPECT_THROW(image.GetPixelIndex(Point(0, 0), true), Image::not_support) << bits;
        EXPECT_THROW(image.SetPixelIndex(Point(0, 0), 1, true), Image::not_support) << bits;
    }
    try {
        Image image;
        Build(image, 2, 2, 8);
        image.GetPixelColor(Point(0, 0), true);
    } catch (const Image::not_support& e) {
        EXPECT_EQ(TextOf(e), u"Not supported.");
    }
    // Checked access to an image without pixels is an error, not a wild read.
    Image empty;
    empty.CreateHeader();
    // The bit count is right for the call that follows, so what fails is the missing bitmap:
    // exec_error and not not_support.
    empty.SetBitCount(24);
    EXPECT_THROW(empty.GetPixelColor(Point(0, 0), true), exec_error);
    empty.SetBitCount(8);
    EXPECT_THROW(empty.SetPixelIndex(Point(0, 0), 1, true), exec_error);
}

TEST(Image, AddPixelColorHoldsComponentsInRange) {
    Image image;
    Build(image, 2, 2, 24);
    image.SetPixelColor(Point(1, 1), Color(250, 10, 128), true);
    // Each component is held in 0 to 255 on its own: 260 becomes 255, -10 becomes 0, and 133
    // stays.
    image.AddPixelColor(Point(1, 1), 10, -20, 5);
    EXPECT_EQ(image.GetPixelColor(Point(1, 1), true), Color(255, 0, 133));
    // Outside points are moved to the edge like every checked access.
    image.AddPixelColor(Point(5, 5), -300, 300, -133);
    EXPECT_EQ(image.GetPixelColor(Point(1, 1), true), Color(0, 255, 0));
}

TEST(Image, GreyPalettes) {
    struct Case {
        int bits, resultBits, levels, step;
    };
    // The step is 255 / (levels - 1), so the last entry is white. A 24-bit image has no palette,
    // and SetGray turns it into an 8-bit one that must still be valid.
    const Case cases[] = {{1, 1, 2, 255}, {2, 2, 4, 85}, {4, 4, 16, 17}, {8, 8, 256, 1}, {24, 8, 256, 1}};
    for (const Case& c : cases) {
        Image image;
        Build(image, 3, 2, c.bits);
        image.SetGray(true);
        EXPECT_TRUE(image.IsGray());
        EXPECT_TRUE(image.IsValid());
        EXPECT_EQ(image.GetBitCount(), c.resultBits);
        EXPECT_EQ(image.GetColorsUsed(), c.levels);
        for (int i = 0; i < c.levels; ++i) {
            const int v = i * c.step;
            ASSERT_EQ(image.GetPaletteColor(i), Color(v, v, v)) << c.bits << " bits, entry " << i;
        }
        EXPECT_EQ(image.GetPaletteColor(c.levels - 1), Color(255, 255, 255));
    }
    // Clearing the flag leaves palette and pixels alone.
    Image image;
    Build(image, 2, 1, 8);
    image.SetPaletteColor(3, Color(1, 2, 3));
    image.SetPixelIndex(Point(1, 0), 3, true);
    // The image was not grey before, so this also shows that clearing a flag that is not set does
    // no harm to the entry and pixel written above.
    image.SetGray(false);
    EXPECT_FALSE(image.IsGray());
    EXPECT_EQ(image.GetPaletteColor(3), Color(1, 2, 3));
    EXPECT_EQ(image.GetPixelIndex(Point(1, 0), true), 3);
}

TEST(Image, PaletteEntriesOutsideTheTableAreIgnored) {
    Image image;
    Build(image, 1, 1, 8);
    image.SetPaletteColor(255, Color(10, 20, 30));
    // An index past the end must be dropped and not wrap round to another entry. Reading outside
    // the table gives a default Color instead of an error.
    image.SetPaletteColor(256, Color(1, 1, 1));
    image.SetPaletteColor(-1, Color(1, 1, 1));
    EXPECT_EQ(image.GetPaletteColor(255), Color(10, 20, 30));
    EXPECT_EQ(image.GetPaletteColor(256), Color());
    EXPECT_EQ(image.GetPaletteColor(-1), Color());
}

TEST(Image, ReleaseForgetsEverythingIncludingGrey) {
    Image image;
    Build(image, 2, 2, 8);
    image.SetGray(true);
    image.Release();
    EXPECT_FALSE(image.IsValid());
    EXPECT_FALSE(image.IsGray());
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetStride(), 0);
    // A new header starts from zero, so neither the old bit count nor the grey palette returns
    // with it.
    image.CreateHeader();
    EXPECT_EQ(image.GetBitCount(), 0);
    EXPECT_EQ(image.GetPaletteColor(0), Color());
}

TEST(Image, CopyIsDeep) {
    struct Case {
        int bits;
        bool gray;
    };
    // The cases mix indexed images with their own palettes, grey ones, and a 24-bit one without a
    // palette, since palette, indices and colours each have to be copied.
    for (const Case c : {Case{1, false}, Case{2, true}, Case{4, false}, Case{8, true}, Case{24, false}}) {
        Image source;
        Build(source, 7, 5, c.bits);
        if (c.gray) {
            source.SetGray(true);
        } else if (c.bits < 24) {
            for (int i = 0; i < source.GetColorsUsed(); ++i) {
                source.SetPaletteColor(i, Color(i, 255 - i, i * 3));
            }
            source.CreateBitmap();
        }
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                if (c.bits < 24) {
                    // The remainder keeps the index within the bit count: at 4 bits, x = 6 and y =
                    // 4 give 22 % 16 = 6.
                    source.SetPixelIndex(Point(x, y), (x * 3 + y) % (1 << c.bits), true);
                } else {
                    source.SetPixelColor(Point(x, y), Color(x * 30, y * 50, x + y), true);
                }
            }
        }
        Image copy;
        // The target already holds a picture of another size, which Copy must replace completely.
        Build(copy, 2, 2, 24);
        copy.Copy(source);
        ASSERT_TRUE(copy.IsValid());
        EXPECT_EQ(copy.GetWidth(), 7);
        EXPECT_EQ(copy.GetHeight(), 5);
        EXPECT_EQ(copy.GetBitCount(), c.bits);
        EXPECT_EQ(copy.IsGray(), c.gray);
        ASSERT_EQ(copy.GetImageSize(), source.GetImageSize());
        // Equal contents are not enough: the two images must have separate buffers, or a change to
        // one would appear in the other.
        EXPECT_NE(copy.GetBitmap(), source.GetBitmap());
        for (int i = 0; i < source.GetColorsUsed(); ++i) {
            EXPECT_EQ(copy.GetPaletteColor(i), source.GetPaletteColor(i));
        }
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                if (c.bits < 24) {
                    EXPECT_EQ(copy.GetPixelIndex(Point(x, y), true), source.GetPixelIndex(Point(x, y), true));
                } else {
                    EXPECT_EQ(copy.GetPixelColor(Point(x, y), true), source.GetPixelColor(Point(x, y), true));
                }
            }
        }
        // Changing the source afterwards leaves the copy alone.
        if (c.bits < 24) {
            const int before = copy.GetPixelIndex(Point(0, 0), true);
            // Flipping the lowest bit is certain to give a different index that still fits, even
            // at 1 bit a pixel.
            source.SetPixelIndex(Point(0, 0), before ^ 1, true);
            EXPECT_EQ(copy.GetPixelIndex(Point(0, 0), true), before);
        } else {
            source.SetPixelColor(Point(0, 0), Color(1, 1, 1), true);
            // The fill loop stored (0, 0, 0) at this point, since each component there is built
            // from x and y.
            EXPECT_EQ(copy.GetPixelColor(Point(0, 0), true), Color(0, 0, 0));
        }
    }
}

TEST(Image, CopyFailuresReleaseTheTarget) {
    Image target;
    Build(target, 3, 3, 24);
    Image invalid;
    try {
        target.Copy(invalid);
        ADD_FAILURE() << "no exception";
    } catch (const exec_error&) {
        // exec_error derives from myexception, so its catch has to come first to tell the two
        // apart. Copy passes on the text of the inner error but not its type.
        ADD_FAILURE() << "thrown as its own kind, not as a plain myexception";
    } catch (const myexception& e) {
        EXPECT_EQ(TextOf(e), u"Exec Error.");
    }
    // A failed copy does not keep the old picture: the 3 by 3 image the target held is gone.
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(target.GetWidth(), 0);

    // A 32-bit source has no checked colour access: the copy fails with that error's text.
    Image wide;
    Build(wide, 2, 2, 32);
    // The target was released by the failure above, so it needs a picture again for the next
    // release to be seen.
    Build(target, 3, 3, 24);
    try {
        target.Copy(wide);
        ADD_FAILURE() << "no exception";
    } catch (const myexception& e) {
        EXPECT_EQ(TextOf(e), u"Not supported.");
    }
    EXPECT_FALSE(target.IsValid());
}

TEST(Image, CopyOntoItselfChangesNothing) {
    Image image;
    Build(image, 3, 2, 24);
    image.SetPixelColor(Point(2, 1), Color(5, 6, 7), true);
    // Source and target are one object, so Copy must not release the target before it has read the
    // source.
    image.Copy(image);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetPixelColor(Point(2, 1), true), Color(5, 6, 7));
}

} // namespace
