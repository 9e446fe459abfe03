// The peer session on standalone Asio: the calls, the network thread and the callback thread.
#include "platform/session/AsioSessionPeer.h"

#include "platform/LogWriter.h"
#include "platform/session/SessionDispatcher.h"
#include "platform/session/SessionEngine.h"
#include "platform/session/SessionFrame.h"
#include "platform/session/SessionMessenger.h"
#include "platform/session/SessionRoster.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include <atomic>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace platform::session {

namespace {

// The way onto the network thread. Shared with queued messages (a connection request's answer
// goes back through it), so it outlives the peer; once closed it takes nothing more.
class NetworkGate final {
public:
    explicit NetworkGate(asio::io_context& io) : io_(io) {}

    // True means the work is queued, not that it has run. The open check and the post share one
    // lock, so nothing can slip into the queue behind the last work that Shut posts.
    bool Post(std::function<void()> work) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) {
            return false;
        }
        // asio::post never runs the function inside this call, so the mutex is free again before
        // the work starts and the work may itself call Post.
        asio::post(io_, std::move(work));
        return true;
    }
    // The gate starts closed and Initialize opens it once the network thread exists. A call made
    // earlier is refused instead of waiting for a thread that is not there.
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
    }
    // Work posted before this still runs.
    void Shut(std::function<void()> last) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (open_) {
            asio::post(io_, std::move(last));
        }
        open_ = false;
    }

private:
    std::mutex mutex_;
    // Belongs to the peer, which a gate held by a queued message can outlive. Post returns on a
    // closed gate before it touches this reference.
    asio::io_context& io_;
    bool open_ = false;
};

} // namespace

// Members are destroyed in reverse order, so the engine goes before the messenger, roster,
// dispatcher and io context declared above it. Keep it below whatever it is built with.
struct AsioSessionPeer::Impl {
    // Moves only forward. Initialize accepts New alone, so a closed peer cannot be started again.
    enum class State { New, Running, Closed };

    Impl(const SessionOptions& sessionOptions, platform::Clock& sessionClock)
        : options(sessionOptions), clock(sessionClock) {}

    // Runs `work` on the network thread and waits for its result. DPNERR_UNINITIALIZED when the
    // network thread no longer takes work. Never called on the network thread.
    template <class Work> HRESULT Call(Work work) {
        std::promise<HRESULT> promise;
        auto future = promise.get_future();
        // The promise and the work live in this stack frame and are captured by reference, which
        // holds because get() below keeps the frame until the value is set. When Post refuses, the
        // lambda never runs, so the future must not be waited on.
        if (!gate->Post([&promise, &work] { promise.set_value(work()); })) {
            return DPNERR_UNINITIALIZED;
        }
        return future.get();
    }

    DPNHANDLE NewHandle() {
        DPNHANDLE handle = nextHandle.fetch_add(1);
        // After the counter wraps to 0, a second fetch takes 1, so 0 is never handed out as a
        // handle.
        while (handle == 0) {
            handle = nextHandle.fetch_add(1);
        }
        return handle;
    }

    const SessionOptions options;
    platform::Clock& clock;
    asio::io_context io;
    // Keeps io.run() from returning while no socket work is pending. Close drops it to let the
    // network thread end.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::shared_ptr<NetworkGate> gate = std::make_shared<NetworkGate>(io);
    std::thread networkThread;
    SessionDispatcher dispatcher;
    std::shared_ptr<SessionRoster> roster = std::make_shared<SessionRoster>();
    SessionMessenger messenger{dispatcher, roster};
    std::unique_ptr<SessionEngine> engine;
    std::mutex stateMutex; // serialises Initialize and Close
    // Atomic because the provider and peer-info calls read it without taking stateMutex.
    std::atomic<State> state{State::New};
    std::atomic<DPNHANDLE> nextHandle{1};
};

AsioSessionPeer::AsioSessionPeer(const SessionOptions& options, platform::Clock& clock)
    : impl_(std::make_unique<Impl>(options, clock)) {}

AsioSessionPeer::~AsioSessionPeer() {
    // Joins the network thread, since destroying a std::thread that is still joinable ends the
    // program. For the same reason the peer must not be destroyed on its own network thread, which
    // cannot join itself.
    Close(0);
}

