// The game screen: one 640 x 480 frame a call, from the background, the text layer and the
// colour-keyed pictures, presented in the window.
#pragma once

#include "common/foundation/Color.h"
#include "game/core/GameScreen.h"
#include "game/core/PellumFont.h"

#include <QRect>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class GameState;
class PellumApplication;
struct DrawInfo;

namespace platform {
class Surface;
class SurfaceDC;
} // namespace platform

// Installed by the program with PellumApplication::SetScreen; must outlive the application's
// draw thread (delete it after the application). Made on the main window's thread before
// CreateApplication: the constructor makes the fonts and every game state, so that the draw and
// exec threads only ever find them made. The destructor frees the fonts.
//
// Draw, RequestRedraw and the drawing operations run on the draw thread. What the frame shows of
// the players and the application is read under the application's "Draw" lock (the snapshot of
// PellumApplication::BuildDrawInfo, the panels' values, the states' drawText and drawImages);
// text measuring, text drawing and blits of the snapshot happen outside it. Surfaces, settings
// and fonts are the draw thread's own while it runs.
//
// Failures: a picture resource that is missing (ResourceReader::bad_resource), a colour key that
// cannot be set (DirectX::exec_error "描画に失敗しました。") and other exceptions of the display
// pass out of Draw: the draw thread logs them and closes the window. A lost display is restored
// (and a present retried) over and over until it works or the program quits.
class PellumScreen : public GameScreen {
public:
    // The screen's size.
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    // The background scroll position runs over this many frames (half a pixel a frame).
    static constexpr int kScrollFrames = 1280;
    // The points bar: its frame is kBarWidth x kBarHeight; the filled part at most kBarFull wide.
    static constexpr int kBarWidth = 104;
    static constexpr int kBarHeight = 14;
    static constexpr int kBarFull = 102;

    // The colours of the screen.
    static const Color kShadow;    // (60, 60, 60): shadows of DrawShadowText
    static const Color kGrey;      // (120, 120, 120): words not yet released, retired players, rules
    static const Color kTableRow;  // (200, 200, 255): rows of the result table and the ranking
    static const Color kFrameRate; // (192, 192, 192)
    static const Color kBarEmpty;  // (12, 24, 203)
    static const Color kBarFilled; // (200, 12, 50)

    explicit PellumScreen(PellumApplication& application);
    ~PellumScreen() override;

    // One frame: advances the background scroll by `frames`; unless the window is minimised,
    // restores the display, draws the frame and presents it.
    void Draw(std::int32_t frames) override;
    // Every picture is loaded again at the next frame. Takes "Draw" briefly.
    void RequestRedraw() override;

    // ---- Offered to the game states (draw thread) ----

    // Copies (0, 0, width, height) of the named surface to (x, y) of the back buffer, leaving out
    // its black. An unknown name or a surface not yet loaded draws nothing.
    void DrawPicture(const std::u16string& name, int x, int y, int width, int height);
    // The five panel frames "Player1" to "Player5" at (10 + 125 i, 330).
    void DrawPanelFrames();
    // The "Wait" picture at (270, 163) and the panel frames: the screens of the waits.
    void DrawWaitPicture();

    // Text of the device context's current font with (x, y) the top left of its cell. The shadow
    // form draws it in kShadow one pixel down and right first. With `clipRight` above 0 a text that
    // would reach past that x (a field it would overrun) is drawn without the characters that
    // do not fit.
    static void DrawShadowText(platform::SurfaceDC& dc, const Color& colour, int x, int y,
                               const std::u16string& text, int clipRight = 0);
    static void DrawPlainText(platform::SurfaceDC& dc, const Color& colour, int x, int y,
                              const std::u16string& text, int clipRight = 0);
    // The width in pixels of the text in the current font.
    static int TextWidth(platform::SurfaceDC& dc, const std::u16string& text);
    // Fills a rectangle of the device context with a colour.
    static void FillRect(platform::SurfaceDC& dc, const QRect& rect, const Color& colour);

    // The filled width of a player's points bar: points x 102 / target, within 0 to 102. A target
    // of 0 or below counts as reached by any points at or above it (a full bar), never divided by.
    static int PointsBarWidth(int points, int target);
    // The points bar with its top left at (x, y): the frame kBarWidth x kBarHeight in kBarEmpty and
    // PointsBarWidth columns of kBarFilled one pixel inside it.
    static void DrawPointsBar(platform::SurfaceDC& dc, int x, int y, int points, int target);

    // The background scroll position, 0 to 1279.
    int GetScrollPosition() const { return scroll_.load(); }

    // Selects a font into a device context for its lifetime and the previous one again after.
    class FontScope final {
    public:
        FontScope(platform::SurfaceDC& dc, PellumFont::Face face);
        ~FontScope();
        FontScope(const FontScope&) = delete;
        FontScope& operator=(const FontScope&) = delete;

    private:
        platform::SurfaceDC& dc_;
        QFont previous_;
    };

protected:
    // The steps of a frame, in order. Draw thread.
    virtual void DrawFrame();
    // Reloads the background picture and every named surface from its resource.
    virtual void RestoreImages();
    // The background: a colour, or the background picture (scrolled with BGScroll).
    virtual void DrawBackground();
    // The frame-rate line (DisplayFPS).
    virtual void DrawFrameRate(platform::SurfaceDC& dc);
    // One panel per roster player, the local player's first; the values are read under "Draw".
    virtual void DrawPanels(platform::SurfaceDC& dc);

    PellumApplication& GetApplication() { return application_; }

private:
    // Runs `step` until it does not throw DirectX::exec_error; false when the program quits first.
    bool RetryUntilQuit(const std::function<void()>& step);
    // Fills `surface` from the IMAGE resource `id` and sets black as its colour key.
    void LoadSurfaceImage(platform::Surface* surface, int id);
    // The back buffer's value of the background colour (black with a background picture, else
    // BGColor), computed at its first use and kept for the run.
    std::uint32_t BackgroundFill();
    // Draws the text layer through the back buffer's device context; false when none was had.
    bool DrawTextLayer(GameState* state, DrawInfo& info);

    PellumApplication& application_;
    std::atomic<int> scroll_{0};
    // Set by RequestRedraw, consumed by the next frame; under "Draw".
    bool redraw_ = false;
    std::optional<std::uint32_t> backgroundFill_;
};

// printf-style formatting of numbers and ASCII text into a wide string (the screen's fixed
// column formats).
std::u16string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
