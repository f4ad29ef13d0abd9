// BattleLobby: one connection for network battles, from hosting or joining until it is left.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/BattleBeacon.h"
#include "host/NetLink.h"
#include "host/PortMapper.h"
#include "net/BattleAddress.h"
#include "net/BattleSession.h"

// Owns the link (from the host seam, so that tests can put an in-memory wire in its place), the
// battle session on it and, while hosting, the beacon that answers queries from the local
// network. A joining player may first search: one query to the query address, whose answers are
// listed. Call Service on every pass of whatever screen is up.
class BattleLobby {
  public:
    // Hosts on port, answering queries on queryPort (0: answers none) and, with mapPort, asking
    // the home router to forward the port while the connection lasts. False, with Problem set,
    // when the port cannot be had.
    bool Host(uint16_t port, uint16_t queryPort, bool mapPort);
    bool Join(const BattleAddress& address);
    // Asks queryAddress:queryPort for battles; the answers gather in Found.
    void Search(const std::string& queryAddress, uint16_t queryPort);
    const std::vector<BattleBeacon::Battle>& Found() const;

    void Service(int32_t now);
    // When Service must run again at the latest; what arrives meanwhile wakes the host's wait.
    // A host that cannot wake has it run every few milliseconds.
    int32_t NextDue(int32_t now);
    // The session, once hosting or joining has begun; null before and after.
    BattleSession* Session() { return session_.get(); }
    // The port hosted on.
    uint16_t Port() const { return port_; }
    // What the router said of the port; nothing when it was not asked.
    std::optional<PortMapper::Outcome> Mapping() const;
    // What went wrong, for the player; empty while nothing has.
    const std::string& Problem() const { return problem_; }
    // Leaves the battle and forgets the connection.
    void Leave();

  private:
    void Begin(std::unique_ptr<NetLink> link, BattleSession::Role role, NetLink::Reason why, uint16_t port);

    std::unique_ptr<NetLink> link_;
    std::unique_ptr<BattleSession> session_;
    std::unique_ptr<BattleBeacon> beacon_;
    std::unique_ptr<BattleBeacon> search_;
    std::unique_ptr<PortMapper> mapper_;
    uint16_t port_ = 0;
    std::string problem_;
};
