// What the display and keyboard benchmarks share: one Qt application and a shown, active main
// window with its view.
#pragma once

#include "platform/qt/QtWindow.h"
#include "platform/qt/ScreenView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <memory>

namespace bench {

// Made once, on the benchmark's (main) thread, which becomes the user-interface thread. Without a
// display the offscreen platform is used.
class DeviceQtSetup {
public:
    static DeviceQtSetup& Get() {
        static DeviceQtSetup setup;
        return setup;
    }

    platform::QtWindow& Window() { return *window_; }
    platform::ScreenView& View() { return *view_; }

private:
    DeviceQtSetup() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        topLevel_ = std::make_unique<QWidget>();
        topLevel_->resize(640, 480);
        auto* layout = new QVBoxLayout(topLevel_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new platform::ScreenView(topLevel_.get());
        layout->addWidget(view_);
        window_ = std::make_unique<platform::QtWindow>(*topLevel_, *view_);
        topLevel_->show();
        topLevel_->activateWindow();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!window_->IsActive() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
        }
    }

    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QWidget> topLevel_;
    platform::ScreenView* view_ = nullptr;
    std::unique_ptr<platform::QtWindow> window_;
};

} // namespace bench
