// The main window before the game starts: a fixed 640 x 480 screen at the stored place, titled
// and with the program's icon, showing the title picture.
#include "game/program/CMainFrame.h"
#include "game/core/PellumConfig.h"
#include "platform/qt/ScreenView.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Le.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(CMainFrame, TheWindowIsAFixedScreenOfTheGamesSizeAtTheStoredPlace) {
    TempDir dir;
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    TempDir::WriteFile("Quellan_u.ini", Utf16Le(u"[Settings]\r\nWindowX=120\r\nWindowY=90\r\n"));
    std::filesystem::create_directories("image");
    QImage title(64, 48, QImage::Format_RGB32);
    title.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(title.save(QStringLiteral("image/title.png"), "PNG"));
    {
        CMainFrame frame;
        EXPECT_EQ(frame.windowTitle(), QStringLiteral("Quellan"));
        EXPECT_FALSE(frame.windowIcon().isNull());
        EXPECT_EQ(frame.GetScreen().size(), QSize(640, 480));
        EXPECT_EQ(frame.minimumSize(), frame.maximumSize());
        EXPECT_FALSE(frame.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(frame.pos(), QPoint(120, 90));
        EXPECT_FALSE(frame.GetScreen().testAttribute(Qt::WA_InputMethodEnabled));
        // The title picture was presented, repeated over the screen.
        EXPECT_TRUE(frame.GetView().HasTitle());
        EXPECT_EQ(frame.GetScreen().PresentCount(), 1u);
        EXPECT_EQ(frame.GetView().Render().pixel(639, 479), qRgb(10, 200, 30));
        EXPECT_FALSE(frame.IsStarted());
        frame.move(300, 200);
        // Closing without a game keeps the stored place.
        frame.close();
        EXPECT_EQ(PellumConfig::GetInstance()->windowX, 120);
    }
    // The settings were written back and freed with the window.
    EXPECT_TRUE(std::filesystem::exists("Quellan_u.ini"));
    std::filesystem::current_path(old);
}

} // namespace
