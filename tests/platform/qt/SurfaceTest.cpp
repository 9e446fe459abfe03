// Off-screen surfaces: fills, copies with and without the colour key, drawing contexts, locks and
// lost memory, checked pixel by pixel.
#include "platform/qt/DisplayObject.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::Result;

// The value reads as 0xAARRGGBB, so expected values carry FF on top even where the colour given to
// Fill had 00 there.
uint32_t Pixel(const platform::Surface& surface, int x, int y) {
    return surface.Pixels().pixel(x, y);
}

// A display object at the normal level with no window, and a way to make surfaces on it.
class SurfaceTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so the tests can use
    // display_ without checking it.
    void SetUp() override {
        ASSERT_EQ(platform::DisplayObject::Create(nullptr, display_), platform::S_OK);
        ASSERT_EQ(display_->SetCooperativeLevel(nullptr, platform::DisplayObject::kNormal), platform::S_OK);
    }
    // Uses EXPECT because the fatal ASSERT forms need a function that returns void.
    std::unique_ptr<platform::Surface> Make(int width, int height) {
        std::unique_ptr<platform::Surface> surface;
        EXPECT_EQ(display_->CreateSurface(width, height, surface), platform::S_OK);
        return surface;
    }
    std::unique_ptr<platform::DisplayObject> display_;
};

