// The display object: drivers, cooperative levels, display modes, primary surfaces, and pictures
// presented to the main window's view.
#include "platform/qt/DisplayObject.h"
#include "tests/support/TestWindow.h"

#include <QEvent>
#include <QImage>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::DisplayObject;

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    // Qt drops an event filter when its object is destroyed, so a counter declared after the
    // widget's owner can go first without a call to remove it.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison is added as 0 or 1. Returning false lets the event go on to the widget,
        // which still has to paint for the picture to be checked.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// A null guid selects the default driver. EXPECT is used because ASSERT needs a function that
// returns void, so after a failure the test goes on with whatever pointer came back.
std::unique_ptr<DisplayObject> MakeDisplay() {
    std::unique_ptr<DisplayObject> display;
    EXPECT_EQ(DisplayObject::Create(nullptr, display), platform::S_OK);
    return display;
}

TEST(DisplayObject, OneDefaultDriverWithout3D) {
    std::vector<DisplayObject::Driver> drivers;
    EXPECT_EQ(DisplayObject::EnumerateDrivers([&](const DisplayObject::Driver& d) {
                  drivers.push_back(d);
                  return true;
              }),
              platform::S_OK);
    ASSERT_EQ(drivers.size(), 1u);
    // The default driver is listed without a guid, which matches the null that Create takes for
    // it.
    EXPECT_FALSE(drivers[0].guid.has_value());

    auto display = MakeDisplay();
    DisplayObject::Caps hardware;
    DisplayObject::Caps emulation;
    EXPECT_EQ(display->GetCaps(&hardware, &emulation), platform::S_OK);
    // Hardware and emulation are reported separately: 3D must be absent from the first, while
    // copying has to be offered by the second.
    EXPECT_EQ(hardware.caps & DisplayObject::kCaps3D, 0u);
    EXPECT_NE(emulation.caps & DisplayObject::kCapsBlt, 0u);
    DisplayObject::Caps wrongSize;
    // A Caps made by default carries the size that GetCaps accepts; any caller who changes it to
    // 100 is refused. Passing null for the other structure shows that the error comes from this
    // one.
    wrongSize.size = 100;
    EXPECT_EQ(display->GetCaps(&wrongSize, nullptr), platform::DDERR_INVALIDPARAMS);

    std::unique_ptr<DisplayObject> other;
    const platform::Guid unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(DisplayObject::Create(&unknown, other), platform::DDERR_INVALIDDIRECTDRAWGUID);
    // A failed Create must leave the output pointer empty, so callers can test either the result
    // or the pointer.
    EXPECT_EQ(other, nullptr);
}

TEST(DisplayObject, CooperativeLevelsAndModes) {
    test::TestWindow window;
    // Not a window of ours: a plain device-layer window.
    struct Foreign final : platform::Window {
        void PostClose() override {}
    } foreign;
    // A normal level works with or without a window. Full screen and exclusive are accepted as a
    // pair and refused singly, and the pair also needs a window to act on.
    struct Case {
        const char* name;
        platform::Window* window;
        uint32_t flags;
        platform::Result expected;
    };
    const Case cases[] = {
        {"normal without a window", nullptr, DisplayObject::kNormal, platform::S_OK},
        {"normal with the window", window.window.get(), DisplayObject::kNormal, platform::S_OK},
        {"full screen without a window", nullptr, DisplayObject::kExclusive | DisplayObject::kFullScreen,
         platform::DDERR_NOHWND},
        {"full screen alone", window.window.get(), DisplayObject::kFullScreen, platform::DDERR_INVALIDPARAMS},
        {"exclusive alone", window.window.get(), DisplayObject::kExclusive, platform::DDERR_INVALIDPARAMS},
        {"a foreign window", &foreign, DisplayObject::kNormal, platform::DDERR_INVALIDPARAMS},
    };
    for (const Case& c : cases) {
        // Each row gets a new display, so a level that an earlier row set cannot influence the
        // next one.
        auto display = MakeDisplay();
        EXPECT_EQ(display->SetCooperativeLevel(c.window, c.flags), c.expected) << c.name;
    }

    auto display = MakeDisplay();
    std::unique_ptr<platform::Surface> surface;
    // The level comes first: even a valid size is refused before one has been set. The display
    // mode is stricter and asks for the exclusive level.
    EXPECT_EQ(display->CreateSurface(4, 4, surface), platform::DDERR_NOCOOPERATIVELEVELSET);
    EXPECT_EQ(display->SetDisplayMode(640, 480, 32, 0), platform::DDERR_NOEXCLUSIVEMODE);
    ASSERT_EQ(display->SetCooperativeLevel(window.window.get(),
                                           DisplayObject::kExclusive | DisplayObject::kFullScreen),
              platform::S_OK);
    // The surfaces are 32 bits: the other depths are not offered.
    EXPECT_EQ(display->SetDisplayMode(640, 480, 16, 0), platform::DDERR_INVALIDMODE);
    EXPECT_EQ(display->SetDisplayMode(640, 480, 24, 0), platform::DDERR_INVALIDMODE);
    // A zero width is a bad argument and gives another code than a well-formed mode that is not
    // offered.
    EXPECT_EQ(display->SetDisplayMode(0, 480, 32, 0), platform::DDERR_INVALIDPARAMS);
    // The last argument is a refresh rate; 75 is accepted just like the 0 used elsewhere.
    EXPECT_EQ(display->SetDisplayMode(640, 480, 32, 75), platform::S_OK);
    // The level is now set, so the refusal is due to the zero width alone, and the same call with
    // 4 by 4 succeeds.
    EXPECT_EQ(display->CreateSurface(0, 4, surface), platform::DDERR_INVALIDPARAMS);
    EXPECT_EQ(display->CreateSurface(4, 4, surface), platform::S_OK);
}

