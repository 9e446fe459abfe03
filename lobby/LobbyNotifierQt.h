// The connection's notices queued to the lobby window's thread.
#pragma once

#include "lobby/LobbyNotifier.h"

class CMainFrame;

// Each notice becomes a queued call of the frame's handler on the user-interface thread; the
// caller (the connection, holding its lock) returns at once. Calls still queued when the frame
// goes are dropped. Any thread.
class LobbyNotifierQt final : public LobbyNotifier {
public:
    explicit LobbyNotifierQt(CMainFrame& frame) : frame_(frame) {}

    void AddString(int colour, std::u16string line) override;
    void AddSystemString(int colour, std::u16string line) override;
    void UpdateMember() override;
    void UpdateRoom() override;
    void Host() override;
    void Connect(std::u16string address) override;
    void Alert(std::u16string line) override;
    void ShowMessage(std::u16string text) override;

private:
    CMainFrame& frame_;
};
