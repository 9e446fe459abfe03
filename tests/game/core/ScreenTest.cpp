// The game screen drawn offscreen: fonts, the points bar, the background scroll, panel and line
// order, colour-keyed pictures of every state, the ranking screen's keys and pages, the result
// ranks, the guards, the "Draw" lock, and screenshots of a real round in the build folder.
#include "common/foundation/StringHelper.h"
#include "game/core/DrawInfo.h"
#include "game/core/GameStateCount.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateRanking.h"
#include "game/core/GameStateResult.h"
#include "game/core/GameStateRetire.h"
#include "game/core/GameStateTitle.h"
#include "game/core/GameStateWaitStart.h"
#include "game/core/GameStateWaitWord.h"
#include "game/core/GameStateWaiting.h"
#include "game/core/PellumFont.h"
#include "game/core/PellumScreen.h"
#include "game/core/StateKeys.h"
#include "input/InputMethodManager.h"
#include "platform/Utf8.h"
#include "platform/qt/Surface.h"
#include "platform/qt/SurfaceDC.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestWindow.h"

#include "EngineTestSupport.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using namespace engine;

// The game application with the program's display on an offscreen window, and no other device.
class ScreenEngine final : public PellumApplication {
public:
    // The base class is constructed before the script, so the script is ready only once
    // construction ends. CreatePeer reads it, so a peer can be made only after that.
    ScreenEngine(platform::VirtualClock& clock, RecordingShell& shell, platform::Window* window)
        : PellumApplication(nullptr, window, clock, shell, std::make_unique<HTTPAuthorizationNone>(),
                            Devices::Headless),
          script(std::make_shared<FakeSessionPeer::Script>()) {}
    // The application is freed here rather than in the base destructor, because the overrides and
    // members of this class still exist at this point. Once this body has ended, a virtual call
    // from the base no longer reaches PlaySound or CreatePeer below.
    ~ScreenEngine() override { FreeApplication(); }

    // The fixture creates both events by hand right after construction. Quit dereferences
    // quitEvent, so this must run first. The events are auto-reset: a wait that succeeds consumes
    // the signal.
    void MakeEvents() {
        quitEvent = std::make_unique<platform::Event>(platform::Event::Kind::AutoReset);
        startedEvent = std::make_unique<platform::Event>(platform::Event::Kind::AutoReset);
    }
    // The display as the start-up makes it: the back buffer, the background and named surfaces.
    void OpenDisplay() {
        // The cast picks the Init of the display base class. The size of 640 x 480 is also built
        // into the pixel loops of ExpectPictures and the background tests, so the two must change
        // together.
        static_cast<DirectDraw&>(*this).Init(DirectXConfig{DirectDrawConfig{false, 640, 480, 0}});
    }
    void Quit() { quitEvent->Set(); }
    // The draw thread's call and the display's clear hook.
    using PellumApplication::Draw;
    void ClearDisplay() { static_cast<DirectDraw&>(*this).Clear(); }

    // Notes the name of the sound and then lets the application handle it as usual. The inner
    // block releases the mutex before the base call, so the list is not locked while the sound is
    // being started.
    void PlaySound(const std::u16string& name, bool loop) override {
        {
            std::lock_guard lock(soundMutex_);
            sounds_.push_back(name);
        }
        PellumApplication::PlaySound(name, loop);
    }
    // Swapping hands over the recorded names and leaves the list empty in one step under the
    // mutex. A second call therefore returns only what was played since the first, which is how
    // RankingKeys separates the clicks of its preparation from those under test.
    std::vector<std::u16string> TakeSounds() {
        std::lock_guard lock(soundMutex_);
        std::vector<std::u16string> taken;
        taken.swap(sounds_);
        return taken;
    }

    std::shared_ptr<FakeSessionPeer::Script> script;

protected:
    // Each peer is handed the same script object, so a test can reach the script through the
    // engine whichever peer is in use.
    std::unique_ptr<SessionPeer> CreatePeer() override { return std::make_unique<FakeSessionPeer>(script); }

private:
    std::mutex soundMutex_;
    std::vector<std::u16string> sounds_;
};

// qRgb sets the alpha byte to 0xFF, so a comparison with QImage::pixel matches opaque pixels only.
QRgb Rgb(const Color& colour) {
    return qRgb(colour.GetRed(), colour.GetGreen(), colour.GetBlue());
}

// QRect::bottom() and right() name the last row and column inside the rectangle, hence the <= in
// both loops: QRect(17, 412, 104, 28) covers x 17 to 120 and y 412 to 439. The area must lie
// within the image, since QImage::pixel has no defined result outside it.
int CountColour(const QImage& image, const QRect& area, const Color& colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixel(x, y) == Rgb(colour) ? 1 : 0;
        }
    }
    return count;
}

// A picture copied to the back buffer: the named surface's (0, 0, w, h) at (x, y).
struct Placement {
    // This is the key given to GetSurface. An unknown name ends ExpectPictures with a failed
    // assertion.
    const char16_t* name;
    int x;
    int y;
    int width;
    int height;
};

// The screen's background for the tests: a plain colour that no picture uses.
const Color kBackground(0, 80, 0);

// Runs the game application on an offscreen window and draws frames on the test's own thread. A
// test sets the configuration, adds players, calls Open, moves the players into a state, calls
// Draw and then reads the pixels of Back. Settings that affect the pictures must be made before
// the first frame, because that frame loads them.
class ScreenFixture : public EngineFixture {
protected:
    // The base set-up must come first, since the configuration used below comes from it. Frame
    // rate text and the background picture are switched off so that pixel counts meet only the
    // plain colour and what the test itself puts on the screen.
    void SetUp() override {
        EngineFixture::SetUp();
        config->displayFPS = false;
        config->bgImage = false;
        config->SetBGColor(kBackground);
        app_ = std::make_unique<ScreenEngine>(clock_, shell_, window_.window.get());
        app_->MakeEvents();
    }
    // The application was given a plain pointer to the screen, so it goes first; in the reverse
    // order its shutdown could reach a freed screen. The base class follows last, because the
    // application works with the configuration it provides.
    void TearDown() override {
        app_.reset();
        screen_.reset();
        EngineFixture::TearDown();
    }

    // Installs the screen and opens the display; the first frame loads the pictures.
    template <class Screen = PellumScreen> Screen& Open() {
        // The reference is taken before the pointer is moved, so the caller gets the concrete
        // type, such as PausingScreen, while screen_ owns the object. Moving a unique_ptr does not
        // move the object, so the reference stays valid until TearDown. The screen is installed
        // before the display opens, so the application uses this one and not its own.
        auto screen = std::make_unique<Screen>(*app_);
        Screen& made = *screen;
        screen_ = std::move(screen);
        app_->SetScreen(screen_.get());
        app_->OpenDisplay();
        screen_->RequestRedraw();
        return made;
    }

