// What a view of the lobby's document answers: the notices the frame passes on to every view.
#pragma once

#include <optional>
#include <string>

// The frame sends each notice to every view of the document in turn (CLobbyDoc); a view answers
// the ones it shows and ignores the others. User-interface thread only.
class LobbyDocView {
public:
    LobbyDocView() = default;
    virtual ~LobbyDocView() = default;
    LobbyDocView(const LobbyDocView&) = delete;
    LobbyDocView& operator=(const LobbyDocView&) = delete;

    // A chat or system line in its colour (0x00BBGGRR).
    virtual void OnAddString(int /*colour*/, const std::u16string& /*line*/) {}
    // The member list changed.
    virtual void OnUpdateMember() {}
    // The room list changed.
    virtual void OnUpdateRoom() {}
    // The chat font settings changed.
    virtual void OnChangeFont() {}
    // The selected member's handle, when this view lists members and one is selected.
    virtual std::optional<std::u16string> OnGetSelectMember() { return std::nullopt; }
    // The selected room's name, when this view lists rooms and one is selected.
    virtual std::optional<std::u16string> OnGetSelectRoom() { return std::nullopt; }
    // Empties the view's text (a new document).
    virtual void ClearText() {}
};
