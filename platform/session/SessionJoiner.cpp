// The joiner's side of a session: Hello to the host, Welcome or Refuse, links to every member,
// and the completion of the join.
#include "platform/session/SessionJoiner.h"

#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <set>

namespace platform::session {

namespace {

using Kind = SessionFrame::Kind;

// Data that a joiner holds back until its join completes.
constexpr std::size_t kMaxHeldBytes = 16u * 1024 * 1024;

} // namespace

SessionJoiner::SessionJoiner(const SessionContext& context, SessionState& state, SessionLinkTable& links,
                             SessionMesh& mesh)
    : context_(context), state_(state), links_(links), mesh_(mesh) {}

SessionJoiner::~SessionJoiner() {
    // The lookup's callback captures this, so a lookup still under way is cancelled before the
    // object goes. The pointer is null when no join is under way, since Complete and Fail both
    // reset join_.
    if (join_.resolver) {
        join_.resolver->Cancel();
    }
}

// Starts the join and returns before anything has reached the host. Only the failure to listen is
// returned directly; every later outcome goes to the owner through ConnectCompleted with this
// handle, from Complete or Fail.
HRESULT SessionJoiner::Start(DPNHANDLE handle, const DPN_APPLICATION_DESC& description,
                             const SessionAddress& host, const SessionAddress& device) {
    std::string error;
    const std::uint16_t localPort = device.GetPort().value_or(0);
    // A wanted port that can't be opened is not fatal: with 6000 taken, Listen(6000) fails and
    // Listen(0) takes a free port. With no port given the first call already asked for 0, so it is
    // not repeated. Hello carries ListenPort(), not localPort, because the two may differ.
    if (!links_.Listen(localPort, error) && (localPort == 0 || !links_.Listen(0, error))) {
        LOG_LINE(kLogFailure, u"PeerSession: 待ち受けポートを開けません[" + FromUtf8(error) + u"]");
        return DPNERR_INVALIDDEVICEADDRESS;
    }
    state_.application = description.guidApplication;
    state_.localName = context_.messenger.Roster().GetLocalName();
    join_ = Join();
    join_.handle = handle;
    join_.instance = description.guidInstance;
    join_.hostPort = host.GetPort().value_or(context_.options.defaultPort);
    // One deadline for the whole join: the lookup, the host link and the member links share it and
    // no step restarts it. With a joinTimeout of 10 s, a lookup of 4 s leaves 6 s for the rest.
    join_.deadline = SessionDeadline::After(context_.clock, context_.options.joinTimeout);
    join_.resolver = std::make_shared<SessionResolver>(context_.io);
    // Has to be set before the lookup's answer arrives: OnHostResolved ignores an answer in any
    // other role.
    state_.role = SessionState::Role::Joining;
    LOG_LINE(kLogStep, u"PeerSession: 参加開始[" + host.GetHostName() + u":" +
                           FromUtf8(std::to_string(join_.hostPort)) + u"]");
    join_.resolver->Resolve(ToUtf8(host.GetHostName()),
                            [this](const std::vector<asio::ip::address_v4>& addresses,
                                   const std::string& failure) { OnHostResolved(addresses, failure); });
    return DPNSUCCESS_PENDING;
}

// Hello (joiner → host): magic u32, version u16, application GUID, instance GUID (null: any),
// the joiner's listen port u16, the joiner's name.
void SessionJoiner::OnHostResolved(const std::vector<asio::ip::address_v4>& addresses,
                                   const std::string& error) {
    // The join may have been cancelled or timed out while the name was looked up; a late answer
    // must not open a link then.
    if (state_.role != SessionState::Role::Joining) {
        return;
    }
    if (addresses.empty()) {
        Fail(DPNERR_INVALIDHOSTADDRESS, "host name: " + error);
        return;
    }
    // Only the first address is tried; if that link fails, the join fails through OnLinkClosed.
    LinkRecord& record =
        links_.Connect(LinkState::ToHost, asio::ip::tcp::endpoint(addresses.front(), join_.hostPort),
                       SessionFrame::Writer::Handshake(Kind::Hello)
                           .GuidValue(state_.application)
                           .GuidValue(join_.instance)
                           .U16(links_.ListenPort())
                           .Text(state_.localName)
                           .Finish());
    record.deadline = join_.deadline;
    // This id is what tells the host's link from the members' links later on, since both kinds
    // pass through JoinPending.
    join_.hostLinkId = record.Id();
}

// Welcome (host → joiner): your id u32, host id u32, token[16], instance GUID, session flags
// u32, maximum players u32, session name, host's name, member count u8, then per member: id u32,
// IPv4 address u32, listen port u16, name.
void SessionJoiner::OnWelcome(LinkRecord& record, SessionFrame::Reader& reader) {
    // A second Welcome is rejected here, because the first one moved the record on to JoinPending.
    if (record.state != LinkState::ToHost || state_.role != SessionState::Role::Joining) {
        links_.Reject(record, "unexpected Welcome");
        return;
    }
    const DPNID yourId = reader.U32();
    const DPNID hostId = reader.U32();
    SessionToken token{};
    // The result needs no check of its own: a failed read keeps the reader failed, and Ok() is
    // tested before the values are used.
    reader.Bytes(token.data(), token.size());
    const Guid instance = reader.GuidValue();
    const std::uint32_t flags = reader.U32();
    const std::uint32_t maxPlayers = reader.U32();
    std::u16string sessionName = reader.Text();
    std::u16string hostName = reader.Text();
    const std::uint8_t count = reader.U8();
    struct Listed {
        DPNID id;
        asio::ip::address_v4 address;
        std::uint16_t port;
        std::u16string name;
    };
    std::vector<Listed> listed;
    // Serves twice: insert() reveals an id that is listed more than once or equals ours or the
    // host's, and the sorted order gives the highest id at the end.
    std::set<DPNID> ids = {yourId, hostId};
    // The count leaves out the joiner and the host, hence kMaxPlayers - 2.
    bool valid = reader.Ok() && yourId != 0 && hostId != 0 && yourId != hostId &&
                 count <= SessionState::kMaxPlayers - 2;
    for (std::uint8_t i = 0; valid && i < count; ++i) {
        Listed member;
        member.id = reader.U32();
        member.address = asio::ip::address_v4(reader.U32());
        member.port = reader.U16();
        member.name = reader.Text();
        valid = reader.Ok() && member.id != 0 && member.port != 0 && ids.insert(member.id).second;
        listed.push_back(std::move(member));
    }
    if (!valid || !reader.Done()) {
        links_.Reject(record, "malformed Welcome");
        return;
    }
    // Nothing is stored until the whole payload has proved valid, so a malformed Welcome leaves
    // the session state as it was.
    state_.localId = yourId;
    state_.hostId = hostId;
    // With our id 5, the host 1 and members 3 and 4 this becomes 5. SessionHost::Welcome numbers
    // newcomers from highestId + 1, so should this peer become host, it gives the next joiner 6
    // and repeats no id known here.
    state_.highestId = *ids.rbegin();
    // The joiner may have asked for any instance with a null GUID; from here on the real one is
    // known, and LinkHello needs it.
    state_.instance = instance;
    state_.sessionFlags = flags;
    state_.maxPlayers = maxPlayers;
    state_.sessionName = std::move(sessionName);
    record.player = hostId;
    record.name = std::move(hostName);
    record.listenPort = join_.hostPort;
    // On the host's link JoinPending means welcomed but not yet confirmed; on a member's link it
    // means that the member has accepted.
    record.state = LinkState::JoinPending;
    LOG_LINE(kLogStep, u"PeerSession: 参加受理 ID[" + FromUtf8(std::to_string(yourId)) + u"] メンバー[" +
                           FromUtf8(std::to_string(count)) + u"]");
    // LinkHello (joiner → member): magic u32, version u16, application GUID, instance GUID, the
    // joiner's id u32, token[16], the joiner's listen port u16.
    const auto linkHello = SessionFrame::Writer::Handshake(Kind::LinkHello)
                               .GuidValue(state_.application)
                               .GuidValue(state_.instance)
                               .U32(state_.localId)
                               .Bytes(token.data(), token.size())
                               .U16(links_.ListenPort())
                               .Finish();
    for (Listed& member : listed) {
        LinkRecord& memberRecord = links_.Connect(
            LinkState::ToMember, asio::ip::tcp::endpoint(member.address, member.port), linkHello);
        // OnLinkAccept compares the id that the member states with this one, so a different peer
        // answering at that address is rejected.
        memberRecord.player = member.id;
        memberRecord.name = std::move(member.name);
        memberRecord.listenPort = member.port;
        memberRecord.deadline = join_.deadline;
        join_.unansweredLinkIds.insert(memberRecord.Id());
    }
    // With no members besides the host no LinkAccept will come to trigger JoinDone, so it is said
    // at once.
    if (join_.unansweredLinkIds.empty()) {
        SayJoinDone();
    }
}

// Refuse (host or member → joiner): the reason u32 (a result code). The host may refuse until it
// has confirmed the join, also after its Welcome: it gives up a joiner that stayed silent, and
// refuses one whose JoinDone came after its round started.
void SessionJoiner::OnRefuse(LinkRecord& record, SessionFrame::Reader& reader) {
    const bool fromHost = record.Id() == join_.hostLinkId &&
                          (record.state == LinkState::ToHost || record.state == LinkState::JoinPending);
    if ((!fromHost && record.state != LinkState::ToMember) || state_.role != SessionState::Role::Joining) {
        links_.Reject(record, "unexpected Refuse");
        return;
    }
    // A payload that is too short reads as 0, which is none of the codes passed on below, so it
    // counts as a plain refusal.
    HRESULT reason = static_cast<HRESULT>(reader.U32());
    // Only reasons a host gives are passed on; anything else (and any member's) counts as a
    // refusal.
    if (!fromHost || (reason != DPNERR_SESSIONFULL && reason != DPNERR_NOTHOST &&
                      reason != DPNERR_INVALIDINSTANCE && reason != DPNERR_TIMEDOUT)) {
        reason = DPNERR_HOSTREJECTEDCONNECTION;
    }
    Fail(reason, fromHost ? "refused by the host" : "refused by a member");
}

// LinkAccept (member → joiner, and host → joiner after its JoinDone): the peer's id u32.
void SessionJoiner::OnLinkAccept(LinkRecord& record, SessionFrame::Reader& reader) {
    const DPNID id = reader.U32();
    const bool fromHost = record.Id() == join_.hostLinkId;
    // The host's LinkAccept counts only after our JoinDone; a member's counts once, while its link
    // is still ToMember.
    const bool expected = fromHost ? record.state == LinkState::JoinPending && join_.doneSaid
                                   : record.state == LinkState::ToMember;
    if (!expected || state_.role != SessionState::Role::Joining || !reader.Done() || id != record.player) {
        links_.Reject(record, "unexpected LinkAccept");
        return;
    }
    if (fromHost) {
        Complete();
        return;
    }
    record.state = LinkState::JoinPending;
    join_.unansweredLinkIds.erase(record.Id());
    if (join_.unansweredLinkIds.empty()) {
        SayJoinDone();
    }
}

// Keeps data that arrives before the join completes, in order of arrival and with its sender,
// until Complete delivers it. The limit covers all senders together: exactly 16 MiB is still held,
// one byte more fails the whole join.
void SessionJoiner::Hold(LinkRecord& record, const std::uint8_t* payload, std::size_t size) {
    join_.heldBytes += size;
    if (join_.heldBytes > kMaxHeldBytes) {
        Fail(DPNERR_CONNECTIONLOST, "too much data before the join completed");
        return;
    }
    join_.held.emplace_back(record.player, std::vector<std::uint8_t>(payload, payload + size));
}

// JoinDone (joiner → host): no fields.
void SessionJoiner::SayJoinDone() {
    // Looked up by id because the host's link may have gone while the members were answering.
    LinkRecord* hostRecord = links_.Find(join_.hostLinkId);
    if (hostRecord == nullptr) {
        Fail(DPNERR_CONNECTIONLOST, "host link lost");
        return;
    }
    hostRecord->link->Send(SessionFrame::Writer(Kind::JoinDone).Finish());
    join_.doneSaid = true;
}

// Runs on the host's LinkAccept. JoinDone was said only after every member had answered, so the
// host's and the members' links are all JoinPending and enter the mesh together.
void SessionJoiner::Complete() {
    state_.role = SessionState::Role::Member;
    for (auto& [id, record] : links_.All()) {
        if (record.state == LinkState::JoinPending) {
            mesh_.Add(record);
        }
    }
    SessionMessenger& messenger = context_.messenger;
    messenger.Roster().SetIds(state_.localId, state_.hostId);
    completed_ = join_.handle;
    LOG_LINE(kLogStep, u"PeerSession: 参加完了 ID[" + FromUtf8(std::to_string(state_.localId)) + u"]");
    // The order matters to the owner: its own player, then the others, then the completed connect,
    // and only then the held data, so that a sender has been announced before its data comes.
    messenger.LocalPlayerCreated(state_.localId, state_.localName);
    for (const auto& [id, member] : mesh_.All()) {
        messenger.PlayerCreated(id, member.name);
    }
    messenger.ConnectCompleted(join_.handle, DPN_OK);
    for (auto& [sender, bytes] : join_.held) {
        messenger.Received(sender, std::move(bytes));
    }
    join_ = Join();
}

// The single way out of a join that does not succeed. The role check makes a call after the join
// has ended do nothing. It resets join_, so callers return right after it and use nothing from it.
void SessionJoiner::Fail(HRESULT result, const std::string& reason) {
    if (state_.role != SessionState::Role::Joining) {
        return;
    }
    LOG_LINE(kLogFailure, u"PeerSession: 参加失敗[" + FromUtf8(reason) + u"]");
    links_.CloseAll(reason);
    if (join_.resolver) {
        join_.resolver->Cancel();
    }
    mesh_.Clear();
    state_.localId = 0;
    state_.hostId = 0;
    state_.role = SessionState::Role::Idle;
    // Saved first, because the reset clears it. The owner is told last, when the role is Idle
    // again and the old join's state is gone.
    const DPNHANDLE handle = join_.handle;
    join_ = Join();
    context_.messenger.ConnectCompleted(handle, result);
}

// A running join is failed with DPNERR_USERCANCEL, so the owner also gets its ConnectCompleted. If
// 7 is the handle of the last join that completed, the answer is DPNERR_CANNOTCANCEL; a handle
// that matches neither is invalid, and 0 never matches a completed join.
HRESULT SessionJoiner::Cancel(DPNHANDLE handle) {
    if (state_.role == SessionState::Role::Joining && join_.handle == handle) {
        Fail(DPNERR_USERCANCEL, "cancelled");
        return DPN_OK;
    }
    if (handle != 0 && handle == completed_) {
        return DPNERR_CANNOTCANCEL;
    }
    return DPNERR_INVALIDHANDLE;
}

// Also covers the time of the name lookup, when there is no link yet whose own deadline could
// pass.
void SessionJoiner::CheckDeadline() {
    if (state_.role == SessionState::Role::Joining && join_.deadline.Passed(context_.clock.Now())) {
        Fail(DPNERR_TIMEDOUT, "join timed out");
    }
}

// The state the link had when it closed tells how far the join was: the host had not welcomed us,
// a member had not accepted us, or a peer that had already answered was lost. Losing any one of
// these links ends the join; links in other states don't concern it.
void SessionJoiner::OnLinkClosed(const LinkRecord& closed, const std::string& reason) {
    switch (closed.state) {
    case LinkState::ToHost:
        Fail(DPNERR_NOCONNECTION, reason);
        break;
    case LinkState::ToMember:
        Fail(DPNERR_PLAYERNOTREACHABLE, reason);
        break;
    case LinkState::JoinPending:
        Fail(DPNERR_CONNECTIONLOST, reason);
        break;
    default:
        break;
    }
}

} // namespace platform::session
