// The keyboard chart of every input method in a real window on a private X display: photographed
// for a person to look at, checked for its place and size, and typed at.
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

TEST(KeyArrayOnX, TheChartOfEveryInputMethod) {
    XvfbServer display(1024, 768);
    if (!display.Running()) {
        GTEST_SKIP() << "no X display: " << display.Failure();
    }
    Xdotool xdotool(display);
    ASSERT_TRUE(xdotool.Available()) << xdotool.Failure();
    TempDir dir;
    const char* names[] = {"qwerty", "jis-kana", "nicola", "50on-kana", "dvorak"};
    for (int id = 0; id < 5; ++id) {
        const std::string log = dir / (std::string(names[id]) + ".log");
        auto probe =
            display.Start({KEY_ARRAY_PROBE, std::to_string(id), "40", "530"}, dir.Path().string(), log);
        ASSERT_TRUE(probe->Started()) << probe->Failure();
        const std::string chart = xdotool.WaitForWindow("^キー配列$");
        ASSERT_FALSE(chart.empty()) << TempDir::ReadFile(log);

        // At its place, with the client size of the chart (no window manager adds a frame here).
        const auto geometry = xdotool.Run({"getwindowgeometry", chart});
        EXPECT_NE(geometry.output.find("Position: 40,530"), std::string::npos) << geometry.output;
        EXPECT_NE(geometry.output.find("Geometry: 674x209"), std::string::npos) << geometry.output;

        const std::string shot =
            QUELLAN_BINARY_DIR "/screenshots/key-array-" + std::string(names[id]) + ".png";
        ASSERT_TRUE(display.Screenshot(shot, chart)) << shot;
        const QImage picture(QString::fromStdString(shot));
        ASSERT_EQ(picture.size(), QSize(674, 209));
        EXPECT_EQ(picture.pixel(3, 3) & 0xFFFFFF, 0xC6C2EDu);

        // Keys typed at the chart change nothing and Esc leaves it open.
        ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", chart}).exitCode, 0);
        EXPECT_EQ(xdotool.Run({"key", "Escape", "a", "Return"}).exitCode, 0);
        const std::string again = QUELLAN_BINARY_DIR "/screenshots/key-array-typed.png";
        ASSERT_TRUE(display.Screenshot(again, chart));
        EXPECT_EQ(TempDir::ReadFile(again), TempDir::ReadFile(shot)) << names[id];
        EXPECT_FALSE(probe->WaitForExit(std::chrono::milliseconds(0)).has_value()) << "the probe still runs";
        probe->Stop();
    }
}

} // namespace
