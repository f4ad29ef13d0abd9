// EnetLink: one peer on an ENet host, its events turned into messages and a status.
#include "host/EnetLink.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Events handled per call, so that a flood cannot hold up a frame; datagrams ENet refuses count
// apart, with a bound of their own, so that a stream of them neither ends the link nor holds
// back what is behind them.
constexpr int kEventsPerService = 64;
constexpr int kRefusedPerService = 1024;
constexpr uint32_t kPingMs = 250;
constexpr uint32_t kTimeoutMinimumMs = 1000;
// Sent with a goodbye, so that the peer tells it from ENet's own timeout, which carries 0.
constexpr uint32_t kGoodbye = 1;

bool Started() {
    static const bool started = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return started;
}

ENetHost* MakeHost(const ENetAddress* address, size_t peers) {
    ENetHost* host = enet_host_create(address, peers, 1, 0, 0);
    if (host == nullptr) return nullptr;
    // ENet refuses longer packets and stops reassembling past this much, so a peer cannot make
    // this side hold more.
    host->maximumPacketSize = NetLink::MAX_MESSAGE;
    host->maximumWaitingData = NetLink::MAX_MESSAGE * NetLink::MAX_WAITING;
    return host;
}

void QuickNotice(ENetPeer* peer) {
    enet_peer_ping_interval(peer, kPingMs);
    enet_peer_timeout(peer, 0, kTimeoutMinimumMs, EnetLink::NOTICE_MS);
}

} // namespace

std::unique_ptr<EnetLink> EnetLink::Listen(const std::string& address, uint16_t port, Reason& why,
                                           Greeting greets, Wake wake) {
    if (!Started()) {
        why = Reason::NoNetwork;
        return nullptr;
    }
    ENetAddress at{};
    at.host = ENET_HOST_ANY;
    at.port = port;
    if (!address.empty() && enet_address_set_host_ip(&at, address.c_str()) != 0) {
        why = Reason::UnknownHost;
        return nullptr;
    }
    ENetHost* host = MakeHost(&at, CANDIDATES);
    if (host == nullptr) {
        why = Reason::PortTaken;
        return nullptr;
    }
    std::unique_ptr<EnetLink> link(new EnetLink(host, std::move(wake)));
    link->listening_ = true;
    link->greets_ = std::move(greets);
    link->busySince_.assign(CANDIDATES, 0);
    return link;
}

std::unique_ptr<EnetLink> EnetLink::Connect(const std::string& name, uint16_t port, Reason& why, Wake wake) {
    if (!Started()) {
        why = Reason::NoNetwork;
        return nullptr;
    }
    ENetAddress at{};
    at.port = port;
    if (enet_address_set_host(&at, name.c_str()) != 0) {
        why = Reason::UnknownHost;
        return nullptr;
    }
    ENetHost* host = MakeHost(nullptr, 1);
    if (host == nullptr) {
        why = Reason::NoNetwork;
        return nullptr;
    }
    std::unique_ptr<EnetLink> link(new EnetLink(host, std::move(wake)));
    link->peer_ = enet_host_connect(host, &at, 1, 0);
    if (link->peer_ == nullptr) {
        why = Reason::NoNetwork;
        return nullptr;
    }
    QuickNotice(link->peer_);
    enet_host_flush(host);
    return link;
}

EnetLink::EnetLink(ENetHost* host, Wake wake) : host_(host) {
    if (wake) watch_ = std::make_unique<SocketWatch>(host->socket, std::move(wake));
}

EnetLink::~EnetLink() {
    Close();
    // The watch stops before its socket closes.
    watch_.reset();
    enet_host_destroy(host_);
}

// ENet resends a reliable message once its round-trip timeout has run out since it was sent, and
// pings a peer when nothing has been heard for the ping interval and nothing is in flight; while
// hosting, every candidate counts, and one that has not greeted is due to be dropped.
int32_t EnetLink::NextDue(int32_t now) {
    if (!watch_) return NetLink::NextDue(now);
    uint32_t wait = kPingMs;
    if (reason_ == Reason::None) {
        const uint32_t enetNow = enet_time_get();
        auto until = [enetNow](uint32_t due) {
            return static_cast<int32_t>(due - enetNow) > 0 ? due - enetNow : 0;
        };
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer& peer = host_->peers[i];
            if (peer.state == ENET_PEER_STATE_DISCONNECTED) continue;
            ENetList& sent = peer.sentReliableCommands;
            if (enet_list_empty(&sent))
                wait = std::min(wait, until(peer.lastReceiveTime + peer.pingInterval));
            for (ENetListIterator at = enet_list_begin(&sent); at != enet_list_end(&sent);
                 at = enet_list_next(at)) {
                const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(at);
                wait = std::min(wait, until(command->sentTime + command->roundTripTimeout));
            }
            if (listening_ && &peer != peer_ && busySince_[i] != 0)
                wait = std::min(wait, until(busySince_[i] + GREET_MS + 1));
        }
    }
    return now + static_cast<int32_t>(wait) + 1;
}

