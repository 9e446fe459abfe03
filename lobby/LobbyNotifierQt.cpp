// The connection's notices queued to the lobby window's thread.
#include "lobby/LobbyNotifierQt.h"

#include "lobby/MainFrm.h"

#include <QMetaObject>

namespace {

// Posts each notice as a closure to the frame's event loop, so the frame's handler runs later, in
// posting order, and the caller never waits for it. The closure owns the text it carries. The
// frame serves as the context object, which picks the thread and drops calls still pending when it
// is destroyed.
template <typename Call> void Queue(CMainFrame& frame, Call call) {
    QMetaObject::invokeMethod(&frame, std::move(call), Qt::QueuedConnection);
}

} // namespace

void LobbyNotifierQt::AddString(int colour, std::u16string line) {
    // Captures the frame's address rather than `this`, so the queued call does not depend on the
    // notifier still existing.
    Queue(frame_, [frame = &frame_, colour, line = std::move(line)] { frame->AppendChatLine(colour, line); });
}

void LobbyNotifierQt::AddSystemString(int colour, std::u16string line) {
    Queue(frame_,
          [frame = &frame_, colour, line = std::move(line)] { frame->OnAddSystemString(colour, line); });
}

void LobbyNotifierQt::UpdateMember() {
    Queue(frame_, [frame = &frame_] { frame->OnUpdateMember(); });
}

void LobbyNotifierQt::UpdateRoom() {
    Queue(frame_, [frame = &frame_] { frame->OnUpdateRoom(); });
}

void LobbyNotifierQt::Host() {
    Queue(frame_, [frame = &frame_] { frame->OnHost(); });
}

void LobbyNotifierQt::Connect(std::u16string address) {
    Queue(frame_, [frame = &frame_, address = std::move(address)] { frame->OnConnect(address); });
}

void LobbyNotifierQt::Alert(std::u16string line) {
    Queue(frame_, [frame = &frame_, line = std::move(line)] { frame->OnAlert(line); });
}

void LobbyNotifierQt::ShowMessage(std::u16string text) {
    Queue(frame_, [frame = &frame_, text = std::move(text)] { frame->ShowMessage(text); });
}
