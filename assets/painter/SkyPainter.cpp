// A twilight sky: a blue gradient with a warm horizon, stars, soft clouds and dark mountains below,
// every element periodic over the 640-pixel width.
#include "assets/painter/SkyPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A small deterministic generator, so the sky is the same on every run.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed) {}
    double Next() {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<double>((state_ >> 8) & 0xFFFF) / 65536.0;
    }
    double Between(double low, double high) { return low + (high - low) * Next(); }

private:
    std::uint32_t state_;
};

struct Wave {
    int cycles; // whole cycles over the width, so the ridge joins up across the edges
    double amplitude;
    double phase;
};

// Height of a ridge at x: a base line plus whole-period sine waves.
double Ridge(double x, double base, const Wave* waves, int count) {
    double y = base;
    for (int i = 0; i < count; ++i) {
        y += waves[i].amplitude *
             std::sin(2.0 * std::numbers::pi * waves[i].cycles * x / kWidth + waves[i].phase);
    }
    return y;
}

void FillRidge(QPainter& painter, double base, const Wave* waves, int count, const QColor& top,
               const QColor& bottom) {
    QPainterPath path;
    path.moveTo(0, kHeight);
    for (int x = 0; x <= kWidth; ++x) {
        path.lineTo(x, Ridge(x, base, waves, count));
    }
    path.lineTo(kWidth, kHeight);
    path.closeSubpath();
    QLinearGradient gradient(0, base - 40, 0, kHeight);
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(path);
}

// A soft round puff, drawn three times so that it wraps across the edges.
void Puff(QPainter& painter, double x, double y, double rx, double ry, const QColor& colour) {
    for (int shift = -kWidth; shift <= kWidth; shift += kWidth) {
        const QPointF centre(x + shift, y);
        QRadialGradient gradient(centre, rx);
        gradient.setColorAt(0.0, colour);
        QColor edge = colour;
        edge.setAlpha(0);
        gradient.setColorAt(1.0, edge);
        painter.save();
        painter.translate(centre);
        painter.scale(1.0, ry / rx);
        painter.translate(-centre);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, rx, rx);
        painter.restore();
    }
}

} // namespace

QImage SkyPainter::Paint() {
    QImage sky(kWidth, kHeight, QImage::Format_RGB888);
    QPainter painter(&sky);
    painter.setRenderHint(QPainter::Antialiasing, true);

    // Deep blue overhead, lighter towards a lavender and peach horizon.
    QLinearGradient air(0, 0, 0, kHeight);
    air.setColorAt(0.00, QColor(18, 32, 82));
    air.setColorAt(0.40, QColor(38, 72, 146));
    air.setColorAt(0.62, QColor(70, 110, 182));
    air.setColorAt(0.72, QColor(132, 136, 200));
    air.setColorAt(0.78, QColor(196, 150, 170));
    air.setColorAt(1.00, QColor(210, 160, 160));
    painter.fillRect(0, 0, kWidth, kHeight, air);

    // Stars, fading out towards the horizon.
    Dice dice(20240601u);
    for (int i = 0; i < 90; ++i) {
        const double x = dice.Between(0, kWidth);
        const double y = dice.Between(0, 220);
        const double fade = 1.0 - y / 240.0;
        const int alpha = static_cast<int>(std::lround(dice.Between(70, 230) * fade));
        const double size = dice.Next() < 0.12 ? 1.3 : 0.7;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 250, 230, alpha));
        for (int shift = -kWidth; shift <= kWidth; shift += kWidth) {
            painter.drawEllipse(QPointF(x + shift, y), size, size);
        }
    }

    // Long thin clouds lit from below, kept faint so text stays readable over them.
    struct Bank {
        double x, y, length;
    };
    const Bank banks[] = {{60, 150, 180}, {330, 118, 150}, {500, 205, 210}, {180, 250, 170}, {420, 285, 190}};
    for (const Bank& bank : banks) {
        for (int i = 0; i < 9; ++i) {
            const double t = i / 8.0;
            const double px = bank.x + bank.length * (t - 0.5) + dice.Between(-10, 10);
            const double py = bank.y + dice.Between(-4, 4) - 6.0 * std::sin(std::numbers::pi * t);
            const double rx = dice.Between(30, 52) * (0.6 + 0.4 * std::sin(std::numbers::pi * t));
            Puff(painter, px, py, rx, rx * 0.32, QColor(196, 186, 232, 46));
            Puff(painter, px + 4, py + rx * 0.12, rx * 0.7, rx * 0.16, QColor(255, 204, 200, 36));
        }
    }

    // Far mountains, then near hills, darkest at the bottom where the player panels sit.
    const Wave far[] = {{2, 14, 0.4}, {5, 9, 1.9}, {11, 4, 0.7}, {23, 1.5, 2.2}};
    FillRidge(painter, 336, far, 4, QColor(70, 76, 138), QColor(34, 40, 92));
    const Wave near[] = {{1, 10, 2.6}, {3, 12, 0.3}, {7, 6, 1.1}, {17, 2, 0.2}};
    FillRidge(painter, 380, near, 4, QColor(36, 44, 98), QColor(14, 18, 46));

    painter.end();
    return sky;
}
