// Paints the twilight sky the game scrolls behind its screens.
#pragma once

#include <QImage>

// The sky is 640 x 480 and repeats seamlessly across its left and right edges, because the game
// scrolls it sideways and wraps it. Call on the thread that owns the QGuiApplication.
class SkyPainter final {
public:
    // The whole sky: gradient, stars, clouds and two mountain ranges.
    static QImage Paint();
};
