// BattleBeacon: finding battles on the local network, by a query that hosting games answer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/SocketWatch.h"

// A hosting game keeps an answering beacon on the query port; a joining game sends one query to
// an address (the broadcast address of the local network, or any other that a setting names) and
// lists who answered with the port of their battle. Datagrams are a fixed word and a port; any
// other is ignored, and the list is bounded. Given a wake, a beacon calls it (from another thread)
// when a datagram arrives, so that the game may sleep meanwhile.
class BattleBeacon {
  public:
    struct Battle {
        std::string address;
        uint16_t port = 0;
        bool operator==(const Battle&) const = default;
    };
    static constexpr size_t MAX_BATTLES = 8;

    // Answers queries on queryPort (0: any free one) with gamePort; null when the port cannot be had.
    static std::unique_ptr<BattleBeacon> Answer(uint16_t queryPort, uint16_t gamePort,
                                                std::function<void()> wake = {});
    // Sends one query to address:queryPort; null when the address is not an IPv4 address.
    static std::unique_ptr<BattleBeacon> Ask(const std::string& address, uint16_t queryPort,
                                             std::function<void()> wake = {});
    ~BattleBeacon();
    BattleBeacon(const BattleBeacon&) = delete;
    BattleBeacon& operator=(const BattleBeacon&) = delete;

    // Handles what has arrived, without blocking.
    void Service();
    // The port this beacon is bound to.
    uint16_t Port() const;
    // The battles that answered a query, in the order they answered.
    const std::vector<Battle>& Battles() const { return battles_; }

    // This computer's IPv4 addresses, loopback last, for a host to tell its guest.
    static std::vector<std::string> LocalAddresses();

  private:
    BattleBeacon(int socket, uint16_t gamePort, std::function<void()> wake);
    // One datagram handled; false when none was waiting.
    bool Handle();

    int socket_;
    // The battle this beacon tells of; 0 for an asking beacon.
    uint16_t gamePort_;
    std::vector<Battle> battles_;
    std::unique_ptr<SocketWatch> watch_;
};
