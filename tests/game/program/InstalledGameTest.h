// The start of every test of the real game program: a private X display with xdotool on it, and
// the game installed into a folder of the test's own.
#pragma once

#include "tests/game/program/GameFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

class InstalledGameTest : public ::testing::Test {
protected:
    // Skips the test where no X display can be made; fails it where xdotool or the install fails.
    void SetUp() override {
        if (!display_.Running()) {
            GTEST_SKIP() << "no X display: " << display_.Failure();
        }
        ASSERT_TRUE(xdotool_.Available()) << xdotool_.Failure();
        ASSERT_NO_FATAL_FAILURE(gamefolder::InstallGame(game_.Path()));
    }

    // Programs started in a test's body end before the display goes.
    XvfbServer display_;
    Xdotool xdotool_{display_};
    TempDir game_;
};
