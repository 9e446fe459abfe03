// The lobby's document: it holds no data of its own and passes the frame's notices to its views.
#pragma once

#include "lobby/LobbyDocView.h"

#include <optional>
#include <string>
#include <vector>

// The views are added in the frame's order (chat view, room view, member view) and are owned by
// the frame's widgets; a view removes itself before it goes. User-interface thread only.
class CLobbyDoc final {
public:
    CLobbyDoc() = default;
    CLobbyDoc(const CLobbyDoc&) = delete;
    CLobbyDoc& operator=(const CLobbyDoc&) = delete;

    void AddView(LobbyDocView& view);
    void RemoveView(LobbyDocView& view);

    // A new document: the first view's text is cleared. True.
    bool OnNewDocument();

    // Each sends one notice to every view, in the document's view order.
    void SendAddString(int colour, const std::u16string& line);
    void SendUpdateMember();
    void SendUpdateRoom();
    void SendChangeFont();
    // The answer of the view that has a selection to tell (the last one to answer, as the text
    // pointer the views write to ends up holding); none when no view answers.
    std::optional<std::u16string> SendGetSelectMember();
    std::optional<std::u16string> SendGetSelectRoom();

private:
    std::vector<LobbyDocView*> views_;
};
