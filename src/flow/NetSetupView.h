// NetSetupView: what the network battle's setup screen shows, as its painter reads it.
#pragma once

#include <array>
#include <cstdint>

#include "net/BattleMessage.h"

// The line goal shown is the one in force: the host's on both sides. Compared whole, so that the
// screen is drawn again only when something on it changed.
struct NetSetupView {
    enum class Stage {
        // The other side is still greeting, or still on its last battle's result.
        Waiting,
        Choosing,
    };
    bool host = false;
    // This side's section: 0 level, 1 hazard, 2 line goal (the host's only), 3 music.
    int32_t cursor = 0;
    BattleMessage::Setup ours;
    BattleMessage::Setup theirs;
    Stage stage = Stage::Waiting;
    // The wins of this connection: this side's, then the other side's.
    std::array<int32_t, 2> wins{};
    bool operator==(const NetSetupView&) const = default;
};
