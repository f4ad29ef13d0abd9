// BattleTexts: every text the network battle shows a player, in one place.
#pragma once

#include <string>

#include "host/NetLink.h"
#include "net/BattleSession.h"

// Written in the original Japanese, as every text of the game is, so that the language catalogs
// can take them up by the same key.
class BattleTexts {
  public:
    // Why a battle could not go on; empty for a session that was left by this side.
    static std::string Ended(const BattleSession& session);
    // Why hosting or joining could not even begin.
    static std::string NotMade(NetLink::Reason why, uint16_t port);
    // The caption of those messages.
    static std::string Caption();
};