    // An empty name becomes "p" and the id, such as p1. The input lock is taken before the draw
    // lock, as in GiveWord; keep that order wherever both are needed, since two threads taking
    // them in opposite orders can block each other for good.
    Player* Add(int id, int kind, const std::u16string& name = u"") {
        Player* player = app_->AddPlayer(id, name.empty() ? u"p" + IntToString(id) : name, kind);
        NamedLockGuard input(app_->GetInputLock(), __FILE__);
        NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
        player->SetInputMethod(config->inputMethod, config->GetInputMethodCustom(0), nullptr);
        return player;
    }
    void Move(Player* player, GameState* state) { app_->ChangeState(state, player); }
    // Takes the draw lock by itself, because a frame reads the points under that lock. A test that
    // already holds the lock calls SetPoint directly, as PanelsReadThePlayersUnderTheDrawLock
    // does.
    void SetPoints(Player* player, int points) {
        NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
        player->SetPoint(points);
    }
    // Both locks span both calls, so another thread that takes either of them cannot see the new
    // word before the flag is cleared. Only the Player object is changed; the application's mirror
    // holds a word of its own.
    void GiveWord(Player* player, const std::u16string& reading) {
        NamedLockGuard input(app_->GetInputLock(), __FILE__);
        NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
        player->SetWord(reading);
        player->SetHasWord(false);
    }
    // The surface is looked up at each call and no copy is made, so read the pixels before the
    // next Draw if the earlier frame matters.
    const QImage& Back() { return app_->GetBackSurface()->Pixels(); }
    // The local panel's points bar at (17, 370) lies under the points text: every column that the
    // text leaves a pixel of shows the colour of its side of the boundary after `filled` columns.
    void ExpectPanelBar(int filled) {
        // With 51 filled columns, x 18 to 68 must show no pixel of the empty colour and x 69 to
        // 119 none of the filled colour. The one-pixel frame is left out on each side, which gives
        // 102 columns of 12 rows.
        const QImage& back = Back();
        int seen = 0;
        for (int x = 18; x < 17 + PellumScreen::kBarWidth - 1; ++x) {
            const bool inside = x < 18 + filled;
            const QRect column(x, 371, 1, PellumScreen::kBarHeight - 2);
            EXPECT_EQ(CountColour(back, column, inside ? PellumScreen::kBarEmpty : PellumScreen::kBarFilled),
                      0)
                << "column " << x;
            // Adds one for a column in which at least one pixel of the expected colour is left.
            // Without this count, a bar wholly hidden by text, or not drawn at all, would pass the
            // checks above.
            seen +=
                CountColour(back, column, inside ? PellumScreen::kBarFilled : PellumScreen::kBarEmpty) > 0;
        }
        EXPECT_GT(seen, 60);
        // The corner belongs to the frame, which has the empty colour even when the bar is full.
        EXPECT_EQ(back.pixel(17, 370), Rgb(PellumScreen::kBarEmpty));
    }
    // Adds ranking entries of the word list and method given, with these speeds (accuracy 100,
    // 30 words: the total is the speed x 100 for Qwerty).
    void AddEntries(const std::vector<int>& speeds, int crc, const InputMethod* method) {
        // The lock is taken here, so call this before taking the draw lock in the test. The speeds
        // may come in any order, because Ranking::Insert places each entry by its total.
        NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
        for (int speed : speeds) {
            auto entry = std::make_unique<RankingEntry>();
            entry->wordcrc = crc;
            entry->inputMethod = method;
            entry->name = u"わたし";
            entry->date = DateTime(2026, 12, 17, 9, 30, 5);
            entry->speed = speed;
            entry->accuracy = 100;
            entry->complete = 30;
            app_->GetRanking().Insert(std::move(entry));
        }
    }
    // The argument is the number of frames that have passed since the last call, so the default of
    // 0 draws a picture without moving the background.
    void Draw(int frames = 0) { screen_->Draw(frames); }
    // Saves the back buffer as build folder/screenshots/<name>.png.
    void Shot(const std::string& name) {
        // The folder may already exist; create_directories accepts that. A failed save ends only
        // this helper, as an ASSERT returns from the function it stands in, and the calling test
        // goes on.
        const std::filesystem::path folder = std::filesystem::path(QUELLAN_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(Back().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG"));
    }

    // Every pixel that a picture covers with a non-black pixel shows the last such picture's pixel.
    void ExpectPictures(const std::vector<Placement>& placements) {
        // Builds the expected back buffer by copying the pictures in list order, so a later one
        // replaces an earlier one where they overlap. The list must therefore follow the real
        // drawing order. Each pixel is stored at index y * 640 + x, together with a mark that some
        // picture covers it.
        std::vector<QRgb> expected(640 * 480, 0);
        std::vector<bool> covered(640 * 480, false);
        for (const Placement& placement : placements) {
            const platform::Surface* surface = app_->GetSurface(placement.name);
            ASSERT_NE(surface, nullptr);
            for (int y = 0; y < placement.height; ++y) {
                for (int x = 0; x < placement.width; ++x) {
                    const QRgb pixel = surface->Pixels().pixel(x, y);
                    const int bx = placement.x + x;
                    const int by = placement.y + y;
                    // The mask drops the alpha byte, so black counts as transparent whatever its
                    // alpha. Only the right and bottom edges are clipped here, so a placement
                    // needs coordinates of 0 or more.
                    if ((pixel & 0xFFFFFF) == 0 || bx >= 640 || by >= 480) {
                        continue;
                    }
                    expected[by * 640 + bx] = pixel;
                    covered[by * 640 + bx] = true;
                }
            }
        }
        int checked = 0;
        int wrong = 0;
        std::string first;
        for (int i = 0; i < 640 * 480; ++i) {
            // Pixels that no picture covers are skipped, so the background and text beside the
            // pictures cannot fail the comparison.
            if (!covered[i]) {
                continue;
            }
            ++checked;
            if (Back().pixel(i % 640, i / 640) != expected[i]) {
                // Only the first wrong pixel is described, as a shifted picture would otherwise
                // give thousands of messages. Index 1290, for example, is reported as (10, 2).
                if (wrong++ == 0) {
                    first = "first at (" + std::to_string(i % 640) + ", " + std::to_string(i / 640) + ")";
                }
            }
        }
        // Guards against an empty pass: pictures that are wholly black or off the screen would
        // leave nothing to compare.
        EXPECT_GT(checked, 0);
        EXPECT_EQ(wrong, 0) << first;
    }

    // The application refers to the clock, the shell and the window, so these are declared before
    // it and destroyed after it. Member destruction alone would free screen_ before app_, which is
    // why TearDown resets the two explicitly.
    platform::VirtualClock clock_;
    RecordingShell shell_;
    test::TestWindow window_;
    std::unique_ptr<ScreenEngine> app_;
    std::unique_ptr<PellumScreen> screen_;
};

// ---------------------------------------------------------------------------------------------
// Fonts

// The result and ranking columns rely on fixed pitch: a half-width character half the height
// wide, a full-width one the whole height (IPAMincho 18: 9 pixels a cell).
TEST(PellumFontTest, SixBoldFixedPitchFacesAtTheirHeights) {
    struct FaceCase {
        PellumFont::Face face;
        const char* family;
        int height;
        bool italic;
    };
    const FaceCase cases[] = {
        {PellumFont::kFrameRate, "IPAGothic", 12, false}, {PellumFont::kTable, "IPAMincho", 18, false},
        {PellumFont::kWord, "IPAGothic", 22, false},      {PellumFont::kProgress, "IPAGothic", 20, false},
        {PellumFont::kPanelName, "IPAMincho", 16, true},  {PellumFont::kPanel, "IPAGothic", 14, false},
    };
    const PellumFont& fonts = *PellumFont::GetInstance();
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.family + std::string(" ") + std::to_string(c.height));
        const QFont& font = fonts.Get(c.face);
        // QFontInfo describes the font that was really matched, whereas QFont only repeats the
        // request. A missing IPA font thus shows up here as another family name.
        const QFontInfo info(font);
        EXPECT_EQ(info.family().toStdString(), c.family);
        EXPECT_TRUE(info.bold());
        EXPECT_EQ(info.italic(), c.italic);
        EXPECT_EQ(font.pixelSize(), c.height);
        const QFontMetrics metrics(font);
        // For a height of 18, ten digits take 90 pixels, the four half-width characters below take
        // 36 and the six full-width ones 108. The heights in the table are all even, so halving
        // them loses nothing.
        EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("0123456789")), 10 * c.height / 2);
        EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("Wi %")), 4 * c.height / 2);
        EXPECT_EQ(metrics.horizontalAdvance(QString::fromUtf8("順位（漢字）")), 6 * c.height);
    }
    // This is a plain test without a fixture, so it releases the shared font object itself and
    // leaves none behind for the tests that follow.
    PellumFont::DeleteInstance();
}

