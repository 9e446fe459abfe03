// A pair of arrow buttons that step the whole number in the edit beside them.
#include "game/shell/SpinButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Two auto-repeating buttons and an event filter on the edit all lead to StepBy, which reads the
// edit's text, steps it and writes it back. The edit therefore holds the current number, and
// position_ is only the fallback for text that does not parse. The constructor uses buddy at once,
// so it must not be null.
SpinButton::SpinButton(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum), position_(minimum) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(18, 12);
        layout->addWidget(button);
    }
    connect(up_, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { StepBy(-1); });
    buddy_->installEventFilter(this);
}

void SpinButton::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    // Only the fallback moves into the new range; the edit keeps its text until the next step.
    // std::clamp needs minimum not above maximum.
    position_ = std::clamp(position_, minimum_, maximum_);
}

void SpinButton::StepBy(int steps) {
    bool ok = false;
    const double typed = buddy_->text().trimmed().toDouble(&ok);
    int value = position_;
    if (ok && std::isfinite(typed)) {
        value = static_cast<int>(
            std::clamp(std::lround(typed), static_cast<long>(minimum_), static_cast<long>(maximum_)));
    }
    // The typed number was clamped before stepping, so with a range of 1 to 10, a typed 50 and one
    // step down give 9, not 10.
    position_ = std::clamp(value + steps, minimum_, maximum_);
    buddy_->setText(QString::number(position_));
}

bool SpinButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepBy(key == Qt::Key_Up ? 1 : -1);
            // Returning true keeps the arrow key from the edit; while this widget is disabled, the
            // edit gets it as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