HRESULT AsioSessionPeer::Initialize(void* context, SessionMessageCallback callback, std::uint32_t) {
    std::lock_guard<std::mutex> lock(impl_->stateMutex);
    // A refused callback or a dispatcher that does not start leaves the state at New, so
    // Initialize may be tried again after either.
    if (impl_->state != Impl::State::New) {
        return DPNERR_ALREADYINITIALIZED;
    }
    if (callback == nullptr) {
        return DPNERR_INVALIDPOINTER;
    }
    // Started before the network thread and stopped after it in Close, so the dispatcher spans the
    // whole time in which that thread can queue messages.
    if (!impl_->dispatcher.Start(context, callback)) {
        return DPNERR_OUTOFMEMORY;
    }
    auto gate = impl_->gate;
    // The lambda holds the shared gate and not the Impl, so a copy of it kept in a queued message
    // stays callable after the peer is gone.
    impl_->engine = std::make_unique<SessionEngine>(
        impl_->io, impl_->options, impl_->messenger, impl_->clock,
        [gate](std::function<void()> work) { return gate->Post(std::move(work)); });
    // Must be in place before the thread starts: with nothing queued yet, run() would return at
    // once and the thread would end.
    impl_->work.emplace(impl_->io.get_executor());
    try {
        impl_->networkThread = std::thread([impl = impl_.get()] {
            // An exception from a handler leaves run(), and calling it again carries on with the
            // remaining handlers. A normal return means the work has run out, which ends the
            // thread.
            for (;;) {
                try {
                    impl->io.run();
                    return;
                } catch (const std::exception& error) {
                    // Only a failed allocation can get here; the session carries on.
                    LOG_LINE(kLogFailure,
                             u"PeerSession: 通信スレッドの例外[" +
                                 std::u16string(error.what(), error.what() + std::strlen(error.what())) +
                                 u"]");
                }
            }
        });
    } catch (const std::system_error&) {
        // The gate was never opened, so later calls get DPNERR_UNINITIALIZED, and a new Initialize
        // is refused because the state is Closed.
        impl_->work.reset();
        impl_->dispatcher.Stop();
        impl_->state = Impl::State::Closed;
        return DPNERR_OUTOFMEMORY;
    }
    // Opened before the state changes, so a thread that sees Running can already post.
    impl_->gate->Open();
    impl_->state = Impl::State::Running;
    return DPN_OK;
}

HRESULT AsioSessionPeer::EnumServiceProviders(std::vector<DPN_SERVICE_PROVIDER_INFO>& providers) {
    if (impl_->state != Impl::State::Running) {
        return DPNERR_UNINITIALIZED;
    }
    DPN_SERVICE_PROVIDER_INFO info;
    info.guid = kTcpIpProvider;
    info.pwszName = kTcpIpProviderName;
    providers.push_back(info);
    return DPN_OK;
}

HRESULT AsioSessionPeer::GetSPCaps(const Guid& provider, DPN_SP_CAPS& caps, std::uint32_t) {
    if (impl_->state != Impl::State::Running) {
        return DPNERR_UNINITIALIZED;
    }
    if (caps.dwSize != sizeof(DPN_SP_CAPS)) {
        return DPNERR_INVALIDPARAM;
    }
    if (!(provider == kTcpIpProvider)) {
        return DPNERR_DOESNOTEXIST;
    }
    // Overwrites the whole structure, the caller's dwSize included, so the size check has to come
    // first.
    caps = DPN_SP_CAPS();
    caps.dwNumThreads = 2;
    caps.dwDefaultEnumCount = 5;
    caps.dwDefaultEnumRetryInterval = impl_->options.enumRetryInterval;
    caps.dwDefaultEnumTimeout = impl_->options.enumRetryInterval;
    caps.dwSystemBufferSize = static_cast<std::uint32_t>(SessionFrame::kMaxSize);
    return DPN_OK;
}

HRESULT AsioSessionPeer::SetPeerInfo(const DPN_PLAYER_INFO& info, std::uint32_t) {
    if (impl_->state != Impl::State::Running) {
        return DPNERR_UNINITIALIZED;
    }
    if (info.dwSize != sizeof(DPN_PLAYER_INFO)) {
        return DPNERR_INVALIDPARAM;
    }
    // Stays empty without DPNINFO_NAME or with a null pointer, so such a call clears the local
    // name. A name that is too long is cut, not refused.
    std::u16string name;
    if ((info.dwInfoFlags & DPNINFO_NAME) != 0 && info.pwszName != nullptr) {
        name = info.pwszName;
        name.resize(std::min<std::size_t>(name.size(), kMaxNameLength));
    }
    impl_->roster->SetLocalName(name);
    return DPN_OK;
}

