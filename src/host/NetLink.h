// NetLink: one connection to the other player's game, carrying messages of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// Messages arrive whole, exactly once and in the order they were sent. Nothing blocks: Receive
// moves the link on (handshakes, resends, arrivals) and hands out what has arrived. What a peer
// can make the link hold is bounded: a message longer than MAX_MESSAGE never arrives, and a peer
// that sends more than MAX_WAITING messages between two reads has the link closed as a flood.
class NetLink {
  public:
    enum class Status { Connecting, Connected, Closed };
    // Why a link closed, or could not be made.
    // Lost: a connected peer stopped answering without a goodbye.
    enum class Reason { None, Closed, PeerLeft, Lost, NoAnswer, Flooded, NoNetwork, PortTaken, UnknownHost };
    struct Traffic {
        int64_t bytesSent = 0;
        int64_t bytesReceived = 0;
    };
    // Whether a first message is a greeting: a hosting link keeps the first peer that sends one.
    using Greeting = std::function<bool(std::span<const uint8_t>)>;
    static constexpr size_t MAX_MESSAGE = 1024;
    static constexpr size_t MAX_WAITING = 512;

    virtual ~NetLink() = default;

    // Queues one message for the peer; ignored unless connected, and when longer than MAX_MESSAGE.
    virtual void Send(std::span<const uint8_t> message) = 0;
    // The next message that has arrived, if any.
    virtual std::optional<std::vector<uint8_t>> Receive() = 0;
    virtual Status State() = 0;
    virtual Reason Why() const = 0;
    // Says goodbye to the peer and stops; the link stays closed.
    virtual void Close() = 0;
    // Bytes on the wire so far, each way, as far as the link can tell.
    virtual Traffic Counts() const = 0;
    // The port this side is bound to; 0 where there is none.
    virtual uint16_t Port() const = 0;
    // True when the link itself closes with Lost once the peer stops answering, so that its user
    // need not time the silence between messages.
    virtual bool NoticesSilence() const { return false; }
    // The time, on the clock of now, by which the link must be moved on again (Receive or State)
    // for its own resends and keep-alives. A link that cannot wake its user when a message arrives
    // asks to be looked at every LOOK_MS.
    static constexpr int32_t LOOK_MS = 10;
    virtual int32_t NextDue(int32_t now) { return now + LOOK_MS; }
};
