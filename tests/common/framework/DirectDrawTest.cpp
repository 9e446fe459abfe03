// The display part on our display layer: creation windowed and full screen, presenting to the
// window's view, fills, off-screen surfaces, image placement, colour matching, restoring lost
// surfaces; checked by pixels and log lines.
#include "common/framework/DirectDraw.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/Image.h"
#include "platform/Utf8.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestWindow.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A display part on its own, answering for the window as an Application would.
class TestDisplay final : public DirectDraw {
public:
    // Holds the window without owning it. The pointer may be null; some tests use that on purpose.
    explicit TestDisplay(platform::Window* window) : window_(window) {}
    // Destroys here and not just in the base class: once this destructor has finished, virtual
    // calls such as GetHWnd would no longer reach the versions above. It also frees the display
    // when a test leaves early.
    ~TestDisplay() override { Destroy(); }

    platform::Window* GetHWnd() override { return window_; }
    platform::InstanceHandle GetInstance() override { return nullptr; }
    // Counts and then does the real work, so the tests can tell whether Restore came through here.
    void Clear() override {
        ++clears;
        DirectDraw::Clear();
    }

    // What a display reset does to the surfaces.
    void LoseSurfaces() { directDraw->LoseSurfaces(); }
    size_t OffscreenCount() const { return offscreens.size(); }

    int clears = 0;

private:
    platform::Window* window_;
};

// A 24-bit picture in one colour with a marker colour at its top-left pixel, so that every draw
// of it leaves one marker pixel behind.
constexpr uint32_t kMarker = 0xFFFF0000;
// The stored form of the Color(0, 0, 0xC0) that MakePicture paints, with full alpha in the top
// byte. The two must be changed together, or the pixel counts find nothing.
constexpr uint32_t kBody = 0xFF0000C0;

// Size and bit count are set before CreateBitmap, which makes the pixels from them; colours can be
// written after that. The marker goes in last because it replaces the body colour at (0, 0),
// leaving width * height - 1 body pixels.
void MakePicture(Image& image, int width, int height) {
    image.CreateHeader();
    image.SetWidth(width);
    image.SetHeight(height);
    image.SetBitCount(24);
    image.CreateBitmap();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.SetPixelColor(Point(x, y), Color(0, 0, 0xC0), true);
        }
    }
    image.SetPixelColor(Point(0, 0), Color(0xFF, 0, 0), true);
}

// Returns the top-left corner of each draw that left its marker on the surface. The result runs
// row by row, so a comparison with a list in another order needs sorting first.
std::vector<std::pair<int, int>> Markers(const platform::Surface& surface) {
    std::vector<std::pair<int, int>> found;
    const QImage& pixels = surface.Pixels();
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (row[x] == kMarker) {
                found.emplace_back(x, y);
            }
        }
    }
    return found;
}

// Compares the whole 32-bit value including alpha, so black has to be given as 0xFF000000, not 0.
int CountPixels(const platform::Surface& surface, uint32_t value) {
    int count = 0;
    const QImage& pixels = surface.Pixels();
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            count += row[x] == value;
        }
    }
    return count;
}

// Gives each test its own visible window, which outlives the displays created in the test body. A
// window that cannot be shown stops the test before its body runs.
class DirectDrawTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window_.ShowActive()); }

    test::TestWindow window_;
};

// Follows a windowed display from creation to the pixels seen in the view. The complete log is
// compared, so an extra, missing or reordered step fails the test.
TEST_F(DirectDrawTest, WindowedCreationLogsEachStepAndPresentsIntoTheView) {
    LogCapture log;
    TestDisplay display(window_.window.get());
    EXPECT_EQ(display.GetBackSurface(), nullptr);
    display.Init(DirectDrawConfig{false, 640, 480, 0});
    const std::vector<std::string> expected = {
        "DirectDraw: DirectDraw 初期化開始",
        "DirectDraw: ディスプレイドライバを選択",
        "DirectDraw: DirectDraw 作成成功",
        "DirectDraw: IDirectDraw7 取得成功",
        "DirectDraw: SetCooperativeLevel(DDSCL_NORMAL) に成功",
        "DirectDraw: CreateSurface に成功",
        "DirectDraw: オフスクリーンサーフェス，クリッパー作成成功",
        "DirectDraw: DirectDraw 初期化終了",
    };
    EXPECT_EQ(log.Texts(), expected);

    platform::Surface* back = display.GetBackSurface();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 640);
    EXPECT_EQ(back->Height(), 480);
    display.Fill(back, 0x00336699);
    // Covers the lower right quarter, pixels 320 to 639 by 240 to 479. Checking (319, 239), the
    // last pixel before it, and (639, 479), the far corner, shows that the picture arrives
    // unscaled and unshifted.
    back->FillRect(QRect(320, 240, 320, 240), 0x00FFFFFF);
    display.Present();
    // Lets the view handle its pending events before its content is grabbed.
    test::ProcessEvents();
    const QImage shown = window_.view->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(640, 480));
    EXPECT_EQ(shown.pixel(10, 10), 0xFF336699u);
    EXPECT_EQ(shown.pixel(639, 479), 0xFFFFFFFFu);
    EXPECT_EQ(shown.pixel(319, 239), 0xFF336699u);

    display.Release();
    EXPECT_EQ(display.GetBackSurface(), nullptr);
    display.Release(); // a second release finds nothing to free
}