// Meant to be called twice: a null buffer yields the needed size, then a buffer of that size is
// filled. It reads the roster on the calling thread, without the network thread.
HRESULT AsioSessionPeer::GetPeerInfo(DPNID player, DPN_PLAYER_INFO* buffer, std::uint32_t* size,
                                     std::uint32_t) {
    if (size == nullptr) {
        return DPNERR_INVALIDPOINTER;
    }
    SessionRoster::Player found;
    DPNID localId = 0;
    DPNID hostId = 0;
    if (!impl_->roster->Find(player, found, localId, hostId)) {
        return DPNERR_INVALIDPLAYER;
    }
    // The name goes right behind the structure with its zero. "Ann" takes 4 units, so 8 bytes are
    // added to the structure's size.
    const std::size_t textBytes = (found.name.size() + 1) * sizeof(char16_t);
    const std::uint32_t needed = static_cast<std::uint32_t>(sizeof(DPN_PLAYER_INFO) + textBytes);
    // Comes before the dwSize check, because a buffer that is too small may not even hold that
    // field.
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        return DPNERR_BUFFERTOOSMALL;
    }
    if (buffer->dwSize != sizeof(DPN_PLAYER_INFO)) {
        return DPNERR_INVALIDPARAM;
    }
    auto* text =
        reinterpret_cast<char16_t*>(reinterpret_cast<std::uint8_t*>(buffer) + sizeof(DPN_PLAYER_INFO));
    std::memcpy(text, found.name.c_str(), textBytes);
    buffer->dwInfoFlags = DPNINFO_NAME;
    // Points into the caller's own buffer, so a copy of the structure alone still depends on that
    // buffer.
    buffer->pwszName = text;
    buffer->pvData = nullptr;
    buffer->dwDataSize = 0;
    // The host asking about itself gets both flags.
    buffer->dwPlayerFlags =
        (player == localId ? DPNPLAYER_LOCAL : 0) | (player == hostId ? DPNPLAYER_HOST : 0);
    return DPN_OK;
}

HRESULT AsioSessionPeer::Host(const DPN_APPLICATION_DESC& description, const SessionAddress& device,
                              std::uint32_t) {
    if (description.dwSize != sizeof(DPN_APPLICATION_DESC)) {
        return DPNERR_INVALIDPARAM;
    }
    Guid provider;
    if (device.GetSP(provider) != DPN_OK || !(provider == kTcpIpProvider)) {
        return DPNERR_INVALIDDEVICEADDRESS;
    }
    // Capturing the caller's arguments by reference works because Call returns only after the
    // engine has finished with them or the gate has refused.
    return impl_->Call([&] { return impl_->engine->Host(description, device); });
}

HRESULT AsioSessionPeer::EnumHosts(const DPN_APPLICATION_DESC& description, const SessionAddress& host,
                                   const SessionAddress& device, std::uint32_t count,
                                   std::uint32_t retryInterval, std::uint32_t timeout, DPNHANDLE* handle,
                                   std::uint32_t) {
    if (description.dwSize != sizeof(DPN_APPLICATION_DESC)) {
        return DPNERR_INVALIDPARAM;
    }
    if (handle == nullptr) {
        return DPNERR_INVALIDPOINTER;
    }
    Guid provider;
    if (device.GetSP(provider) != DPN_OK || !(provider == kTcpIpProvider)) {
        return DPNERR_INVALIDDEVICEADDRESS;
    }
    if (host.GetSP(provider) != DPN_OK || !(provider == kTcpIpProvider)) {
        return DPNERR_INVALIDHOSTADDRESS;
    }
    // Drawn before the call because the engine needs it to start the search. The caller receives
    // it only on DPNSUCCESS_PENDING; otherwise the number is used up and *handle stays untouched.
    const DPNHANDLE search = impl_->NewHandle();
    const HRESULT result = impl_->Call([&] {
        return impl_->engine->Search(search, description.guidApplication, host, device, count, retryInterval,
                                     timeout);
    });
    if (result == DPNSUCCESS_PENDING) {
        *handle = search;
    }
    return result;
}

HRESULT AsioSessionPeer::CancelAsyncOperation(DPNHANDLE handle, std::uint32_t) {
    return impl_->Call([&] { return impl_->engine->Cancel(handle); });
}