TEST_F(SurfaceTest, NewSurfacesAreBlackAndFillsCoverTheirArea) {
    auto surface = Make(8, 6);
    EXPECT_EQ(Pixel(*surface, 0, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(*surface, 7, 5), 0xFF000000u);

    EXPECT_EQ(surface->Fill(0x00123456), platform::S_OK);
    EXPECT_EQ(Pixel(*surface, 0, 0), 0xFF123456u);
    EXPECT_EQ(Pixel(*surface, 7, 5), 0xFF123456u);

    // A part reaching outside is cut to the surface; the top byte of a value is ignored.
    EXPECT_EQ(surface->FillRect(QRect(6, 4, 10, 10), 0x7F00FF00), platform::S_OK);
    // The rectangle starts at (6, 4) and the last pixel is (7, 5), so just a 2 by 2 corner turns
    // green. (5, 5) lies directly left of it and keeps the first fill.
    EXPECT_EQ(Pixel(*surface, 5, 5), 0xFF123456u);
    EXPECT_EQ(Pixel(*surface, 6, 4), 0xFF00FF00u);
    EXPECT_EQ(Pixel(*surface, 7, 5), 0xFF00FF00u);
}

TEST_F(SurfaceTest, CopiesWithAndWithoutTheColourKey) {
    // Source: a black frame around a red middle, one blue pixel in the frame's corner.
    auto source = Make(4, 4);
    source->Fill(0);
    source->FillRect(QRect(1, 1, 2, 2), 0xFF0000);
    source->FillRect(QRect(0, 0, 1, 1), 0x0000FF);
    // Both bounds are 0, so black alone counts as the key; the blue corner and the red middle fall
    // outside it.
    ASSERT_EQ(source->SetColorKey(0, 0), platform::S_OK);

    struct Case {
        const char* name;
        bool key;
        uint32_t expectedFrame; // what a black source pixel leaves at the destination
    };
    // Each case gets a fresh green target. A black source pixel then shows as black when it was
    // copied and as green when the key made the copy skip it.
    for (const Case& c : {Case{"plain copy", false, 0xFF000000u}, Case{"colour key", true, 0xFF00FF00u}}) {
        auto target = Make(10, 10);
        target->Fill(0x00FF00);
        // Source (0, 0) lands on (3, 2), so the copy covers x 3 to 6 and y 2 to 5. Target (4, 3)
        // is source (1, 1), the red middle, while (2, 2) and (7, 2) sit just outside on either
        // side.
        EXPECT_EQ(target->BltFast(3, 2, *source, QRect(0, 0, 4, 4), c.key), platform::S_OK) << c.name;
        EXPECT_EQ(Pixel(*target, 3, 2), 0xFF0000FFu) << c.name;     // blue corner always copied
        EXPECT_EQ(Pixel(*target, 4, 2), c.expectedFrame) << c.name; // black frame
        EXPECT_EQ(Pixel(*target, 4, 3), 0xFFFF0000u) << c.name;     // red middle
        EXPECT_EQ(Pixel(*target, 2, 2), 0xFF00FF00u) << c.name;     // outside the copy
        EXPECT_EQ(Pixel(*target, 7, 2), 0xFF00FF00u) << c.name;
    }
}

TEST_F(SurfaceTest, TheColourKeyIsARangeOfTheLowTwentyFourBits) {
    auto source = Make(3, 1);
    source->FillRect(QRect(0, 0, 1, 1), 0x000010);
    source->FillRect(QRect(1, 0, 1, 1), 0x000020);
    source->FillRect(QRect(2, 0, 1, 1), 0x000030);
    // The FF on top of the low bound must be dropped, or the low bound would exceed the high one.
    // What remains is 0x10 to 0x20 with both ends included: the first two pixels are skipped and
    // leave white, and 0x30 is copied.
    source->SetColorKey(0xFF000010, 0x00000020);
    auto target = Make(3, 1);
    target->Fill(0xFFFFFF);
    EXPECT_EQ(target->BltFast(0, 0, *source, QRect(0, 0, 3, 1), true), platform::S_OK);
    EXPECT_EQ(Pixel(*target, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(*target, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(*target, 2, 0), 0xFF000030u);
}

TEST_F(SurfaceTest, CopiesAreCutToTheDestinationAndRefusedOutsideTheSource) {
    auto source = Make(4, 4);
    source->Fill(0xABCDEF);
    auto target = Make(5, 5);
    // Hanging over the left and bottom edges: only the part on the surface changes.
    EXPECT_EQ(target->BltFast(-2, 3, *source, QRect(0, 0, 4, 4), false), platform::S_OK);
    // With the copy placed at (-2, 3), source columns 2 and 3 land on target columns 0 and 1, and
    // source rows 0 and 1 on target rows 3 and 4. (2, 4) is one column past that area and (0, 2)
    // one row above it, so both stay black.
    EXPECT_EQ(Pixel(*target, 0, 3), 0xFFABCDEFu);
    EXPECT_EQ(Pixel(*target, 1, 4), 0xFFABCDEFu);
    EXPECT_EQ(Pixel(*target, 2, 4), 0xFF000000u);
    EXPECT_EQ(Pixel(*target, 0, 2), 0xFF000000u);

    // The source side is not cut: columns 2 to 5 run past a width of 4, and the whole copy is
    // refused.
    EXPECT_EQ(target->BltFast(0, 0, *source, QRect(2, 2, 4, 4), false), platform::DDERR_INVALIDRECT);
    // Asking for a keyed copy is an error when the source never had SetColorKey called.
    EXPECT_EQ(target->BltFast(0, 0, *source, QRect(0, 0, 4, 4), true), platform::DDERR_NOCOLORKEY);
}

TEST_F(SurfaceTest, ACopyWithinOneSurfaceMayOverlap) {
    auto surface = Make(6, 1);
    for (int x = 0; x < 6; ++x) {
        // Gives the pixels the values 1 to 6, all different, so the result shows where each one
        // came from.
        surface->FillRect(QRect(x, 0, 1, 1), static_cast<uint32_t>(x + 1));
    }
    // Shift right by two: the background's scrolling copy does this kind of move.
    EXPECT_EQ(surface->BltFast(2, 0, *surface, QRect(0, 0, 4, 1), false), platform::S_OK);
    const uint32_t expected[] = {1, 2, 1, 2, 3, 4};
    for (int x = 0; x < 6; ++x) {
        // Masks off the top byte, since the expected values hold colour alone.
        EXPECT_EQ(Pixel(*surface, x, 0) & 0xFFFFFF, expected[x]) << x;
    }
}

TEST_F(SurfaceTest, DrawingContextPaintsIntoThePixelsAndIsExclusive) {
    auto surface = Make(20, 10);
    platform::SurfaceDC* dc = nullptr;
    ASSERT_EQ(surface->GetDC(dc), platform::S_OK);
    ASSERT_NE(dc, nullptr);
    platform::SurfaceDC* second = nullptr;
    // A second context gets its own error code and leaves the pointer null, while Lock and Fill
    // report the surface as busy.
    EXPECT_EQ(surface->GetDC(second), platform::DDERR_DCALREADYCREATED);
    EXPECT_EQ(second, nullptr);
    platform::SurfaceLock lock;
    EXPECT_EQ(surface->Lock(lock), platform::DDERR_SURFACEBUSY);
    EXPECT_EQ(surface->Fill(0), platform::DDERR_SURFACEBUSY);

    dc->Painter().fillRect(QRect(2, 2, 3, 3), QColor(10, 20, 30));
    // Painter output can be read back while the context is still open; (3, 3) is the centre of the
    // 3 by 3 square.
    EXPECT_EQ(dc->GetPixel(3, 3), platform::MakeColorRef(10, 20, 30));
    // SetPixel returns the colour it set. Outside the surface both calls return kColorInvalid, as
    // at x 20, one past the last column.
    EXPECT_EQ(dc->SetPixel(0, 0, platform::MakeColorRef(200, 100, 50)), platform::MakeColorRef(200, 100, 50));
    EXPECT_EQ(dc->GetPixel(0, 0), platform::MakeColorRef(200, 100, 50));
    EXPECT_EQ(dc->GetPixel(20, 0), platform::kColorInvalid);
    EXPECT_EQ(dc->SetPixel(-1, 0, 0), platform::kColorInvalid);

    // Only the context currently handed out can be released, so null and a second release of the
    // same one give the same error.
    EXPECT_EQ(surface->ReleaseDC(nullptr), platform::DDERR_NODC);
    EXPECT_EQ(surface->ReleaseDC(dc), platform::S_OK);
    EXPECT_EQ(surface->ReleaseDC(dc), platform::DDERR_NODC);
    // 10, 20, 30 is 0A, 14, 1E in hexadecimal, and 200, 100, 50 is C8, 64, 32. Red ends up in the
    // higher byte of the pixel.
    EXPECT_EQ(Pixel(*surface, 3, 3), 0xFF0A141Eu);
    EXPECT_EQ(Pixel(*surface, 0, 0), 0xFFC86432u);
}

TEST_F(SurfaceTest, TextDrawnThroughTheContextReachesThePixels) {
    auto surface = Make(120, 40);
    platform::SurfaceDC* dc = nullptr;
    ASSERT_EQ(surface->GetDC(dc), platform::S_OK);
    dc->Painter().setPen(Qt::white);
    dc->Painter().setFont(QFont(QStringLiteral("IPAGothic"), 16));
    // The point is the left end of the text's baseline, so y 30 leaves room above it for the
    // glyphs.
    dc->Painter().drawText(QPoint(4, 30), QStringLiteral("Quellan 漢字"));
    ASSERT_EQ(surface->ReleaseDC(dc), platform::S_OK);
    int lit = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            lit += (Pixel(*surface, x, y) & 0xFFFFFF) != 0;
        }
    }
    // The surface starts black, so a lit pixel can only come from the text. The bound is loose
    // because the exact count depends on how the font is rendered.
    EXPECT_GT(lit, 50);
}

TEST_F(SurfaceTest, LockGivesThePixelWordsAndBlocksOtherUse) {
    auto surface = Make(3, 2);
    surface->Fill(0x445566);
    platform::SurfaceLock lock;
    ASSERT_EQ(surface->Lock(lock), platform::S_OK);
    EXPECT_EQ(lock.bitsPerPixel, 32);
    EXPECT_EQ(lock.width, 3);
    // The pitch is the byte distance between rows: at least 3 pixels of 4 bytes, and possibly more
    // with padding. Code that walks the rows must step by it, not by the width.
    EXPECT_GE(lock.pitch, 12);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(lock.bits), 0xFF445566u);
    platform::SurfaceLock again;
    EXPECT_EQ(surface->Lock(again), platform::DDERR_SURFACEBUSY);
    platform::SurfaceDC* dc = nullptr;
    EXPECT_EQ(surface->GetDC(dc), platform::DDERR_SURFACEBUSY);
    EXPECT_EQ(surface->Unlock(), platform::S_OK);
    EXPECT_EQ(surface->Unlock(), platform::DDERR_NOTLOCKED);
}