// Compared with the windowed start, the log has the display mode step and no clipper. The window
// must leave full screen after Release, not just when the display is destroyed.
TEST_F(DirectDrawTest, FullScreenShowsThePictureScaledAndGivesTheWindowBack) {
    LogCapture log;
    {
        TestDisplay display(window_.window.get());
        display.Init(DirectDrawConfig{true, 640, 480, 0});
        const std::vector<std::string> expected = {
            "DirectDraw: DirectDraw 初期化開始",
            "DirectDraw: ディスプレイドライバを選択",
            "DirectDraw: DirectDraw 作成成功",
            "DirectDraw: IDirectDraw7 取得成功",
            "DirectDraw: SetCooperativeLevel(DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) に成功",
            "DirectDraw: SetDisplayMode(640, 480, 32) に成功",
            "DirectDraw: CreateSurface に成功",
            "DirectDraw: オフスクリーンサーフェス作成成功",
            "DirectDraw: DirectDraw 初期化終了",
        };
        EXPECT_EQ(log.Texts(), expected);
        test::ProcessEvents();
        EXPECT_TRUE(window_.topLevel.isFullScreen());

        platform::Surface* back = display.GetBackSurface();
        ASSERT_NE(back, nullptr);
        display.Fill(back, 0x0000FF00);
        const uint64_t before = window_.view->PresentCount();
        display.Present();
        // The count goes up during Present itself, before any events are processed.
        EXPECT_EQ(window_.view->PresentCount(), before + 1);
        test::ProcessEvents();
        const QImage shown = window_.view->grab().toImage();
        // Samples the centre because the grabbed size depends on the screen; with the whole
        // picture in one colour, scaling cannot change it.
        EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), 0xFF00FF00u);
        display.Release();
        test::ProcessEvents();
        EXPECT_FALSE(window_.topLevel.isFullScreen());
    }
}

