// EnetLink: a link to the other player's game over the network, on ENet.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "host/NetLink.h"
#include "host/SocketWatch.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

// One reliable, ordered channel to one peer. The hosting side listens for a single player and
// turns away any other; the joining side connects to one address. A peer that stops answering is
// taken for gone about a second after NOTICE_MS, which leaves room for a short stall before the
// three seconds a player waits at most; so is an address that does not answer a connection.
// Given a wake (safe from any thread), the link calls it when a datagram arrives, so that its user
// may sleep until then or NextDue.
class EnetLink : public NetLink {
  public:
    static constexpr int32_t NOTICE_MS = 1500;
    using Wake = std::function<void()>;

    // Listens on the address (empty: every address of this computer) and port (0: any free one).
    // Null, with the reason, when that cannot be had.
    static std::unique_ptr<EnetLink> Listen(const std::string& address, uint16_t port, Reason& why,
                                            Wake wake = {});
    // Starts connecting to a host name or address; null, with the reason, when the name is unknown.
    static std::unique_ptr<EnetLink> Connect(const std::string& host, uint16_t port, Reason& why,
                                             Wake wake = {});
    ~EnetLink() override;
    EnetLink(const EnetLink&) = delete;
    EnetLink& operator=(const EnetLink&) = delete;

    void Send(std::span<const uint8_t> message) override;
    bool NoticesSilence() const override { return true; }
    std::optional<std::vector<uint8_t>> Receive() override;
    Status State() override;
    Reason Why() const override { return reason_; }
    void Close() override;
    Traffic Counts() const override;
    uint16_t Port() const override;
    int32_t NextDue(int32_t now) override;

  private:
    EnetLink(ENetHost* host, Wake wake);
    // Handles what the network brought, a bounded number of events at a time.
    void Service();
    void Shut(Reason reason);

    ENetHost* host_;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    Reason reason_ = Reason::None;
    std::deque<std::vector<uint8_t>> arrived_;
    std::unique_ptr<SocketWatch> watch_;
};
