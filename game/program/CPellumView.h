// The game screen before the game draws: the title picture over the background colour.
#pragma once

#include "common/foundation/Image.h"

#include <QImage>

#include <string>

namespace platform {
class ScreenView;
}

// The main window's client area is a platform::ScreenView (the display presents the game's frames
// into it). Until the game has started, this view paints it: the title picture "image\title.png"
// tiled over the 640 x 480 screen (a larger picture is cut to its top-left 640 x 480, a smaller
// one repeated across and down), or, without a picture, the colour RGB(78, 86, 97).
// User-interface thread only.
class CPellumView final {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    // The screen's colour where no picture is drawn.
    static constexpr unsigned kBackgroundRgb = 0x4E5661;

    explicit CPellumView(platform::ScreenView& screen);

    // Reads `titlePath` (relative to the current directory) into the title picture; a missing
    // file leaves it empty, and so does one the PNG reader refuses (logged at level 1).
    void OnInitialUpdate(const std::u16string& titlePath = u"image\\title.png");

    // Paints the screen and presents it, while `started` is false; once the game has started it
    // draws the whole screen itself and this does nothing.
    void OnDraw(bool started);

    // The picture OnDraw presents.
    QImage Render() const;

    bool HasTitle() const { return title_.IsValid(); }

private:
    platform::ScreenView& screen_;
    Image title_;
};