uint16_t EnetLink::Port() const {
    return host_->address.port;
}

void EnetLink::Send(std::span<const uint8_t> message) {
    if (!connected_ || reason_ != Reason::None || message.size() > MAX_MESSAGE) return;
    ENetPacket* packet = enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet == nullptr) return;
    if (enet_peer_send(peer_, 0, packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(host_);
}

std::optional<std::vector<uint8_t>> EnetLink::Receive() {
    Service();
    if (arrived_.empty()) return std::nullopt;
    std::vector<uint8_t> message = std::move(arrived_.front());
    arrived_.pop_front();
    return message;
}

NetLink::Status EnetLink::State() {
    Service();
    if (reason_ != Reason::None) return Status::Closed;
    return connected_ ? Status::Connected : Status::Connecting;
}

void EnetLink::Close() {
    if (reason_ != Reason::None) return;
    if (peer_ != nullptr && connected_) {
        // Tells the peer at once rather than waiting for its timeout; no answer is awaited.
        enet_peer_disconnect_now(peer_, kGoodbye);
        enet_host_flush(host_);
    }
    Shut(Reason::Closed);
}

NetLink::Traffic EnetLink::Counts() const {
    return {static_cast<int64_t>(host_->totalSentData), static_cast<int64_t>(host_->totalReceivedData)};
}

void EnetLink::Shut(Reason reason) {
    reason_ = reason;
    arrived_.clear();
    if (peer_ != nullptr && reason != Reason::Closed) enet_peer_reset(peer_);
    peer_ = nullptr;
}

void EnetLink::Service() {
    ENetEvent event;
    int events = 0;
    for (int refused = 0;
         events < kEventsPerService && refused < kRefusedPerService && reason_ == Reason::None;) {
        const int result = enet_host_service(host_, &event, 0);
        if (result == 0) break;
        if (result < 0) {
            ++refused;
            ++refused_;
            continue;
        }
        ++events;
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (!listening_) {
                connected_ = true;
            } else if (peer_ != nullptr) {
                // One player at a time: nobody else is let in while this one is.
                enet_peer_disconnect_now(event.peer, 0);
                break;
            }
            QuickNotice(event.peer);
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            std::vector<uint8_t> message(event.packet->data, event.packet->data + event.packet->dataLength);
            enet_packet_destroy(event.packet);
            Arrived(event.peer, std::move(message));
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
            // A candidate that left is no concern; the peer's goodbye is, and what arrived before it
            // stays readable.
            if (event.peer != peer_) break;
            reason_ = !connected_              ? Reason::NoAnswer
                      : event.data == kGoodbye ? Reason::PeerLeft
                                               : Reason::Lost;
            peer_ = nullptr;
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    if (listening_ && reason_ == Reason::None) DropLatecomers();
    if (watch_) watch_->Rearm();
}

void EnetLink::Arrived(ENetPeer* from, std::vector<uint8_t> message) {
    if (listening_ && peer_ == nullptr) {
        if (greets_ && !greets_(message)) {
            enet_peer_disconnect_now(from, 0);
            return;
        }
        Choose(from);
    }
    if (from != peer_) return;
    if (arrived_.size() >= MAX_WAITING) {
        enet_peer_disconnect_now(peer_, 0);
        Shut(Reason::Flooded);
        return;
    }
    arrived_.push_back(std::move(message));
}

void EnetLink::Choose(ENetPeer* peer) {
    peer_ = peer;
    connected_ = true;
    DropLatecomers();
}

void EnetLink::DropLatecomers() {
    // ENet's clock starts at 0; a slot seen busy at that moment still counts as seen.
    const uint32_t now = std::max<uint32_t>(1, enet_time_get());
    for (size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer* other = &host_->peers[i];
        if (other == peer_ || other->state == ENET_PEER_STATE_DISCONNECTED) {
            busySince_[i] = 0;
            continue;
        }
        if (busySince_[i] == 0) busySince_[i] = now;
        if (peer_ != nullptr || now - busySince_[i] > GREET_MS) {
            enet_peer_disconnect_now(other, 0);
            busySince_[i] = 0;
        }
    }
}