TEST(DisplayObject, FullScreenShowsTheWindowFullScreenUntilTheLevelIsNormalAgain) {
    test::TestWindow window;
    ASSERT_TRUE(window.ShowActive());
    auto display = MakeDisplay();
    ASSERT_EQ(display->SetCooperativeLevel(window.window.get(),
                                           DisplayObject::kExclusive | DisplayObject::kFullScreen),
              platform::S_OK);
    // The window system may apply a change of window state later, so events are processed before
    // the state is read, here and again after the return to normal.
    test::ProcessEvents();
    EXPECT_TRUE(window.topLevel.isFullScreen());
    ASSERT_EQ(display->SetCooperativeLevel(window.window.get(), DisplayObject::kNormal), platform::S_OK);
    test::ProcessEvents();
    EXPECT_FALSE(window.topLevel.isFullScreen());
}

TEST(DisplayObject, PrimarySurfaceRules) {
    test::TestWindow window;
    auto display = MakeDisplay();
    std::unique_ptr<platform::PrimarySurface> primary;
    // The first argument is the number of back buffers. None is allowed at the normal level, one
    // needs the exclusive level, and two are refused as a bad argument.
    EXPECT_EQ(display->CreatePrimarySurface(0, primary), platform::DDERR_NOCOOPERATIVELEVELSET);
    ASSERT_EQ(display->SetCooperativeLevel(window.window.get(), DisplayObject::kNormal), platform::S_OK);
    EXPECT_EQ(display->CreatePrimarySurface(1, primary), platform::DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(display->CreatePrimarySurface(2, primary), platform::DDERR_INVALIDPARAMS);
    ASSERT_EQ(display->CreatePrimarySurface(0, primary), platform::S_OK);
    platform::Surface* back = nullptr;
    // This primary was made without a back buffer, so there is nothing attached to hand out.
    EXPECT_EQ(primary->GetAttachedSurface(back), platform::DDERR_NOTFOUND);
    std::unique_ptr<platform::PrimarySurface> second;
    // One primary can exist per display at a time. Destroying the first through reset frees the
    // place, and the same call then succeeds.
    EXPECT_EQ(display->CreatePrimarySurface(0, second), platform::DDERR_PRIMARYSURFACEALREADYEXISTS);
    primary.reset();
    EXPECT_EQ(display->CreatePrimarySurface(0, second), platform::S_OK);
}

// Fills the back buffer with four coloured quarters, so scaling and placement show in the view.
void PaintQuarters(platform::Surface& surface) {
    // The right and lower parts take w - w / 2 and h - h / 2, so with odd sizes the leftover
    // column and row are painted too. The order is red, green, blue, white, from top left to
    // bottom right.
    const int w = surface.Width();
    const int h = surface.Height();
    surface.FillRect(QRect(0, 0, w / 2, h / 2), 0xFF0000);
    surface.FillRect(QRect(w / 2, 0, w - w / 2, h / 2), 0x00FF00);
    surface.FillRect(QRect(0, h / 2, w / 2, h - h / 2), 0x0000FF);
    surface.FillRect(QRect(w / 2, h / 2, w - w / 2, h - h / 2), 0xFFFFFF);
}

TEST(DisplayObject, WindowedPresentStretchesOverTheViewThroughOneRepaint) {
    // The view is 800 by 600 and the picture 640 by 480, so presenting must enlarge it by 1.25 in
    // both directions.
    test::TestWindow window(800, 600);
    ASSERT_TRUE(window.ShowActive());
    PaintCounter counter(*window.view);
    auto display = MakeDisplay();
    ASSERT_EQ(display->SetCooperativeLevel(window.window.get(), DisplayObject::kNormal), platform::S_OK);
    std::unique_ptr<platform::PrimarySurface> primary;
    ASSERT_EQ(display->CreatePrimarySurface(0, primary), platform::S_OK);
    std::unique_ptr<platform::Surface> back;
    ASSERT_EQ(display->CreateSurface(640, 480, back), platform::S_OK);
    PaintQuarters(*back);

    // A windowed present needs a clipper tied to the window before it may draw. These refused
    // calls come first and must not count as presents later.
    EXPECT_EQ(primary->Blt(*back, QRect(0, 0, 640, 480)), platform::DDERR_NOCLIPPERATTACHED);
    std::unique_ptr<platform::Clipper> clipper;
    ASSERT_EQ(display->CreateClipper(clipper), platform::S_OK);
    ASSERT_EQ(clipper->SetHWnd(window.window.get()), platform::S_OK);
    ASSERT_EQ(primary->SetClipper(clipper.get()), platform::S_OK);
    // The source rectangle is 700 wide on a surface of 640; it is refused and not trimmed.
    EXPECT_EQ(primary->Blt(*back, QRect(0, 0, 700, 480)), platform::DDERR_INVALIDRECT);

    // Painting that is still due from showing the window is finished first, so the difference
    // taken below holds nothing but the presents.
    test::ProcessEvents();
    const int paintsBefore = counter.paints;
    // Three presents before the user-interface thread runs: one repaint, showing the last.
    ASSERT_EQ(primary->Blt(*back, QRect(0, 0, 640, 480)), platform::S_OK);
    ASSERT_EQ(primary->Blt(*back, QRect(0, 0, 640, 480)), platform::S_OK);
    back->FillRect(QRect(0, 0, 10, 10), 0xFFFF00);
    ASSERT_EQ(primary->Blt(*back, QRect(0, 0, 640, 480)), platform::S_OK);
    // The count follows successful calls, not repaints: three presents, with the two refused ones
    // left out.
    EXPECT_EQ(window.view->PresentCount(), 3u);
    test::ProcessEvents();
    // Presenting three times asks for a repaint of the same view, and the requests merge into one
    // paint event.
    EXPECT_EQ(counter.paints - paintsBefore, 1);

    // Taken after the paint count was checked, because grab renders the widget itself and could
    // add to it.
    const QImage shown = window.view->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(800, 600));
    EXPECT_EQ(shown.pixel(2, 2), 0xFFFFFF00u); // drawn after the first presents
    // The middle of the view is at 400, 300, and each sample point lies well inside its quarter.
    // The last one, 799, 599, also shows that the picture reaches the far corner.
    EXPECT_EQ(shown.pixel(100, 100), 0xFFFF0000u);
    EXPECT_EQ(shown.pixel(700, 100), 0xFF00FF00u);
    EXPECT_EQ(shown.pixel(100, 500), 0xFF0000FFu);
    EXPECT_EQ(shown.pixel(799, 599), 0xFFFFFFFFu);
}

