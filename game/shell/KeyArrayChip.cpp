// One key cap of the keyboard chart: where it sits, the texts printed on it and the cap picture.
#include "game/shell/KeyArrayChip.h"

#include "common/foundation/ui/ImageDrawer.h"

#include <QPainter>
#include <QString>

void KeyArrayChip::SetLabel(int position, const std::u16string& text) {
    if (!text.empty()) {
        labels_[position] = text;
    }
}

void KeyArrayChip::Draw(QPainter& painter) const {
    if (picture_ != nullptr && picture_->IsValid()) {
        ImageDrawer().Draw(*picture_, painter, Point(rect_.left, rect_.top), false);
    }
    const int mid = rect_.left + rect_.Width() / 2;
    const int middle = rect_.top + rect_.Height() / 2;
    const Point origins[] = {
        Point(rect_.left + 5, rect_.top + 5),
        Point(mid, rect_.top + 5),
        Point(rect_.left + 5, middle),
        Point(mid, middle),
    };
    painter.save();
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    for (const auto& [position, text] : labels_) {
        if (position < 0 || position > kBottomRight) {
            continue;
        }
        const Point& at = origins[position];
        // The text's top-left corner at the origin (a point would place the baseline there).
        painter.drawText(QRect(at.x, at.y, rect_.Width(), rect_.Height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::fromStdU16String(text));
    }
    painter.restore();
}
