// The game screen before the game draws: the title picture over the background colour.
#include "game/program/CPellumView.h"

#include "common/foundation/ImageReaderPNG.h"
#include "common/foundation/SystemPath.h"
#include "common/foundation/ui/ImageDrawer.h"
#include "platform/LogWriter.h"
#include "platform/myexception.h"
#include "platform/qt/ScreenView.h"

#include <QPainter>

#include <algorithm>
#include <fstream>

// Fills the window until the game draws for itself. OnInitialUpdate loads the title picture, and
// OnDraw presents what Render composes anew at each call. The validity of title_ is the state that
// links them: while it holds no picture, Render returns the plain background.
CPellumView::CPellumView(platform::ScreenView& screen) : screen_(screen) {}

void CPellumView::OnInitialUpdate(const std::u16string& titlePath) {
    std::ifstream file(ToSystemPath(titlePath), std::ios::binary);
    if (!file.is_open()) {
        return;
    }
    try {
        ImageReaderPNG().Read(title_, file);
    } catch (const myexception& error) {
        // Drops whatever the reader had stored before it threw, so that Render does not draw half
        // a picture.
        title_.Release();
        LOG_LINE(kLogFailure, u"CPellumView: " + titlePath + u" [" + error.what() + u"]");
    }
}

QImage CPellumView::Render() const {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(kBackgroundRgb));
    if (!title_.IsValid()) {
        return picture;
    }
    const int tileWidth = std::min(title_.GetWidth(), kWidth);
    const int tileHeight = std::min(title_.GetHeight(), kHeight);
    // A step of zero would keep the loops below from ending.
    if (tileWidth <= 0 || tileHeight <= 0) {
        return picture;
    }
    QPainter painter(&picture);
    ImageDrawer drawer;
    // A tile 200 wide is drawn at x = 0, 200, 400 and 600, the last one cut by the picture's edge.
    for (int y = 0; y <= kHeight; y += tileHeight) {
        for (int x = 0; x <= kWidth; x += tileWidth) {
            drawer.DrawPart(title_, painter, Point(x, y), Rect(0, 0, tileWidth, tileHeight), false);
        }
    }
    return picture;
}

void CPellumView::OnDraw(bool started) {
    if (started) {
        return;
    }
    screen_.Present(Render(), QRect(0, 0, kWidth, kHeight), platform::ScreenView::Fit::Stretch);
}