TEST_F(SurfaceTest, LostSurfacesRefuseEverythingUntilRestoredBlack) {
    auto surface = Make(4, 4);
    auto other = Make(4, 4);
    surface->Fill(0x112233);
    // One call loses the surfaces that exist on this display at that moment, here both of them.
    display_->LoseSurfaces();
    EXPECT_EQ(surface->IsLost(), platform::DDERR_SURFACELOST);
    EXPECT_EQ(surface->Fill(0), platform::DDERR_SURFACELOST);
    EXPECT_EQ(other->BltFast(0, 0, *surface, QRect(0, 0, 4, 4), false), platform::DDERR_SURFACELOST);
    platform::SurfaceDC* dc = nullptr;
    EXPECT_EQ(surface->GetDC(dc), platform::DDERR_SURFACELOST);
    platform::SurfaceLock lock;
    EXPECT_EQ(surface->Lock(lock), platform::DDERR_SURFACELOST);

    EXPECT_EQ(surface->Restore(), platform::S_OK);
    EXPECT_EQ(surface->IsLost(), platform::S_OK);
    // Restore brings back usable memory but not the old contents: 0x112233 is gone, so an owner
    // has to draw again.
    EXPECT_EQ(Pixel(*surface, 1, 1), 0xFF000000u);
    EXPECT_EQ(surface->Fill(0x010101), platform::S_OK);
    // A surface made after the loss is not lost; one still lost stays so.
    auto later = Make(2, 2);
    EXPECT_EQ(later->IsLost(), platform::S_OK);
    // Restoring works per surface; bringing back the first did nothing for this one.
    EXPECT_EQ(other->IsLost(), platform::DDERR_SURFACELOST);
}

} // namespace