TEST(DisplayObject, FullScreenPresentKeepsProportionsCentredOnBlack) {
    // The window is twice as wide as high while the picture is 4:3, so stretching it over the view
    // would be visible.
    test::TestWindow window(1000, 500);
    ASSERT_TRUE(window.ShowActive());
    auto display = MakeDisplay();
    ASSERT_EQ(display->SetCooperativeLevel(window.window.get(),
                                           DisplayObject::kExclusive | DisplayObject::kFullScreen),
              platform::S_OK);
    // The mode decides the size of the back buffer that comes with the primary, which is why it is
    // set before the primary is created.
    ASSERT_EQ(display->SetDisplayMode(640, 480, 32, 0), platform::S_OK);
    std::unique_ptr<platform::PrimarySurface> primary;
    ASSERT_EQ(display->CreatePrimarySurface(1, primary), platform::S_OK);
    platform::Surface* back = nullptr;
    ASSERT_EQ(primary->GetAttachedSurface(back), platform::S_OK);
    ASSERT_EQ(back->Width(), 640);
    ASSERT_EQ(back->Height(), 480);
    PaintQuarters(*back);
    // A quarter of the back buffer is refused; the full 640 by 480 rectangle is what can be
    // presented here.
    EXPECT_EQ(primary->BltFast(0, 0, *back, QRect(0, 0, 320, 240)), platform::DDERR_INVALIDRECT);
    ASSERT_EQ(primary->BltFast(0, 0, *back, QRect(0, 0, 640, 480)), platform::S_OK);
    test::ProcessEvents();

    // Whatever size the full-screen window got, the picture is as large as fits, centred.
    const QImage shown = window.view->grab().toImage();
    // In a view of 1000 by 500, for example, the height limits the picture: 500 * 640 / 480 = 666
    // wide, which leaves a bar of (1000 - 666) / 2 = 167 at the left.
    const QSize scaled = QSize(640, 480).scaled(shown.size(), Qt::KeepAspectRatio);
    const QRect picture(QPoint((shown.width() - scaled.width()) / 2, (shown.height() - scaled.height()) / 2),
                        scaled);
    // An eighth of the picture inwards lies in the middle of a corner quarter, away from both the
    // outer edge and the colour borders, where scaling may blend pixels.
    const QPoint inset(scaled.width() / 8, scaled.height() / 8);
    EXPECT_EQ(shown.pixel(picture.topLeft() + inset), 0xFFFF0000u);
    EXPECT_EQ(shown.pixel(picture.bottomRight() - inset), 0xFFFFFFFFu);
    // Bars exist on at most one pair of sides, and on none when the view is itself 4:3, so each
    // pair is checked just when it is there.
    if (picture.left() > 0) {
        EXPECT_EQ(shown.pixel(0, shown.height() / 2), 0xFF000000u);
        EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() / 2), 0xFF000000u);
    }
    if (picture.top() > 0) {
        EXPECT_EQ(shown.pixel(shown.width() / 2, 0), 0xFF000000u);
    }
}