// ---------------------------------------------------------------------------------------------
// Points bar

struct BarCase {
    const char* name;
    int points;
    int target;
    int filled; // columns of the bar's colour
};

class PointsBar : public ScreenFixture, public ::testing::WithParamInterface<BarCase> {};

// Checks the bar in three steps: the calculated width, the bar alone on a blank surface, and the
// bar in the panel with text over it. 1500 points of 3000 give 1500 x 102 / 3000 = 51 columns, and
// 59 points give 6018 / 3000, cut to 2. INT_MAX x 102 does not fit in 32 bits, so the product
// needs a wider type.
TEST_P(PointsBar, FillsPointsTimes102OverTheTarget) {
    const BarCase& c = GetParam();
    EXPECT_EQ(PellumScreen::PointsBarWidth(c.points, c.target), c.filled);

    // The panel takes its target from the rule, while the direct calls receive it as an argument.
    // Both must use the same value for the widths to agree.
    config->rule.targetScore = c.target;
    Player* local = Add(1, Player::kLocal);
    Open();

    // The bar alone on an offscreen surface: the frame 104 x 14, the filled part from x + 1.
    platform::Surface& surface = *app_->CreateOffscreen(200, 40);
    platform::SurfaceDC* dc = nullptr;
    ASSERT_EQ(surface.GetDC(dc), platform::S_OK);
    PellumScreen::DrawPointsBar(*dc, 17, 10, c.points, c.target);
    // Each GetDC is paired with a ReleaseDC, and the pixels are read only after the drawing
    // context has been given back.
    ASSERT_EQ(surface.ReleaseDC(dc), platform::S_OK);
    const QImage& bar = surface.Pixels();
    // The bar starts at y = 10 and is 14 rows high, so it fills rows 10 to 23. Rows 11 to 22 are
    // the inner ones, without the frame.
    for (int row = 11; row <= 22; ++row) {
        EXPECT_EQ(CountColour(bar, QRect(0, row, 200, 1), PellumScreen::kBarFilled), c.filled)
            << "row " << row;
    }
    if (c.filled > 0) {
        // The filled part starts at column 18, one to the right of the frame. With 51 columns its
        // last pixel is at x = 68, and the two opposite corners show that the area is a full
        // rectangle.
        EXPECT_EQ(bar.pixel(18, 11), Rgb(PellumScreen::kBarFilled));
        EXPECT_EQ(bar.pixel(18 + c.filled - 1, 22), Rgb(PellumScreen::kBarFilled));
    }
    // What is not filled, the frame included, has the empty colour: for 51 columns 1456 - 612 =
    // 844 pixels.
    EXPECT_EQ(CountColour(bar, bar.rect(), PellumScreen::kBarEmpty), 104 * 14 - 12 * c.filled);

    // In the local player's panel it lies at (17, 370) under the points text: every column that
    // the text leaves a pixel of shows the colour of its side of the boundary.
    Move(local, GameStateGame::GetInstance());
    // The points are set after the change of state, so they stand whatever entering the state does
    // to them.
    SetPoints(local, c.points);
    Draw();
    ExpectPanelBar(c.filled);
}

