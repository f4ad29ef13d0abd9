// MemoryWire: both ends of an in-process link and what travels between them.
#include "host/MemoryWire.h"

#include <algorithm>
#include <optional>

namespace {

// Resends follow the round trip, as a reliable datagram protocol's do, but never faster than this.
constexpr int32_t kMinResendMs = 30;

// One side's view of the wire: it forwards sends and reads under its side number and keeps its own
// close reason, which State fills in once the other side's goodbye has arrived.
class MemoryLink : public NetLink {
  public:
    MemoryLink(MemoryWire& wire, int side) : wire_(wire), side_(side) {}
    // Destroying an end says goodbye, so the peer sees PeerLeft after the delay.
    ~MemoryLink() override { Close(); }

    void Send(std::span<const uint8_t> message) override {
        // Messages sent while connecting or closed, or longer than MAX_MESSAGE, are dropped
        // without notice.
        if (State() == Status::Connected && message.size() <= MAX_MESSAGE) wire_.Send(side_, message);
    }
    std::optional<std::vector<uint8_t>> Receive() override {
        // After this side closes, nothing more is handed out, even if messages are still queued
        // for it.
        if (reason_ == Reason::Closed) return std::nullopt;
        std::vector<uint8_t> message;
        if (!wire_.Arrived(side_, message)) return std::nullopt;
        return message;
    }
    Status State() override {
        // Once the peer's goodbye time has passed, this end closes with PeerLeft; an earlier Close
        // of its own keeps Closed as the reason.
        if (reason_ == Reason::None && wire_.ClosedBy(1 - side_)) reason_ = Reason::PeerLeft;
        if (reason_ != Reason::None) return Status::Closed;
        return wire_.BothEndsOut() ? Status::Connected : Status::Connecting;
    }
    Reason Why() const override { return reason_; }
    void Close() override {
        // A link that is already closed, for any reason, sends no second goodbye.
        if (reason_ != Reason::None) return;
        reason_ = Reason::Closed;
        wire_.Close(side_);
    }
    Traffic Counts() const override { return wire_.Counts(side_); }
    uint16_t Port() const override { return 0; }

  private:
    MemoryWire& wire_;
    int side_;
    Reason reason_ = Reason::None;
};

} // namespace

MemoryWire::MemoryWire(Clock clock, Conditions conditions, uint32_t seed)
    : clock_(std::move(clock)), conditions_(conditions), random_(seed) {}

std::unique_ptr<NetLink> MemoryWire::End(int side) {
    handedOut_[static_cast<size_t>(side)] = true;
    return std::make_unique<MemoryLink>(*this, side);
}

int32_t MemoryWire::ArrivalTime(int to) {
    // The resend interval is the round trip, twice the delay, but at least kMinResendMs: a delay
    // of 20 gives 40, a delay of 5 gives 30.
    const int32_t resend = std::max(kMinResendMs, 2 * conditions_.delayMs);
    std::bernoulli_distribution lost(std::clamp(conditions_.loss, 0.0, 0.99));
    // Each lost try adds one resend interval: with a delay of 20 and two losses, a message sent at
    // 100 arrives at 120 + 40 + 40 = 200.
    int32_t at = clock_() + conditions_.delayMs;
    while (lost(random_))
        at += resend;
    // A reliable link holds back what overtook a lost message until that one is through.
    at = std::max(at, lastArrival_[to]);
    // Kept per receiving side, so each queue stays in arrival order and Arrived need only look at
    // its front.
    lastArrival_[to] = at;
    return at;
}

void MemoryWire::Send(int from, std::span<const uint8_t> message) {
    // After a cut, sends are neither queued nor counted.
    if (cut_) return;
    const int to = 1 - from;
    inFlight_[to].push_back({ArrivalTime(to), {message.begin(), message.end()}});
    traffic_[from].bytesSent += static_cast<int64_t>(message.size());
}

bool MemoryWire::Arrived(int to, std::vector<uint8_t>& message) {
    auto& queue = inFlight_[to];
    // A cut empties whatever is in flight to this side on its next read.
    if (cut_) queue.clear();
    if (queue.empty() || queue.front().arrivesAt - clock_() > 0) return false;
    message = std::move(queue.front().bytes);
    queue.pop_front();
    traffic_[to].bytesReceived += static_cast<int64_t>(message.size());
    return true;
}

void MemoryWire::Close(int from) {
    // The goodbye is timed only once, and not at all after a cut, so the peer of a cut wire never
    // learns of the close.
    if (!cut_ && !closedAt_[from]) closedAt_[from] = clock_() + conditions_.delayMs;
}

bool MemoryWire::ClosedBy(int side) const {
    return closedAt_[side] && *closedAt_[side] - clock_() <= 0;
}
