// BattleLobby: one connection for network battles, from hosting or joining until it is left.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/BattleBeacon.h"
#include "host/NetLink.h"
#include "net/BattleAddress.h"
#include "net/BattleSession.h"

// Owns the link (from the host seam, so that tests can put an in-memory wire in its place), the
// battle session on it and, while hosting, the beacon that answers queries from the local
// network. A joining player may first search: one query to the query address, whose answers are
// listed. Call Service on every pass of whatever screen is up.
class BattleLobby {
  public:
    // Hosts on port, answering queries on queryPort (0: answers none). False, with Problem set,
    // when the port cannot be had.
    bool Host(uint16_t port, uint16_t queryPort);
    bool Join(const BattleAddress& address);
    // Asks queryAddress:queryPort for battles; the answers gather in Found.
    void Search(const std::string& queryAddress, uint16_t queryPort);
    const std::vector<BattleBeacon::Battle>& Found() const;

    void Service(int32_t now);
    // The session, once hosting or joining has begun; null before and after.
    BattleSession* Session() { return session_.get(); }
    // The port hosted on.
    uint16_t Port() const { return port_; }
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
    uint16_t port_ = 0;
    std::string problem_;
};
