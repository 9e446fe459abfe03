// The lobby's document: it holds no data of its own and passes the frame's notices to its views.
#include "lobby/LobbyDoc.h"

#include <algorithm>

void CLobbyDoc::AddView(LobbyDocView& view) {
    // The pointer is kept without a duplicate check, so a view added twice would get each notice
    // twice.
    views_.push_back(&view);
}

void CLobbyDoc::RemoveView(LobbyDocView& view) {
    // Takes out every entry for the view and keeps the others in order; a view that was never
    // added changes nothing.
    views_.erase(std::remove(views_.begin(), views_.end(), &view), views_.end());
}

bool CLobbyDoc::OnNewDocument() {
    // front() on an empty vector is undefined, so a document without views skips the clearing.
    if (!views_.empty()) {
        views_.front()->ClearText();
    }
    return true;
}

void CLobbyDoc::SendAddString(int colour, const std::u16string& line) {
    // A view must not add or remove views while handling a notice: that would invalidate this
    // loop's iterators.
    for (LobbyDocView* view : views_) {
        view->OnAddString(colour, line);
    }
}

void CLobbyDoc::SendUpdateMember() {
    for (LobbyDocView* view : views_) {
        view->OnUpdateMember();
    }
}

void CLobbyDoc::SendUpdateRoom() {
    for (LobbyDocView* view : views_) {
        view->OnUpdateRoom();
    }
}

void CLobbyDoc::SendChangeFont() {
    for (LobbyDocView* view : views_) {
        view->OnChangeFont();
    }
}

std::optional<std::u16string> CLobbyDoc::SendGetSelectMember() {
    std::optional<std::u16string> answer;
    for (LobbyDocView* view : views_) {
        // Tests for an answer, not for text: none, "A", none gives "A", while a later empty string
        // would replace it.
        if (auto selected = view->OnGetSelectMember()) {
            answer = std::move(selected);
        }
    }
    return answer;
}

std::optional<std::u16string> CLobbyDoc::SendGetSelectRoom() {
    std::optional<std::u16string> answer;
    for (LobbyDocView* view : views_) {
        if (auto selected = view->OnGetSelectRoom()) {
            answer = std::move(selected);
        }
    }
    return answer;
}