HRESULT AsioSessionPeer::Connect(const DPN_APPLICATION_DESC& description, const SessionAddress& host,
                                 const SessionAddress& device, DPNHANDLE* handle, std::uint32_t) {
    if (description.dwSize != sizeof(DPN_APPLICATION_DESC)) {
        return DPNERR_INVALIDPARAM;
    }
    Guid provider;
    if (device.GetSP(provider) != DPN_OK || !(provider == kTcpIpProvider)) {
        return DPNERR_INVALIDDEVICEADDRESS;
    }
    if (host.GetSP(provider) != DPN_OK || !(provider == kTcpIpProvider)) {
        return DPNERR_INVALIDHOSTADDRESS;
    }
    const DPNHANDLE connect = impl_->NewHandle();
    const HRESULT result =
        impl_->Call([&] { return impl_->engine->Connect(connect, description, host, device); });
    // Unlike in EnumHosts, the handle is optional here.
    if (result == DPNSUCCESS_PENDING && handle != nullptr) {
        *handle = connect;
    }
    return result;
}

HRESULT AsioSessionPeer::SendTo(DPNID target, const void* data, std::uint32_t size, std::uint32_t,
                                DPNHANDLE* handle, std::uint32_t flags) {
    if (target != DPNID_ALL_PLAYERS_GROUP) {
        return DPNERR_INVALIDPLAYER;
    }
    if (data == nullptr && size != 0) {
        return DPNERR_INVALIDPOINTER;
    }
    if (size > kMaxSendSize) {
        return DPNERR_SENDTOOLARGE;
    }
    // One immutable frame serves both the network and the loopback, and the caller may reuse its
    // buffer as soon as this returns. It is built before the lock to keep the locked part short.
    auto frame = std::make_shared<const std::vector<std::uint8_t>>(SessionFrame::MakeData(data, size));
    // Held until the loopback is done, so sends from several threads are posted to the network and
    // looped back in the same order.
    std::lock_guard<std::mutex> lock(impl_->roster->sessionMutex);
    const DPNID localId = impl_->roster->sessionLocalId;
    if (localId == 0) {
        return DPNERR_NOCONNECTION;
    }
    // Nothing waits for this work, so it captures by value. The bare engine pointer holds because
    // Close joins the network thread before the engine is destroyed.
    SessionEngine* engine = impl_->engine.get();
    if (!impl_->gate->Post([engine, frame] { engine->Send(frame); })) {
        return DPNERR_NOCONNECTION;
    }
    // Counted only once the gate has accepted the frame, and still under sessionMutex.
    ++impl_->roster->ownerSends;
    // The offset makes the owner's own message start at the payload, behind the frame header.
    if ((flags & DPNSEND_NOLOOPBACK) == 0) {
        impl_->messenger.Received(localId, frame, SessionFrame::kHeaderSize);
    }
    if (handle != nullptr) {
        *handle = impl_->NewHandle();
    }
    return DPNSUCCESS_PENDING;
}

HRESULT AsioSessionPeer::GetLocalHostAddresses(std::vector<std::unique_ptr<SessionAddress>>& addresses,
                                               std::uint32_t) {
    // The network thread fills the caller's vector while the caller is blocked in Call, so the two
    // never touch it at once.
    return impl_->Call([&] {
        impl_->engine->LocalAddresses(addresses);
        return DPN_OK;
    });
}

HRESULT AsioSessionPeer::Close(std::uint32_t) {
    std::lock_guard<std::mutex> lock(impl_->stateMutex);
    // Closing twice does nothing more, and closing a peer that was never initialised bars it from
    // Initialize for good.
    if (impl_->state != Impl::State::Running) {
        impl_->state = Impl::State::Closed;
        return DPN_OK;
    }
    // The engine's last work queues the last messages and closes every socket, so that the
    // network thread runs out of work and ends.
    SessionEngine* engine = impl_->engine.get();
    // The order matters: post the last work, drop the guard so run() can return, join, and only
    // then stop the dispatcher, which by then has been given the engine's last messages. Never
    // call this on the network thread, as the join would wait for itself.
    impl_->gate->Shut([engine] { engine->Shutdown(); });
    impl_->work.reset();
    impl_->networkThread.join();
    impl_->dispatcher.Stop();
    impl_->state = Impl::State::Closed;
    return DPN_OK;
}

std::unique_ptr<SessionPeer> CreateSessionPeer(const SessionOptions& options) {
    return std::make_unique<AsioSessionPeer>(options);
}

} // namespace platform::session
