// BattleMessage: what two games say to each other during a network battle, one struct per kind.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

// Values are kept in the ranges the battle allows; BattleCodec refuses anything outside them.
namespace BattleMessage {

// The battle well's size: only such a well can be shown.
constexpr int32_t WELL_WIDTH = 10;
constexpr int32_t WELL_HEIGHT = 20;
constexpr size_t MAX_VERSION_TEXT = 32;
constexpr int32_t MAX_LINES = 999999;

// The first message each side sends; its layout never changes, so that any two versions of the
// game can tell each other apart.
struct Hello {
    uint16_t protocol = 0;
    // The game's version, printable ASCII.
    std::string game;
    bool operator==(const Hello&) const = default;
};

// A player's choices on the setup screen, sent whenever they change. The line goal and the music
// count only from the host.
struct Setup {
    uint8_t level = 0;  // 0..9
    uint8_t hazard = 0; // 0..5
    uint8_t goal = 0;   // 0..3
    uint8_t music = 0;  // 0..8
    bool ready = false;
    bool operator==(const Setup&) const = default;
};

// From the host once both are ready: the battle begins.
struct Start {
    bool operator==(const Start&) const = default;
};

// The sender's well as it stands, the falling piece in it, rows from the floor up.
struct Well {
    std::array<uint8_t, WELL_WIDTH * WELL_HEIGHT> cells{};
    bool operator==(const Well&) const = default;
};

// The sender's falling piece (type 0..6, turn 0..3, its shape box's top-left grid cell) and the
// next one, which its NEXT box shows.
struct Piece {
    uint8_t type = 0;
    uint8_t turn = 0;
    int8_t x = 0;
    int8_t y = 0;
    uint8_t next = 0;
    bool operator==(const Piece&) const = default;
};

// What the sender's panel shows.
struct Panel {
    uint8_t level = 0;
    uint8_t hazard = 0;
    int32_t lines = 0;
    bool operator==(const Panel&) const = default;
};

// Rising rows owed to the receiver; serials count from 1 without gaps, so that each is taken once.
struct Rows {
    uint32_t serial = 0;
    uint8_t count = 0; // 1, 2 or 4
    bool operator==(const Rows&) const = default;
};

// The sender's battle has ended: by its own top-out, by its reaching the goal, or because the
// receiver's end arrived first and the sender stopped.
struct End {
    enum class Kind : uint8_t { TopOut = 0, Goal = 1, Stopped = 2 };
    Kind kind = Kind::TopOut;
    bool operator==(const End&) const = default;
};

// The sender pressed Enter on the result: back to the setup screens.
struct Rematch {
    bool operator==(const Rematch&) const = default;
};

// Sent when nothing else was for a while, so that silence means the peer is gone.
struct Alive {
    bool operator==(const Alive&) const = default;
};

using Any = std::variant<Hello, Setup, Start, Well, Piece, Panel, Rows, End, Rematch, Alive>;

} // namespace BattleMessage
