// Acts on a modal Qt dialog once it shows, for tests of code that runs the dialog itself.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Looks every 10 ms on the event loop (the dialog's own, once it runs) for a visible top-level
// widget of type `Dialog`, and runs `act` on the first found, once. Call before starting the dialog.
template <typename Dialog> void WhenShown(std::function<void(Dialog&)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<Dialog*>(widget);
            if (dialog != nullptr && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*dialog);
                return;
            }
        }
    });
    timer->start(10);
}