TEST_F(DirectDrawTest, CreationFailuresAreLoggedAndThrownWithTheirCall) {
    // A valid window of a kind the display layer does not know, to reach the refusal that a null
    // pointer would not trigger.
    struct Foreign final : platform::Window {
        void PostClose() override {}
    } foreign;
    struct Case {
        const char* name;
        platform::Window* window;
        DirectDrawConfig config;
        // Selects the expected exception type. Refusals of the cooperative level and the display
        // mode come as init_error, a refused back surface as exec_error.
        bool initError;
        std::string logLine;
        std::u16string text;
    };
    // Log and exception can name different calls: for the full screen of no size the log says
    // SetDisplayMode, while the text says DirectDraw.
    const Case cases[] = {
        {"full screen without a window",
         nullptr,
         {true, 640, 480, 0},
         true,
         "DirectDraw: SetCooperativeLevel(DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) に失敗[0x88760239]",
         GetCommonMessage(134) + u"[SetCooperativeLevel(DDERR_NOHWND)]"},
        {"windowed on a foreign window",
         &foreign,
         {false, 640, 480, 0},
         true,
         "DirectDraw: SetCooperativeLevel(DDSCL_NORMAL) に失敗[0x80070057]",
         GetCommonMessage(134) + u"[SetCooperativeLevel(E_INVALIDARG)]"},
        {"full screen of no size",
         window_.window.get(),
         {true, 0, 480, 0},
         true,
         "DirectDraw: SetDisplayMode(0, 480) に失敗[0x80070057]",
         GetCommonMessage(135) + u"[DirectDraw(E_INVALIDARG)]"},
        {"windowed back surface of no size",
         window_.window.get(),
         {false, 640, 0, 0},
         false,
         "DirectDraw: CreateSurface に失敗[0x80070057]",
         GetCommonMessage(134) + u"[CreateSurface(E_INVALIDARG)]"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        TestDisplay display(c.window);
        try {
            display.Init(c.config);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const DirectX::init_error& e) {
            EXPECT_TRUE(c.initError) << c.name;
            EXPECT_EQ(std::u16string(e.what()), c.text) << c.name;
        } catch (const DirectX::exec_error& e) {
            EXPECT_FALSE(c.initError) << c.name;
            EXPECT_EQ(std::u16string(e.what()), c.text) << c.name;
        }
        // One level 1 line and no more: a failure is logged once, where it happens.
        EXPECT_EQ(log.Texts(1), std::vector<std::string>{c.logLine}) << c.name;
        // What was made before the failure goes with Release.
        display.Release();
        test::ProcessEvents();
        // The cases share one window, so a failed full screen start must hand it back before the
        // next case uses it.
        EXPECT_FALSE(window_.topLevel.isFullScreen()) << c.name;
    }
}

TEST_F(DirectDrawTest, PresentSkipsAMissingOrMinimisedWindowAndFailsBeforeCreation) {
    // Creation in windowed mode succeeds even without a window, which leaves Present with nowhere
    // to draw.
    TestDisplay noWindow(nullptr);
    noWindow.Init(DirectDrawConfig{false, 640, 480, 0});
    noWindow.Present(); // nothing to show in: no error

    // The opposite case: the window exists but there are no surfaces. This is treated as an error,
    // unlike a missing window.
    TestDisplay notCreated(window_.window.get());
    try {
        notCreated.Present();
        ADD_FAILURE() << "no exception";
    } catch (const DirectX::exec_error& e) {
        EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(133) + u"[Blt(DDERR_INVALIDOBJECT)]");
    }

    TestDisplay display(window_.window.get());
    display.Init(DirectDrawConfig{false, 640, 480, 0});
    window_.topLevel.showMinimized();
    test::ProcessEvents();
    const uint64_t before = window_.view->PresentCount();
    // Skipped, not postponed: after the window returns, the next Present raises the count by one,
    // not two.
    display.Present();
    EXPECT_EQ(window_.view->PresentCount(), before);
    window_.topLevel.showNormal();
    test::ProcessEvents();
    display.Present();
    EXPECT_EQ(window_.view->PresentCount(), before + 1);
}

TEST_F(DirectDrawTest, ClearPresentsABlackBackSurfaceTwice) {
    TestDisplay display(window_.window.get());
    display.Init(DirectDrawConfig{false, 640, 480, 0});
    // White first, so that the black found later must come from Clear.
    display.Fill(display.GetBackSurface(), 0xFFFFFF);
    const uint64_t before = window_.view->PresentCount();
    display.Clear();
    // Callers that count presents have to allow for two per Clear.
    EXPECT_EQ(window_.view->PresentCount(), before + 2);
    EXPECT_EQ(CountPixels(*display.GetBackSurface(), 0xFF000000), 640 * 480);
    test::ProcessEvents();
    EXPECT_EQ(window_.view->grab().toImage().pixel(5, 5), 0xFF000000u);
}

