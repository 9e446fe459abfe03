// The messages of the peer session to its owner, each queued on the callback thread by name.
#include "platform/session/SessionMessenger.h"

#include "platform/session/SessionMessages.h"

namespace platform::session {

namespace {

using Sink = SessionDispatcher::Sink;

// Turns calls from the session into events on the dispatcher, each of which builds one message
// record on its own stack and delivers it to the owner. Because the record is built only when the
// event runs, what it points at is kept by the event: bytes, a shared frame, or a bundle of parts.
// Events run in the order posted, which keeps a player's data between its creation and its
// destruction. The roster of names changes alongside those two messages, and its mutex guards the
// local player's id.
void DeliverReceive(const Sink& sink, DPNID sender, const std::uint8_t* data, std::size_t size) {
    DPNMSG_RECEIVE message;
    message.dpnidSender = sender;
    message.pReceiveData = data;
    message.dwReceiveDataSize = static_cast<std::uint32_t>(size);
    sink.Deliver(DPN_MSGID_RECEIVE, &message);
}

// The end of an operation: a record of the handle and its result.
template <class Record>
void PostCompletion(SessionDispatcher& dispatcher, std::uint32_t id, DPNHANDLE handle, HRESULT result) {
    // Record must have hAsyncOp and hResultCode; its default member values fill in dwSize.
    dispatcher.Post([id, handle, result](const Sink& sink) {
        Record message;
        message.hAsyncOp = handle;
        message.hResultCode = result;
        sink.Deliver(id, &message);
    });
}

} // namespace

SessionMessenger::SessionMessenger(SessionDispatcher& dispatcher, std::shared_ptr<SessionRoster> roster)
    : dispatcher_(dispatcher), roster_(std::move(roster)) {}

void SessionMessenger::PlayerCreated(DPNID id, const std::u16string& name) {
    // Entered at once, not in the event, so the name is already there when the handler asks about
    // the new player.
    roster_->Add(id, name);
    dispatcher_.Post([id](const Sink& sink) {
        DPNMSG_CREATE_PLAYER message;
        message.dpnidPlayer = id;
        sink.Deliver(DPN_MSGID_CREATE_PLAYER, &message);
    });
}

void SessionMessenger::PlayerDestroyed(DPNID id) {
    // The event holds its own share of the roster, which stays valid even if the messenger is gone
    // by then.
    dispatcher_.Post([id, roster = roster_](const Sink& sink) {
        DPNMSG_DESTROY_PLAYER message;
        message.dpnidPlayer = id;
        sink.Deliver(DPN_MSGID_DESTROY_PLAYER, &message);
        roster->Remove(id); // the handler could still ask about the player
    });
}

void SessionMessenger::LocalPlayerCreated(DPNID id, const std::u16string& name) {
    // A loop-back send holds this lock while it queues its copy, which so falls after this
    // creation (SessionRoster::sessionLocalId).
    std::lock_guard<std::mutex> lock(roster_->sessionMutex);
    PlayerCreated(id, name);
    roster_->sessionLocalId = id;
}

void SessionMessenger::LocalPlayerDestroyed(DPNID id) {
    std::lock_guard<std::mutex> lock(roster_->sessionMutex);
    // Cleared under the lock before the destruction is queued: a loop-back send that holds the
    // lock first has its data ahead of DESTROY_PLAYER.
    roster_->sessionLocalId = 0;
    PlayerDestroyed(id);
}

void SessionMessenger::Received(DPNID sender, std::vector<std::uint8_t> data) {
    // Read before the capture moves the vector away, since the order in which Post's arguments are
    // evaluated is not fixed.
    const std::size_t size = data.size();
    dispatcher_.Post([sender, data = std::move(data)](
                         const Sink& sink) { DeliverReceive(sink, sender, data.data(), data.size()); },
                     size);
}

void SessionMessenger::Received(DPNID sender, std::shared_ptr<const std::vector<std::uint8_t>> frame,
                                std::size_t offset) {
    // offset must not exceed the frame's size, or the unsigned subtraction wraps. A 100-byte frame
    // with offset 5 delivers 95 bytes, without copying them.
    const std::size_t size = frame->size() - offset;
    dispatcher_.Post(
        [sender, frame = std::move(frame), offset](const Sink& sink) {
            DeliverReceive(sink, sender, frame->data() + offset, frame->size() - offset);
        },
        size);
}

bool SessionMessenger::Congested(std::function<void()> resume) {
    return dispatcher_.Congested(std::move(resume));
}

void SessionMessenger::ConnectCompleted(DPNHANDLE handle, HRESULT result) {
    PostCompletion<DPNMSG_CONNECT_COMPLETE>(dispatcher_, DPN_MSGID_CONNECT_COMPLETE, handle, result);
}

void SessionMessenger::SearchCompleted(DPNHANDLE handle, HRESULT result) {
    PostCompletion<DPNMSG_ASYNC_OP_COMPLETE>(dispatcher_, DPN_MSGID_ASYNC_OP_COMPLETE, handle, result);
}

void SessionMessenger::HostFound(const DPN_APPLICATION_DESC& description, const std::u16string& sessionName,
                                 std::unique_ptr<SessionAddress> sender,
                                 std::unique_ptr<SessionAddress> device) {
    // std::function needs a copyable event: the parts are shared with it.
    struct Found {
        DPN_APPLICATION_DESC description;
        std::u16string sessionName;
        std::unique_ptr<SessionAddress> sender;
        std::unique_ptr<SessionAddress> device;
    };
    auto found =
        std::make_shared<Found>(Found{description, sessionName, std::move(sender), std::move(device)});
    dispatcher_.Post([found](const Sink& sink) {
        // The copied description still carries the caller's name pointer; it is redirected to the
        // string kept in found, which lives as long as the event.
        found->description.pwszSessionName = found->sessionName.c_str();
        DPNMSG_ENUM_HOSTS_RESPONSE message;
        message.pAddressSender = found->sender.get();
        message.pAddressDevice = found->device.get();
        message.pApplicationDescription = &found->description;
        sink.Deliver(DPN_MSGID_ENUM_HOSTS_RESPONSE, &message);
    });
}

void SessionMessenger::HostMigrated(DPNID newHost) {
    dispatcher_.Post([newHost](const Sink& sink) {
        DPNMSG_HOST_MIGRATE message;
        message.dpnidNewHostPlayer = newHost;
        sink.Deliver(DPN_MSGID_HOST_MIGRATE, &message);
    });
}

void SessionMessenger::JoinRequested(std::function<void(HRESULT)> answer) {
    dispatcher_.Post([answer = std::move(answer)](const Sink& sink) {
        DPNMSG_INDICATE_CONNECT message;
        // The one place where the owner's result is used. answer runs inside this event, right
        // after the handler returns.
        answer(sink.Deliver(DPN_MSGID_INDICATE_CONNECT, &message));
    });
}

} // namespace platform::session
