// BattleCodec: battle messages to bytes, and the one decoder every received message goes through.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/BattleMessage.h"

// A message is one kind byte followed by its fields, big-endian, with no room to spare: a message
// of the wrong length, an unknown kind or a value out of its range is refused as a whole, and
// nothing is allocated beyond the fixed size of the message.
class BattleCodec {
  public:
    static constexpr uint16_t PROTOCOL = 1;

    // This game's hello: the protocol above and the game's version.
    static BattleMessage::Hello OurHello();

    static std::vector<uint8_t> Encode(const BattleMessage::Any& message);
    // The message, or nothing when the bytes are not one well-formed message.
    static std::optional<BattleMessage::Any> Decode(std::span<const uint8_t> bytes);
    // Whether a cell code may stand in a battle well: empty, a block, dark, or either marked.
    static bool CellMayExist(uint8_t cell);
};