// Covers the life of off-screen surfaces: new ones start opaque black, a refused one is not added
// to the list, lost ones refuse fills, and the list can be emptied even while they are lost.
TEST_F(DirectDrawTest, FillsAndOffscreenSurfaces) {
    LogCapture log;
    TestDisplay display(window_.window.get());
    display.Init(DirectDrawConfig{false, 640, 480, 0});
    platform::Surface* first = display.CreateOffscreen(120, 115);
    platform::Surface* second = display.CreateOffscreen(640, 480);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 120);
    EXPECT_EQ(first->Height(), 115);
    EXPECT_EQ(CountPixels(*first, 0xFF000000), 120 * 115);
    display.Fill(first, display.ColorMatch(first, 0x00FF8040)); // COLORREF: blue 0xFF, green 0x80, red 0x40
    EXPECT_EQ(CountPixels(*first, 0xFF4080FF), 120 * 115);
    display.Fill(second, 0);
    EXPECT_EQ(display.OffscreenCount(), 2u);

    try {
        display.CreateOffscreen(0, 10);
        ADD_FAILURE() << "no exception";
    } catch (const DirectX::exec_error& e) {
        EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(133) + u"[CreateSurface(E_INVALIDARG)]");
    }
    // The two earlier surfaces stay and the failed one adds no empty entry.
    EXPECT_EQ(display.OffscreenCount(), 2u);

    display.LoseSurfaces();
    try {
        display.Fill(first, 0);
        ADD_FAILURE() << "no exception";
    } catch (const DirectX::exec_error& e) {
        EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(133) + u"[Blt(DDERR_SURFACELOST)]");
    }
    EXPECT_EQ(log.Texts(1), (std::vector<std::string>{"DirectDraw: CreateSurface に失敗[0x80070057]",
                                                      "DirectDraw: Blt に失敗[0x887601c2]"}));
    display.ReleaseOffscreens();
    EXPECT_EQ(display.OffscreenCount(), 0u);
}

// Each draw leaves one marker, so the marker list gives the number and position of draws, and the
// body count shows how much of each draw landed on the surface.
TEST_F(DirectDrawTest, ImagePlacementAndDrawCounts) {
    using Spots = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        int imageWidth, imageHeight;
        int width, height;
        bool center, tile;
        Spots markers;
        int bodyPixels; // pixels of the picture's own colour on the 640 x 480 surface
    };
    // Tiles start wherever the corner is still inside: 3 * 200 = 600 is below 640 and 3 * 150 =
    // 450 is below 480, which gives four columns by four rows.
    Spots tiled16;
    for (int x : {0, 200, 400, 600}) {
        for (int y : {0, 150, 300, 450}) {
            tiled16.emplace_back(x, y);
        }
    }
    // Centring uses half the remaining space, rounded down: (640 - 200) / 2 = 220 and (480 - 150)
    // / 2 = 165, while 201 x 151 gives 219 and 164. For 800 x 600 the halves would be negative,
    // and the draw starts at 0 instead.
    const Case cases[] = {
        // 200 x 150 tiled over 640 x 480: 16 draws, the last column and row cut by the surface.
        {"tile 200x150", 200, 150, 640, 480, false, true, tiled16, 640 * 480 - 16},
        {"tile 320x240",
         320,
         240,
         640,
         480,
         false,
         true,
         {{0, 0}, {0, 240}, {320, 0}, {320, 240}},
         640 * 480 - 4},
        // Centring a larger picture draws its top-left 640 x 480 part at (0, 0).
        {"centre 800x600", 800, 600, 640, 480, true, false, {{0, 0}}, 640 * 480 - 1},
        {"centre 200x150", 200, 150, 640, 480, true, false, {{220, 165}}, 200 * 150 - 1},
        {"centre odd", 201, 151, 640, 480, true, false, {{219, 164}}, 201 * 151 - 1},
        // 0 x 0 means the picture's own size: once at (0, 0).
        {"whole picture", 200, 150, 0, 0, false, false, {{0, 0}}, 200 * 150 - 1},
        {"part of it", 200, 150, 100, 50, false, false, {{0, 0}}, 100 * 50 - 1},
        // Each draw is a whole tile: the ones that start inside 300 x 200 reach beyond it.
        {"tile within 300x200",
         200,
         150,
         300,
         200,
         false,
         true,
         {{0, 0}, {0, 150}, {200, 0}, {200, 150}},
         4 * 200 * 150 - 4},
    };
    TestDisplay display(window_.window.get());
    display.Init(DirectDrawConfig{false, 640, 480, 0});
    for (const Case& c : cases) {
        Image image;
        MakePicture(image, c.imageWidth, c.imageHeight);
        // A new surface for each case, so markers from earlier cases cannot be counted again.
        platform::Surface* surface = display.CreateOffscreen(640, 480);
        EXPECT_EQ(display.DrawImage(surface, image, c.width, c.height, c.center, c.tile), platform::S_OK)
            << c.name;
        Spots found = Markers(*surface);
        Spots expected = c.markers;
        // The expected lists go column by column and the found ones row by row; sorting makes the
        // order irrelevant.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.name;
        EXPECT_EQ(CountPixels(*surface, kBody), c.bodyPixels) << c.name;
    }
}