// The lambda turns the name field into the last part of the test's name. GoogleTest needs these to
// be unique and made of ASCII letters, digits and underscores. The same holds for the other tables
// here.
INSTANTIATE_TEST_SUITE_P(
    Screen, PointsBar,
    ::testing::Values(BarCase{"HalfOfTheTarget", 1500, 3000, 51}, BarCase{"Nothing", 0, 3000, 0},
                      BarCase{"BelowZeroIsEmpty", -250, 3000, 0},
                      BarCase{"AboveTheTargetIsFull", 4500, 3000, 102},
                      BarCase{"AtTheTarget", 3000, 3000, 102}, BarCase{"RoundsDown", 59, 3000, 2},
                      BarCase{"NoOverflowNearIntMax", INT_MAX, 3000, 102},
                      // A target of 0 or below is never divided by: reached or not.
                      BarCase{"TargetZeroReached", 0, 0, 102}, BarCase{"TargetZeroNotReached", -1, 0, 0},
                      BarCase{"NegativeTarget", 10, -100, 102}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Background

struct ScrollCase {
    const char* name;
    bool scroll;
    // This list and markerX are paired by index and must have the same length.
    std::vector<int> frames;  // Draw calls in order
    std::vector<int> markerX; // where the picture's column 0 is after each
};

class BackgroundScroll : public ScreenFixture, public ::testing::WithParamInterface<ScrollCase> {};

// The position counts frames modulo 1280, and the picture stands at half of it. Frames of 2, 1, 1
// and 1275 add up to 2, 3, 4 and 1279, which puts the marker at 1, 1, 2 and 639. One more frame
// would bring it back to 0.
TEST_P(BackgroundScroll, MovesHalfAPixelAFrameAndWrapsAt1280) {
    const ScrollCase& c = GetParam();
    // A blue picture whose first column is red.
    QImage picture(640, 480, QImage::Format_RGB32);
    // Blue with a single red column makes the shift readable: the x of the red column is the
    // distance the picture has moved.
    picture.fill(qRgb(0, 0, 200));
    for (int y = 0; y < 480; ++y) {
        picture.setPixel(0, y, qRgb(255, 0, 0));
    }
    ASSERT_TRUE(picture.save("back.png", "PNG"));
    // These settings override those of SetUp, and they come before Open because the first frame
    // loads the picture.
    config->bgImage = true;
    config->SetBackImage(u"back.png");
    config->bgScroll = c.scroll;
    Add(1, Player::kLocal);
    Open();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        Draw(c.frames[i]);
        // All red columns of the row are collected, not just the first. The comparison with a
        // one-element list therefore also fails if the picture is repeated or missing at the seam.
        std::vector<int> red;
        for (int x = 0; x < 640; ++x) {
            if (Back().pixel(x, 5) == qRgb(255, 0, 0)) {
                red.push_back(x);
            }
        }
        EXPECT_EQ(red, std::vector<int>{c.markerX[i]}) << "after draw " << i;
        // The column after the marker must be blue. For a marker at 639 the remainder gives column
        // 0, which proves that the picture goes on at the left edge.
        EXPECT_EQ(Back().pixel((c.markerX[i] + 1) % 640, 5), qRgb(0, 0, 200));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screen, BackgroundScroll,
    ::testing::Values(ScrollCase{"Frames0And640And1280", true, {0, 640, 640}, {0, 320, 0}},
                      ScrollCase{"HalfAPixelAFrame", true, {2, 1, 1, 1275}, {1, 1, 2, 639}},
                      ScrollCase{"StillWithoutScroll", false, {0, 640, 300}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

TEST_F(ScreenFixture, WithoutAPictureTheBackgroundIsTheColourAndAnUnreadablePictureFallsBackToIt) {
    std::ofstream("broken.png") << "not a picture";
    config->bgImage = true;
    config->SetBackImage(u"broken.png");
    Add(1, Player::kLocal);
    // The capture starts before Open, so the message is caught whether the picture is tried when
    // the display opens or at the first frame.
    LogCapture log;
    Open();
    Draw();
    // With BGImage on, the colour is black.
    EXPECT_EQ(Back().pixel(320, 5), qRgb(0, 0, 0));
    // Exactly one message is expected for the unreadable file.
    EXPECT_EQ(log.Texts(kLogFailure, "Application: 背景画像を読めません[broken.png]").size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Panels and progress lines

TEST_F(ScreenFixture, TheLocalPlayersPanelAndLineComeFirstWhenItIsThirdInTheRoster) {
    // Names of full blocks, so that the name rows show their colours whole.
    Add(1, Player::kRemote, u"■■");
    Add(2, Player::kRemote, u"■■");
    Player* local = Add(3, Player::kLocal, u"■■");
    // Secures the premise of the test: if the local player were not at index 2, its panel could
    // come first merely by roster order.
    ASSERT_EQ(app_->GetRoster().at(2), local);
    Open();
    for (Player* player : app_->GetRoster()) {
        Move(player, GameStateGame::GetInstance());
        GiveWord(player, u"きかいかいはつ");
    }
    {
        NamedLockGuard input(app_->GetInputLock(), __FILE__);
        NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
        // GiveWord changes only the Player objects. The mirror is a separate object with its own
        // input method and word, so it is given the same reading here.
        app_->GetMirror().SetInputMethod(config->inputMethod, config->GetInputMethodCustom(0), nullptr);
        app_->GetMirror().SetWord(u"きかいかいはつ");
    }
    Draw();
    const std::vector<Player*>& roster = app_->GetRoster();
    // Panel k at x = 17 + 125 k, its name row at y = 337: the local player's (roster index 2)
    // first, then roster indexes 0 and 1.
    const std::size_t order[] = {2, 0, 1};
    for (int k = 0; k < 3; ++k) {
        const Color colour = roster[order[k]]->GetColor();
        const QRect nameRow(17 + 125 * k, 337, 104, 16);
        EXPECT_GT(CountColour(Back(), nameRow, colour), 40) << "panel " << k;
        // The progress lines: the local player's at y = 122, then 144 and 166.
        const QRect line(0, 122 + 22 * k, 640, 20);
        EXPECT_GT(CountColour(Back(), line, colour), 10) << "line " << k;
        for (int other = 0; other < 3; ++other) {
            const Color otherColour = roster[order[other]]->GetColor();
            // Two players may share a colour, and a colour cannot be both present and absent.
            // Comparing the colours skips that case as well as the player whose panel is being
            // checked.
            if (otherColour != colour) {
                EXPECT_EQ(CountColour(Back(), nameRow, otherColour), 0) << "panel " << k;
                EXPECT_EQ(CountColour(Back(), line, otherColour), 0) << "line " << k;
            }
        }
    }
}

TEST_F(ScreenFixture, PanelsOfPlayersNotPlayingShowTypeMethodAndRecordOnlyForOthers) {
    Player* local = Add(1, Player::kLocal, u"わたし");
    Player* remote = Add(2, Player::kRemote, u"あなた");
    {
        NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
        remote->SetWin(3);
        remote->SetLose(2);
        // The local player gets a win too, so that its empty record lines below come from the
        // panel being the local one and not from a record of zero.
        local->SetWin(5);
    }
    Open();
    Draw();
    // The win and loss lines (y = 412 and 426) are written on the other player's panel only.
    const QRect localRecord(17, 412, 104, 28);
    // The second panel lies 125 pixels to the right of the first: 17 + 125 = 142. The height of 28
    // spans both record lines, at 412 and 426.
    const QRect remoteRecord(142, 412, 104, 28);
    EXPECT_EQ(CountColour(Back(), localRecord, Color(255, 255, 255)), 0);
    EXPECT_GT(CountColour(Back(), remoteRecord, Color(255, 255, 255)), 20);
    // A replay shows no record at all.
    app_->SetReplayMode(true);
    // A new frame is needed, because the mode changes only what is drawn next and not the pixels
    // already there.
    Draw();
    EXPECT_EQ(CountColour(Back(), remoteRecord, Color(255, 255, 255)), 0);
}

// ---------------------------------------------------------------------------------------------
// Pictures of the states

struct PictureCase {
    const char* name;
    // Called after the screen is open and before the frame is drawn, so it decides which state the
    // pictures belong to.
    std::function<void(PellumApplication&, Player* local)> setUp;
    std::vector<Placement> pictures; // in drawing order
};

// The five frames stand 125 pixels apart and are expected in each case below, although the test
// adds only two players. Empty places in the roster still show their frame.
const std::vector<Placement> kPanelFrames = {
    {u"Player1", 10, 330, 120, 115},  {u"Player2", 135, 330, 120, 115}, {u"Player3", 260, 330, 120, 115},
    {u"Player4", 385, 330, 120, 115}, {u"Player5", 510, 330, 120, 115},
};

// The first list is taken by value, so the caller's list is unchanged. The second is appended,
// which means its pictures are expected on top where the two overlap.
std::vector<Placement> With(std::vector<Placement> pictures, const std::vector<Placement>& more) {
    pictures.insert(pictures.end(), more.begin(), more.end());
    return pictures;
}

class StatePictures : public ScreenFixture, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(StatePictures, AreCopiedWithBlackTransparent) {
    const PictureCase& c = GetParam();
    Player* local = Add(1, Player::kLocal);
    Add(2, Player::kCPU);
    Open();
    c.setUp(*app_, local);
    Draw();
    ExpectPictures(c.pictures);
}

INSTANTIATE_TEST_SUITE_P(
    Screen, StatePictures,
    ::testing::Values(
        PictureCase{"Title",
                    [](PellumApplication& app, Player* local) {
                        app.ChangeState(GameStateTitle::GetInstance(), local);
                    },
                    With({{u"GameName", 60, 70, 512, 76},
                          {u"CopyRight", 100, 448, 529, 18},
                          {u"MenuBar", 212, 170, 188, 20},
                          {u"StartMenu", 210, 135, 202, 62},
                          {u"RankingMenu", 210, 189, 202, 62},
                          {u"ExitMenu", 210, 243, 202, 62}},
                         kPanelFrames)},
        PictureCase{"TitleWithTheBarUnderExit",
                    [](PellumApplication& app, Player* local) {
                        app.ChangeState(GameStateTitle::GetInstance(), local);
                        // One press of Up on the first item wraps round to the last. The items are
                        // 54 pixels apart, so the bar moves from y = 170 to 170 + 2 x 54 = 278.
                        RunState(app, GameStateTitle::GetInstance(), local, {StateKeys::kUp});
                    },
                    With({{u"GameName", 60, 70, 512, 76},
                          {u"CopyRight", 100, 448, 529, 18},
                          {u"MenuBar", 212, 278, 188, 20},
                          {u"StartMenu", 210, 135, 202, 62},
                          {u"RankingMenu", 210, 189, 202, 62},
                          {u"ExitMenu", 210, 243, 202, 62}},
                         kPanelFrames)},
        PictureCase{"CountBeforeItsFirstFrame",
                    [](PellumApplication& app, Player* local) {
                        // Only the state change is made, without running a frame of the state, so
                        // the count still shows its first picture.
                        app.ChangeState(GameStateCount::GetInstance(), local);
                    },
                    With({{u"Count3", 290, 163, 60, 60}}, kPanelFrames)},
        PictureCase{"WaitStart",
                    [](PellumApplication& app, Player* local) {
                        app.ChangeState(GameStateWaitStart::GetInstance(), local);
                    },
                    With({{u"Wait", 270, 163, 105, 47}}, kPanelFrames)},
        PictureCase{"WaitWord",
                    [](PellumApplication& app, Player* local) {
                        app.ChangeState(GameStateWaitWord::GetInstance(), local);
                    },
                    With({{u"Wait", 270, 163, 105, 47}}, kPanelFrames)},
        PictureCase{"Waiting",
                    [](PellumApplication& app, Player* local) {
                        app.ChangeState(GameStateWaiting::GetInstance(), local);
                    },
                    With({{u"Wait", 270, 163, 105, 47}}, kPanelFrames)},
        PictureCase{"Game",
                    [](PellumApplication& app, Player* local) {
                        app.ChangeState(GameStateGame::GetInstance(), local);
                    },
                    kPanelFrames},
        PictureCase{"Result",
                    [](PellumApplication& app, Player* local) {
                        app.ChangeState(GameStateResult::GetInstance(), local);
                    },
                    With({{u"TitleResult", 20, 20, 160, 55}, {u"RankResult", 15, 80, 610, 20}}, kPanelFrames)},
        PictureCase{"RankingSingle",
                    [](PellumApplication& app, Player* local) {
                        // The mode line covers rows 41 to 50 and the mode picture rows 30 to 50,
                        // so they overlap. The line comes earlier in the list, since the picture
                        // drawn later wins there.
                        app.ChangeState(GameStateRanking::GetInstance(), local);
                    },
                    With({{u"RankRanking", 15, 80, 610, 20},
                          {u"RankModeLine", 377, 41, 112, 10},
                          {u"TitleRanking", 20, 20, 160, 55},
                          {u"RankModeSingle", 377, 30, 112, 21},
                          {u"RankModeMulti", 505, 30, 112, 21}},
                         kPanelFrames)},
        PictureCase{"RankingMulti",
                    [](PellumApplication& app, Player* local) {
                        app.ChangeState(GameStateRanking::GetInstance(), local);
                        // Right switches to the multi-play page: the line moves from x = 377 to
                        // 505, under the other mode, and the column heading changes from
                        // RankRanking to RankRate.
                        RunState(app, GameStateRanking::GetInstance(), local, {StateKeys::kRight});
                    },
                    With({{u"RankRate", 15, 80, 610, 20},
                          {u"RankModeLine", 505, 41, 112, 10},
                          {u"TitleRanking", 20, 20, 160, 55},
                          {u"RankModeSingle", 377, 30, 112, 21},
                          {u"RankModeMulti", 505, 30, 112, 21}},
                         kPanelFrames)}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// Complements ExpectPictures, which skips black pixels: here each pixel of one picture is checked,
// the black ones against the background colour.
TEST_F(ScreenFixture, BlackOfAPictureShowsWhatLiesBelow) {
    Player* local = Add(1, Player::kLocal);
    Open();
    Move(local, GameStateWaitStart::GetInstance());
    Draw();
    // Where the "Wait" picture is black the background colour stays; elsewhere the picture shows.
    const platform::Surface& wait = *app_->GetSurface(u"Wait");
    int transparent = 0;
    int opaque = 0;
    for (int y = 0; y < 47; ++y) {
        for (int x = 0; x < 105; ++x) {
            const QRgb source = wait.Pixels().pixel(x, y);
            const QRgb shown = Back().pixel(270 + x, 163 + y);
            if ((source & 0xFFFFFF) == 0) {
                ++transparent;
                // An ASSERT stops at the first wrong pixel, so a misplaced picture does not
                // produce up to 4935 messages.
                ASSERT_EQ(shown, Rgb(kBackground)) << x << ", " << y;
            } else {
                ++opaque;
                ASSERT_EQ(shown, source) << x << ", " << y;
            }
        }
    }
    // Both kinds of pixel must occur in number, or one of the two branches above would have tested
    // next to nothing.
    EXPECT_GT(transparent, 100);
    EXPECT_GT(opaque, 100);
}

// ---------------------------------------------------------------------------------------------
// The ranking screen's keys

struct RankingKeyCase {
    const char* name;
    int rows;   // single-play entries shown
    // 0 is the single-play page and 1 the multi-play page.
    int mode;   // before the keys
    int scroll; // before the keys
    bool local; // the keys are the local player's (else the other player's)
    std::vector<KeyCode> keys;
    int expectedMode;
    int expectedScroll;
    // The number of "Click" sounds expected from the tested keys alone; the test allows no other
    // sound beside them.
    int clicks;
    bool back; // the keys' player returned to the title
};

class RankingKeys : public ScreenFixture, public ::testing::WithParamInterface<RankingKeyCase> {};

// Brings the shared ranking state to a starting mode and scroll, sends the keys of one player in a
// single frame, and compares the mode, the scroll, the sounds and the state that player is in
// afterwards.
TEST_P(RankingKeys, ChangeModeScrollAndReturn) {
    const RankingKeyCase& c = GetParam();
    Player* local = Add(1, Player::kLocal);
    Player* other = Add(2, Player::kRemote);
    std::vector<int> speeds;
    for (int i = 0; i < c.rows; ++i) {
        // The speeds fall by one from 400, so no two totals are equal and 25 rows run from 400
        // down to 376.
        speeds.push_back(400 - i);
    }
    // The page shows only entries of the current word list and the player's method, so the entries
    // must carry exactly these to be counted as rows.
    AddEntries(speeds, app_->GetWordListCrc(), config->inputMethod);
    GameStateRanking& ranking = *GameStateRanking::GetInstance();
    Move(other, &ranking);
    Move(local, &ranking);
    // The starting position is reached with real keys. The mode has to be changed before
    // scrolling, since Right takes the list back to its first row.
    if (c.mode == GameStateRanking::kMultiMode) {
        RunState(*app_, &ranking, local, {StateKeys::kRight});
    }
    for (int i = 0; i < c.scroll; ++i) {
        RunState(*app_, &ranking, local, {StateKeys::kDown});
    }
    // If the preparation did not arrive at the intended position, the test stops here instead of
    // blaming the keys under test.
    ASSERT_EQ(ranking.GetMode(), c.mode);
    ASSERT_EQ(ranking.GetScroll(), c.scroll);
    // Throws away the clicks made by the preparation, so that only those of the tested keys are
    // counted.
    app_->TakeSounds();

    Player* player = c.local ? local : other;
    RunState(*app_, &ranking, player, c.keys);
    EXPECT_EQ(ranking.GetMode(), c.expectedMode);
    EXPECT_EQ(ranking.GetScroll(), c.expectedScroll);
    const std::vector<std::u16string> sounds = app_->TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), u"Click"), c.clicks);
    // Together with the count above this shows that nothing but "Click" was played: an extra sound
    // of another name would raise the size and not the count.
    EXPECT_EQ(sounds.size(), static_cast<std::size_t>(c.clicks));
    // The two results of the conditional are pointers to different state classes, so one is cast
    // to the common base class to give the expression a type.
    EXPECT_EQ(player->GetState(), c.back ? static_cast<GameState*>(GameStateTitle::GetInstance()) : &ranking);
}

// Enter with one more bit set. The ranking state must compare the whole key code, as ignoring the
// upper bits would take this for a plain Enter.
constexpr KeyCode kShiftEnter = StateKeys::kEnter | 0x100;

// A page has ten rows, so 25 entries allow a last start of 25 - 10 = 15, 4 entries give -6 and
// none gives -10. A click sounds only when the full step fits: Page Down from 9 stops at 15
// silently. In KeysOfOneFrameInOrder the scroll goes 0, 9, 15, 14, and only the first and last
// steps click.
INSTANTIATE_TEST_SUITE_P(
    Screen, RankingKeys,
    ::testing::Values(
        RankingKeyCase{"RightToMulti", 25, 0, 5, true, {StateKeys::kRight}, 1, 0, 1, false},
        // At the ends the mode stays, the list returns to its first row and nothing sounds.
        RankingKeyCase{"RightOnMultiStays", 25, 1, 0, true, {StateKeys::kRight}, 1, 0, 0, false},
        RankingKeyCase{"LeftToSingle", 25, 1, 0, true, {StateKeys::kLeft}, 0, 0, 1, false},
        RankingKeyCase{
            "LeftOnSingleStaysAndGoesToTheTop", 25, 0, 5, true, {StateKeys::kLeft}, 0, 0, 0, false},
        RankingKeyCase{"UpScrollsOneRow", 25, 0, 3, true, {StateKeys::kUp}, 0, 2, 1, false},
        RankingKeyCase{"UpAtTheTop", 25, 0, 0, true, {StateKeys::kUp}, 0, 0, 0, false},
        RankingKeyCase{"PageUpNineRows", 25, 0, 12, true, {StateKeys::kPageUp}, 0, 3, 1, false},
        RankingKeyCase{"PageUpStopsAtTheTopSilently", 25, 0, 5, true, {StateKeys::kPageUp}, 0, 0, 0, false},
        RankingKeyCase{"DownScrollsOneRow", 25, 0, 0, true, {StateKeys::kDown}, 0, 1, 1, false},
        RankingKeyCase{"DownStopsAtTheLastPage", 25, 0, 15, true, {StateKeys::kDown}, 0, 15, 0, false},
        // Page Down moves nine rows, so one row of the previous page stays in sight.
        RankingKeyCase{"PageDownNineRows", 25, 0, 0, true, {StateKeys::kPageDown}, 0, 9, 1, false},
        RankingKeyCase{"PageDownStopsAtTheLastPage", 25, 0, 9, true, {StateKeys::kPageDown}, 0, 15, 0, false},
        RankingKeyCase{"KeysOfOneFrameInOrder",
                       25,
                       0,
                       0,
                       true,
                       {StateKeys::kPageDown, StateKeys::kPageDown, StateKeys::kUp},
                       0,
                       14,
                       2,
                       false},
        // With fewer than ten rows the last page starts below 0: the list is shown from its top.
        RankingKeyCase{"FewerThanTenRows", 4, 0, 0, true, {StateKeys::kDown}, 0, -6, 0, false},
        RankingKeyCase{"MultiWithoutRows", 25, 1, 0, true, {StateKeys::kPageDown}, 1, -10, 0, false},
        RankingKeyCase{"EnterGoesBack", 25, 0, 2, true, {StateKeys::kEnter}, 0, 2, 1, true},
        RankingKeyCase{"EscGoesBack", 25, 1, 0, true, {StateKeys::kEsc}, 1, 0, 1, true},
        RankingKeyCase{"ShiftEnterIsNoEnter", 25, 0, 0, true, {kShiftEnter}, 0, 0, 0, false},
        // Another player's keys only take that player back, silently.
        RankingKeyCase{
            "OthersMoveNothing", 25, 0, 3, false, {StateKeys::kRight, StateKeys::kDown}, 0, 3, 0, false},
        RankingKeyCase{"OthersGoBackSilently", 25, 0, 3, false, {StateKeys::kEnter}, 0, 3, 0, true}),
    [](const ::testing::TestParamInfo<RankingKeyCase>& info) { return std::string(info.param.name); });

TEST_F(ScreenFixture, RankingPagesShareRanksOfEqualTotalsAndShowOnlyThisListAndMethod) {
    Player* local = Add(1, Player::kLocal);
    const int crc = app_->GetWordListCrc();
    // Twelve entries of this list and method, the first two and the ninth and tenth of equal totals,
    // and two that belong elsewhere.
    AddEntries({500, 500, 480, 470, 460, 450, 440, 430, 420, 420, 410, 400}, crc, config->inputMethod);
    // A speed of 490 would rank between 500 and 480. If the entry of the other word list, or the
    // one of the other method below, were counted, the row count and the ranks from 3 on would
    // change.
    AddEntries({490}, crc + 1, config->inputMethod);
    const InputMethod* dvorak = InputMethodManager::GetInstance()->FindFactory(4)->Create();
    AddEntries({490}, crc, dvorak);
    // Held to the end of the test, because SinglePage returns references into the ranking that are
    // followed afterwards. It is taken only now, since AddEntries takes the same lock itself.
    NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
    EXPECT_EQ(GameStateRanking::CountSingleRows(*app_, local), 12);

    // Collects the ranks of the page that starts at the given row, and checks on the way that each
    // entry belongs to this word list.
    const auto ranks = [&](int scroll) {
        std::vector<int> found;
        for (const auto& [rank, entry] : GameStateRanking::SinglePage(*app_, local, scroll)) {
            EXPECT_EQ(entry->wordcrc, crc);
            found.push_back(rank);
        }
        return found;
    };
    // Equal totals share the better rank and the next one skips ahead: 500 and 500 are both 1, 480
    // is 3, and the two of 420 are both 9.
    EXPECT_EQ(ranks(0), (std::vector<int>{1, 1, 3, 4, 5, 6, 7, 8, 9, 9}));
    // The first row of a later page has its own rank.
    EXPECT_EQ(ranks(9), (std::vector<int>{10, 11, 12}));
}

TEST_F(ScreenFixture, ResultRanksFollowEqualTotalsWhateverTheOrder) {
    Player* first = Add(1, Player::kLocal, u"a");
    Player* second = Add(2, Player::kRemote, u"b");
    Player* third = Add(3, Player::kRemote, u"c");
    SetPoints(first, 100);
    SetPoints(second, 3000);
    SetPoints(third, 2000);
    // Nobody typed: every total is 0.
    config->rule.winnerMode = 1;
    // The lock is taken after the SetPoints calls, which lock for themselves, and stays held while
    // the returned players are compared.
    NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
    std::vector<std::pair<int, const Player*>> rows = GameStateResult::RankedRows(*app_);
    // Winner mode 1 orders the rows by points: 3000, 2000, 100. The rank number still follows the
    // totals, and as these are all 0, each row has rank 1.
    EXPECT_EQ(rows, (std::vector<std::pair<int, const Player*>>{{1, second}, {1, third}, {1, first}}));
    config->rule.winnerMode = 0;
    rows = GameStateResult::RankedRows(*app_);
    // Winner mode 0 orders by the totals. They are all equal, so the players stay in roster order
    // whatever their points.
    EXPECT_EQ(rows, (std::vector<std::pair<int, const Player*>>{{1, first}, {1, second}, {1, third}}));
}

// ---------------------------------------------------------------------------------------------
// Guards and locks

TEST_F(ScreenFixture, PartialPointsGiveAPlayerWithoutAWordNothing) {
    // Under these rules the first to finish a word receives 100 points, and others may be paid for
    // part of a word. The second player is given no word, so there is no progress to pay for and
    // the result must be 0.
    config->rule.perWordMode = 0;
    config->rule.partialPoints = true;
    config->rule.placePoints = {100, 0, 0, 0};
    Player* local = Add(1, Player::kLocal);
    Player* idle = Add(2, Player::kRemote);
    Move(local, GameStateGame::GetInstance());
    Move(idle, GameStateGame::GetInstance());
    GiveWord(local, u"か");
    // The two keys k and a complete the one-character word within a single frame, so the points
    // are shared out during this call.
    const PlayerFrame frame =
        RunState(*app_, GameStateGame::GetInstance(), local, typing::Keys(typing::Layout::Qwerty, u"ka"));
    EXPECT_TRUE(frame.wordCompleted);
    EXPECT_EQ(local->GetPoint(), 100);
    EXPECT_EQ(idle->GetPoint(), 0);
}

// Stops a frame after its background, before the panels, until the test lets it go on.
class PausingScreen final : public PellumScreen {
public:
    using PellumScreen::PellumScreen;

    // Guards the three flags below. The drawing thread sets reached and done, the test sets go,
    // and both sides announce a change through the one condition variable.
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool go = false;
    bool done = false;

protected:
    // Serves as a stopping point, because the base class calls it between the background and the
    // panels. If that order changes, the pause no longer falls before the panels are read.
    void DrawFrameRate(platform::SurfaceDC& dc) override {
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        // The condition is tested before waiting and again at each wake-up, so a go that was set
        // early is not missed and a spurious wake-up does not let the frame run on.
        changed.wait(lock, [this] { return go; });
        // Released before the base class draws, so the mutex is not held during drawing and the
        // test can wait for done meanwhile.
        lock.unlock();
        PellumScreen::DrawFrameRate(dc);
    }
};

TEST_F(ScreenFixture, PanelsReadThePlayersUnderTheDrawLock) {
    config->rule.targetScore = 3000;
    Player* local = Add(1, Player::kLocal);
    PausingScreen& screen = Open<PausingScreen>();
    Move(local, GameStateGame::GetInstance());
    std::thread drawThread([&] {
        screen.Draw(0);
        std::lock_guard lock(screen.mutex);
        screen.done = true;
        screen.changed.notify_all();
    });
    {
        std::unique_lock lock(screen.mutex);
        // The 30 seconds are only an upper limit for a failing run; normally the wait ends as soon
        // as the frame reaches its stopping point.
        ASSERT_TRUE(screen.changed.wait_for(lock, std::chrono::seconds(30), [&] { return screen.reached; }));
    }
    bool finishedWhileHeld = false;
    {
        // While this thread holds "Draw" the frame cannot read the panels: it shows the points
        // set last, never those of the moment between.
        NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
        // An intermediate value. If the frame read the points without the lock, the bar would be
        // full, with 102 columns.
        local->SetPoint(3000);
        std::unique_lock lock(screen.mutex);
        screen.go = true;
        screen.changed.notify_all();
        // Waiting releases the screen's mutex, so the drawing thread can wake up and run on until
        // it needs the draw lock, still held here. The wait is expected to run out its 200
        // milliseconds and return false.
        finishedWhileHeld =
            screen.changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return screen.done; });
        local->SetPoint(1500);
    }
    // The frame must be finished before its pixels are read, and the join makes sure of that.
    drawThread.join();
    EXPECT_FALSE(finishedWhileHeld);
    // The points set last count: 1500 x 102 / 3000 = 51 columns.
    ExpectPanelBar(51);
}

TEST_F(ScreenFixture, WithoutADrawingContextTheTextIsSkippedAndLogged) {
    Player* local = Add(1, Player::kLocal);
    Open();
    Move(local, GameStateTitle::GetInstance());
    Draw();
    platform::SurfaceDC* held = nullptr;
    // While this context is held the back surface gives out no second one, so the next frame meets
    // the failure under test.
    ASSERT_EQ(app_->GetBackSurface()->GetDC(held), platform::S_OK);
    LogCapture log;
    EXPECT_NO_THROW(Draw());
    EXPECT_EQ(log.Count("Application: DC 取得に失敗しました。"), 1);
    // Must be released before the next frame, which would otherwise fail in the same way.
    ASSERT_EQ(app_->GetBackSurface()->ReleaseDC(held), platform::S_OK);
    // The next frame draws again.
    Draw();
    ExpectPictures({{u"GameName", 60, 70, 512, 76}});
}

TEST_F(ScreenFixture, LongNamesStayInsideTheirPanelsAndTableFields) {
    // Fifteen full-width characters at 16 pixels each need 240 pixels, more than twice the 104
    // that a panel offers.
    const std::u16string longName = u"とてもながいなまえのプレイヤー";
    Player* local = Add(1, Player::kLocal, u"たろう");
    Add(2, Player::kRemote, longName);
    Add(3, Player::kCPU, u"CPU120");
    Add(4, Player::kRemote, longName + u"二号");
    Open();
    for (Player* player : app_->GetRoster()) {
        Move(player, GameStateGame::GetInstance());
        GiveWord(player, u"きかいかいはつ");
    }
    SetPoints(local, 1200);
    Draw();
    Shot("four_players_play");
    for (int k = 0; k < 4; ++k) {
        // The local player was added first, so here the roster index and the panel number are the
        // same.
        const Color colour = app_->GetRoster()[k]->GetColor();
        // Nothing of a name right of its panel's inner edge (x + 104), up to the next panel.
        const QRect beyond(17 + 125 * k + 104, 337, 125 - 104, 18);
        EXPECT_EQ(CountColour(Back(), beyond, colour), 0) << "panel " << k;
    }
    for (Player* player : app_->GetRoster()) {
        Move(player, GameStateResult::GetInstance());
    }
    Draw();
    Shot("four_players_result");
    // The name field of the result rows ends at column 19 (x = 20 + 19 x 9), which stays blank.
    const QRect gap(20 + 19 * 9, 100, 9, 80);
    EXPECT_EQ(CountColour(Back(), gap, PellumScreen::kTableRow), 0);
    // Counterpart of the check above: the name field itself must contain text, or the blank gap
    // would prove nothing.
    EXPECT_GT(CountColour(Back(), QRect(20, 100, 19 * 9, 80), PellumScreen::kTableRow), 100);
}

TEST_F(ScreenFixture, TheDisplayDrawsTheGamesOwnScreenWhenNoneWasInstalled) {
    Player* local = Add(1, Player::kLocal);
    Move(local, GameStateTitle::GetInstance());
    app_->OpenDisplay();
    // What the draw thread does: the clear hook at its start, then frames.
    app_->ClearDisplay();
    // Calls the application's Draw and not the fixture's, because Open was not used and screen_ is
    // still null.
    app_->Draw(0);
    ExpectPictures(With({{u"GameName", 60, 70, 512, 76}}, kPanelFrames));
}

TEST_F(ScreenFixture, NothingIsDrawnOnceTheProgramQuitsOrWithoutALocalPlayer) {
    Open();
    // A colour that the game does not draw at this point: if it is still there after a frame,
    // nothing was painted over it.
    ASSERT_EQ(app_->GetBackSurface()->Fill(0xFF123456), platform::S_OK);
    Draw(4);
    // Without a local player nothing at all is drawn; the scroll goes on.
    EXPECT_EQ(Back().pixel(5, 5), 0xFF123456u);
    EXPECT_EQ(screen_->GetScrollPosition(), 4);
    // With a local player present, the quit event is the only remaining reason for the next frame
    // to draw nothing.
    Add(1, Player::kLocal);
    app_->Quit();
    Draw(4);
    EXPECT_EQ(Back().pixel(5, 5), 0xFF123456u);
    // The position counts the frames passed to Draw, 4 + 4, and not the pixels moved.
    EXPECT_EQ(screen_->GetScrollPosition(), 8);
}

// ---------------------------------------------------------------------------------------------
// Every screen of a real round, saved as pictures in the build folder

class ScreenRound : public ScreenFixture {
protected:
    // With the virtual clock, time moves only by this step in Frame, so a round takes the same
    // number of frames on any machine.
    static constexpr std::uint32_t kFrameMs = 16;

    // The option and the settings step must be in place before Initialize. The step creates the
    // word producer, hosts the session, starts the single play and applies the player's settings,
    // in that order. The shell keeps only a plain pointer to it, so settings_ owns it for the rest
    // of the test.
    void StartSingle() {
        PellumConst::GetInstance()->SetOption(u"single", u"on");
        settings_ = std::make_unique<ScriptedStep>([](PellumApplication& application) {
            application.CreateWordProducer();
            application.HostSession(u"");
            application.StartSinglePlay();
            application.ApplyPlayerSettings();
            return true;
        });
        shell_.settingsStep = settings_.get();
        app_->Initialize();
    }
    GameState* LocalState() { return app_->GetLocalPlayer()->GetState(); }
    // One frame: the local player's keys, the exec frame, 16 ms, a drawn frame.
    void Frame(std::vector<KeyCode> keys = {}) {
        if (!keys.empty()) {
            app_->PushTypedKeys(keys);
        }
        // The keys are queued before Exec, so this frame handles them, and the drawing comes last
        // and shows their effect.
        app_->Exec(1);
        clock_.Advance(kFrameMs);
        Draw(1);
    }
    // The next key of the local player's word, or none.
    std::vector<KeyCode> NextKeys() {
        // Outside play, and during the delay before a word starts, no key is offered. The loops
        // can therefore call this in each frame without checking the state themselves.
        if (LocalState() != GameStateGame::GetInstance() || app_->IsInStartDelay()) {
            return {};
        }
        // The next key is worked out from the mirror, whose word follows the local player's
        // typing.
        return NextKey(*app_, app_->GetMirror());
    }
    std::unique_ptr<ScriptedStep> settings_;
};

TEST_F(ScreenRound, EveryScreenOfARoundAgainstTheComputer) {
    // The configuration is completed before StartSingle, as the settings step works from it. A
    // target of 300 keeps the round short.
    config->cpu = true;
    config->cpuSpeed = 250;
    config->rule.targetScore = 300;
    config->recordSingle = true;
    config->displayFPS = true;
    config->SetPlayerName(u"たろう");
    config->SetWord(FromUtf8(QUELLAN_SOURCE_DIR "/assets/word/word.txt"));
    config->bgImage = true;
    config->bgScroll = true;
    config->SetBackImage(FromUtf8(QUELLAN_SOURCE_DIR "/assets/image/back_sky.png"));
    StartSingle();
    ASSERT_EQ(app_->GetRoster().size(), 2u);
    // Opened after Initialize, so the session and both players already exist when the first frame
    // is drawn.
    Open();
    Frame();
    ASSERT_EQ(LocalState(), GameStateTitle::GetInstance());
    Shot("title");

    Frame({StateKeys::kEnter});
    int frames = 0;
    // The frame limit keeps a stuck game from looping for ever: 1000 frames are 16 seconds of
    // virtual time. The assertion after the loop then reports which state was not reached. The
    // loops below work the same way.
    while (LocalState() != GameStateCount::GetInstance() && ++frames < 1000) {
        Frame();
    }
    ASSERT_EQ(LocalState(), GameStateCount::GetInstance());
    Shot("count");

    // Into the second word, a few keys typed and one missed.
    frames = 0;
    while (app_->GetLocalPlayer()->GetCompleteWords() < 1 && ++frames < 5000) {
        Frame(NextKeys());
    }
    frames = 0;
    // No keys are sent here, so the next word is still untouched when its start delay ends and the
    // two keys below are its first.
    while ((LocalState() != GameStateGame::GetInstance() || app_->IsInStartDelay()) && ++frames < 1000) {
        Frame();
    }
    Frame(NextKeys());
    Frame(NextKeys());
    Frame({StateKeys::kEsc - 1 + 0x30}); // "Q" on a romaji word: refused
    ASSERT_EQ(LocalState(), GameStateGame::GetInstance());
    Shot("play");

    frames = 0;
    while (LocalState() != GameStateResult::GetInstance() && ++frames < 20000) {
        Frame(NextKeys());
    }
    ASSERT_EQ(LocalState(), GameStateResult::GetInstance());
    Shot("result");

    Frame({StateKeys::kEnter});
    ASSERT_EQ(LocalState(), GameStateTitle::GetInstance());
    // Down moves from the first item of the title menu to the second, the ranking, and Enter in
    // the next frame opens it.
    Frame({StateKeys::kDown});
    Frame({StateKeys::kEnter});
    ASSERT_EQ(LocalState(), GameStateRanking::GetInstance());
    Frame();
    Shot("ranking_single");
    Frame({StateKeys::kRight});
    Frame();
    Shot("ranking_multi");
}

} // namespace