TEST(DisplayObject, LostPrimaryRefusesPresentsUntilRestoredWithItsBackBuffer) {
    test::TestWindow window;
    auto display = MakeDisplay();
    ASSERT_EQ(display->SetCooperativeLevel(window.window.get(),
                                           DisplayObject::kExclusive | DisplayObject::kFullScreen),
              platform::S_OK);
    ASSERT_EQ(display->SetDisplayMode(640, 480, 32, 0), platform::S_OK);
    std::unique_ptr<platform::PrimarySurface> primary;
    ASSERT_EQ(display->CreatePrimarySurface(1, primary), platform::S_OK);
    platform::Surface* back = nullptr;
    ASSERT_EQ(primary->GetAttachedSurface(back), platform::S_OK);
    // Puts the surfaces into the lost state on demand, so the test does not depend on the desktop
    // taking the screen away.
    display->LoseSurfaces();
    EXPECT_EQ(primary->IsLost(), platform::DDERR_SURFACELOST);
    EXPECT_EQ(primary->BltFast(0, 0, *back, QRect(0, 0, 640, 480)), platform::DDERR_SURFACELOST);
    // Restoring the primary has to bring back its attached back buffer as well. The pointer
    // obtained before the loss stays in use, and the last present proves it is still good.
    EXPECT_EQ(primary->Restore(), platform::S_OK);
    EXPECT_EQ(primary->IsLost(), platform::S_OK);
    EXPECT_EQ(back->IsLost(), platform::S_OK);
    EXPECT_EQ(primary->BltFast(0, 0, *back, QRect(0, 0, 640, 480)), platform::S_OK);
}

} // namespace