TEST_F(DirectDrawTest, UndefinedPlacementAndEmptyPicturesDrawNothing) {
    LogCapture log;
    TestDisplay display(window_.window.get());
    display.Init(DirectDrawConfig{false, 640, 480, 0});
    platform::Surface* surface = display.CreateOffscreen(64, 48);
    Image image;
    MakePicture(image, 8, 8);
    try {
        // Centring and tiling together have no meaning, so the call throws and the surface must
        // stay black.
        display.DrawImage(surface, image, 0, 0, true, true);
        ADD_FAILURE() << "no exception";
    } catch (const DirectX::exec_error& e) {
        EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(136));
    }
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{"定義されていない動作です。[center & tile]"});
    EXPECT_EQ(CountPixels(*surface, 0xFF000000), 64 * 48);

    // A picture without pixels (width and height 0): nothing is drawn, whatever the placement;
    // tiling it ends at once.
    Image empty;
    // The three combinations that are allowed. Tiling is the delicate one, because a step of width
    // 0 would not move a loop forward.
    for (const auto& [center, tile] :
         {std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
        EXPECT_EQ(display.DrawImage(surface, empty, 64, 48, center, tile), platform::S_OK);
        EXPECT_EQ(display.DrawImage(surface, empty, 0, 0, center, tile), platform::S_OK);
    }
    EXPECT_EQ(CountPixels(*surface, 0xFF000000), 64 * 48);
    // The drawing context is free again after every call.
    platform::SurfaceDC* dc = nullptr;
    EXPECT_EQ(surface->GetDC(dc), platform::S_OK);
    surface->ReleaseDC(dc);

    // The picture is still valid here; the lost surface alone makes the drawing context
    // unavailable.
    display.LoseSurfaces();
    try {
        display.DrawImage(surface, image, 0, 0, false, false);
        ADD_FAILURE() << "no exception";
    } catch (const DirectX::exec_error& e) {
        EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(133) + u"[GetDC(DDERR_SURFACELOST)]");
    }
}

// ColorMatch uses the surface's first pixel to learn how a colour is stored, so each case also
// checks that the pixel is as it was before.
TEST_F(DirectDrawTest, ColorMatchGivesTheStoredValueAndPutsThePixelBack) {
    TestDisplay display(window_.window.get());
    display.Init(DirectDrawConfig{false, 640, 480, 0});
    platform::Surface* surface = display.CreateOffscreen(4, 4);
    // A value with three different bytes, so a pixel that is not put back, or comes back with red
    // and blue exchanged, is noticed.
    display.Fill(surface, 0x00ABCDEF);
    const struct {
        uint32_t colorRef;
        uint32_t value;
    } cases[] = {
        {0x00000000, 0xFF000000}, // black: what the pictures use as transparent
        {0x000000FF, 0xFFFF0000}, // red
        {0x00FF0000, 0xFF0000FF}, // blue
        {0x00030201, 0xFF010203},
        {0x00FFFFFF, 0xFFFFFFFF},
        {DirectDraw::kColorInvalid, 0xFFABCDEF}, // reads the first pixel as it is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display.ColorMatch(surface, c.colorRef), c.value) << std::hex << c.colorRef;
        EXPECT_EQ(surface->Pixels().pixel(0, 0), 0xFFABCDEFu) << std::hex << c.colorRef;
    }
    // The value fills and keys as the colour it came from.
    display.Fill(surface, display.ColorMatch(surface, 0x00102030));
    // Red is the lowest byte of the given colour and the third byte of the stored one, so
    // 0x00102030 becomes 0xFF302010.
    EXPECT_EQ(surface->Pixels().pixel(3, 3), 0xFF302010u);

    LogCapture log;
    platform::SurfaceDC* dc = nullptr;
    // Holds the context on purpose: while it is out, ColorMatch cannot get one. It then logs and
    // returns 0 instead of throwing, and 0 differs from the matched values above, which carry 0xFF
    // in the top byte.
    ASSERT_EQ(surface->GetDC(dc), platform::S_OK);
    EXPECT_EQ(display.ColorMatch(surface, 0x000000FF), 0u); // the context is taken
    // Given back before the surfaces are lost, so the second failure has the loss as its cause and
    // not the held context.
    surface->ReleaseDC(dc);
    display.LoseSurfaces();
    EXPECT_EQ(display.ColorMatch(surface, 0x000000FF), 0u);
    EXPECT_EQ(log.Count("DirectDraw: GetDC に失敗"), 2);
}

