// The lobby window built for a test: its settings, logs and chat logs in a folder of the test's
// own, its connection on a stand-in idle source.
#pragma once

#include "lobby/LobbyConnect.h"
#include "lobby/LobbyDoc.h"
#include "lobby/MainFrm.h"
#include "tests/lobby/LobbyTestSupport.h"

#include <memory>

// The working folder changes to a temporary one for the object's life; the window goes before it.
struct TestFrame {
    TestFrame() {
        auto owned =
            std::make_unique<LobbyConnect>(std::make_unique<FakeIdleSource>(idle), LobbyConnect::Timing{});
        connection = owned.get();
        frame = std::make_unique<CMainFrame>(document, std::move(owned));
    }
    ~TestFrame() { frame.reset(); }
    TestFrame(const TestFrame&) = delete;
    TestFrame& operator=(const TestFrame&) = delete;

    WorkingFolder folder; // the settings, the chat log and the log file go here
    FakeIdleSource::State idle;
    CLobbyDoc document;
    LobbyConnect* connection = nullptr;
    std::unique_ptr<CMainFrame> frame;
};
