// Gamepads as the players' keys: held buttons and stick directions become key events.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "host/Host.h"

class HostEvents;

// The first pad plays for player 0 and the second for player 1; a pad keeps its player until it
// is unplugged, and a pad plugged in later takes the first free player. A command goes down when
// its first source (a button or a stick direction) is held and up when its last one is let go,
// as the key code it was sent with, so a key map changed in between cannot leave a key held.
// Unplugging a pad lets go of everything it held.
class PadInput {
  public:
    static constexpr int kPlayers = 2;
    // Sources 0 .. kStickSource - 1 are buttons; the stick's four directions follow.
    static constexpr int kStickSource = 28;
    // The stick counts as held past half its travel, and as let go inside a quarter of it.
    static constexpr int kStickPress = 16384;
    static constexpr int kStickRelease = 8192;

    explicit PadInput(const Host::PadKeys& keys) : keys_(keys) {}

    void Added(int32_t pad);
    void Removed(int32_t pad, HostEvents* events);
    void Button(int32_t pad, int button, Host::PadCommand command, bool down, HostEvents* events);
    // Axis 0 is the stick's left-right travel, axis 1 its up-down travel (down positive).
    void Stick(int32_t pad, int axis, int value, HostEvents* events);

    // The player a pad plays for, or -1 for a pad beyond the second.
    int Player(int32_t pad) const;

  private:
    struct Pad {
        int player = -1;
        // Per command, one bit per source holding it, and the key code sent at its press.
        std::array<uint32_t, Host::kPadCommands> holders{};
        std::array<int16_t, Host::kPadCommands> sent{};
    };

    void Hold(int32_t pad, int source, Host::PadCommand command, bool held, HostEvents* events);

    const Host::PadKeys& keys_;
    std::map<int32_t, Pad> pads_;
};