// Calls Restore before, right after and again after a loss. Just the middle call may do anything,
// since it clears the screen and the pictures have to be drawn again.
TEST_F(DirectDrawTest, RestoreActsOnlyWhenSurfacesWereLost) {
    TestDisplay display(window_.window.get());
    display.Init(DirectDrawConfig{false, 640, 480, 0});
    platform::Surface* picture = display.CreateOffscreen(32, 32);
    display.Fill(picture, 0xFFFFFF);
    display.Restore();
    EXPECT_EQ(display.clears, 0);
    EXPECT_EQ(picture->Pixels().pixel(1, 1), 0xFFFFFFFFu);

    display.LoseSurfaces();
    const uint64_t before = window_.view->PresentCount();
    display.Restore();
    EXPECT_EQ(display.clears, 1);
    EXPECT_EQ(window_.view->PresentCount(), before + 2); // Clear presents twice
    EXPECT_EQ(picture->IsLost(), platform::S_OK);
    EXPECT_EQ(display.GetBackSurface()->IsLost(), platform::S_OK);
    // The memory came back, not what was drawn: the owner redraws after Clear.
    EXPECT_EQ(picture->Pixels().pixel(1, 1), 0xFF000000u);
    // The surfaces are whole again, so this call must not clear what an owner may have redrawn.
    display.Restore();
    EXPECT_EQ(display.clears, 1);
}

// Draws text through the surface's context and follows it to the view by counting lit pixels.
TEST_F(DirectDrawTest, TextOnTheBackSurfaceReachesTheView) {
    TestDisplay display(window_.window.get());
    display.Init(DirectDrawConfig{false, 640, 480, 0});
    platform::Surface* back = display.GetBackSurface();
    // On a black ground any lit pixel must belong to the text.
    display.Fill(back, 0);
    platform::SurfaceDC* dc = nullptr;
    ASSERT_EQ(back->GetDC(dc), platform::S_OK);
    QPainter& painter = dc->Painter();
    painter.setFont(QFont(QStringLiteral("IPAGothic"), 22, QFont::Bold));
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(QRect(100, 100, 400, 60), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("タイピング Quellan"));
    // The context is given back before pixels are read or presented.
    ASSERT_EQ(back->ReleaseDC(dc), platform::S_OK);
    int written = 0;
    int outside = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Masks the alpha byte, which is set for black as well and would make the whole
            // surface count as lit.
            const bool lit = (back->Pixels().pixel(x, y) & 0xFFFFFF) != 0;
            const bool inBox = x >= 100 && x < 500 && y >= 100 && y < 160;
            (inBox ? written : outside) += lit;
        }
    }
    // A loose lower limit, because the exact number depends on the font; the strict part is that
    // nothing is drawn outside the box.
    EXPECT_GT(written, 200);
    EXPECT_EQ(outside, 0);

    display.Present();
    test::ProcessEvents();
    const QImage shown = window_.view->grab().toImage();
    int shownLit = 0;
    for (int y = 100; y < 160; ++y) {
        for (int x = 100; x < 500; ++x) {
            shownLit += (shown.pixel(x, y) & 0xFFFFFF) != 0;
        }
    }
    // Equal counts mean that the windowed view neither scales nor drops the faint edge pixels of
    // the letters.
    EXPECT_EQ(shownLit, written);
}

// Releases an uncreated display, then reuses the same object in another mode and size. Nothing
// from the windowed run may remain: the surface list is empty and the new back surface is 320
// wide.
TEST_F(DirectDrawTest, DestroyIsHarmlessUncreatedAndCreationCanRunAgain) {
    TestDisplay display(window_.window.get());
    display.Release();
    display.Init(DirectDrawConfig{false, 640, 480, 0});
    // Left unreleased by the test, so that Release has to free it along with the display.
    display.CreateOffscreen(10, 10);
    display.Release();
    EXPECT_EQ(display.OffscreenCount(), 0u);
    display.Init(DirectDrawConfig{true, 320, 240, 60});
    ASSERT_NE(display.GetBackSurface(), nullptr);
    EXPECT_EQ(display.GetBackSurface()->Width(), 320);
    display.Release();
    test::ProcessEvents();
    EXPECT_FALSE(window_.topLevel.isFullScreen());
}

} // namespace
