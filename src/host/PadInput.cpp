// Pad buttons and stick directions counted per command and sent as the key map's key codes.
#include "host/PadInput.h"

#include <cstdlib>

#include "host/HostEvents.h"

void PadInput::Added(int32_t pad) {
    if (pads_.contains(pad)) return;
    bool taken[kPlayers] = {};
    for (const auto& [id, p] : pads_)
        if (p.player >= 0) taken[p.player] = true;
    Pad& added = pads_[pad];
    for (int player = 0; player < kPlayers && added.player < 0; ++player)
        if (!taken[player]) added.player = player;
}

void PadInput::Removed(int32_t pad, HostEvents* events) {
    auto found = pads_.find(pad);
    if (found == pads_.end()) return;
    // Forgotten first: a key handler may run nested event loops that ask about this pad.
    const Pad gone = found->second;
    pads_.erase(found);
    if (!events) return;
    for (int c = 0; c < Host::kPadCommands; ++c)
        if (gone.holders[static_cast<size_t>(c)] && gone.sent[static_cast<size_t>(c)])
            events->KeyUp(gone.sent[static_cast<size_t>(c)], 0);
}

void PadInput::Button(int32_t pad, int button, Host::PadCommand command, bool down, HostEvents* events) {
    if (button >= 0 && button < kStickSource) Hold(pad, button, command, down, events);
}

void PadInput::Stick(int32_t pad, int axis, int value, HostEvents* events) {
    using C = Host::PadCommand;
    const C negative = axis == 0 ? C::Left : C::Up;
    const C positive = axis == 0 ? C::Right : C::Down;
    const int source = kStickSource + 2 * axis;
    // Looked up afresh each time: a key handler may see the pad unplugged. A stick flung from
    // one side to the other lets go of the old direction before the new one goes down.
    const auto update = [&](int s, C command, int travel, bool press) {
        const auto found = pads_.find(pad);
        if (found == pads_.end()) return;
        const bool held = found->second.holders[static_cast<size_t>(command)] >> s & 1U;
        if (press && !held && travel >= kStickPress) Hold(pad, s, command, true, events);
        if (!press && held && travel < kStickRelease) Hold(pad, s, command, false, events);
    };
    for (bool press : {false, true}) {
        update(source, negative, -value, press);
        update(source + 1, positive, value, press);
    }
}

int PadInput::Player(int32_t pad) const {
    const auto found = pads_.find(pad);
    return found == pads_.end() ? -1 : found->second.player;
}

void PadInput::Hold(int32_t pad, int source, Host::PadCommand command, bool held, HostEvents* events) {
    const auto found = pads_.find(pad);
    if (found == pads_.end() || found->second.player < 0) return;
    Pad& p = found->second;
    const auto c = static_cast<size_t>(command);
    const uint32_t before = p.holders[c];
    const uint32_t bit = 1U << source;
    p.holders[c] = held ? before | bit : before & ~bit;
    // Only the first source down and the last one up reach the game.
    if (held && before == 0) {
        p.sent[c] = keys_ ? keys_(p.player, command) : 0;
        if (events && p.sent[c]) events->KeyDown(p.sent[c], 0);
    } else if (!held && before != 0 && p.holders[c] == 0) {
        if (events && p.sent[c]) events->KeyUp(p.sent[c], 0);
    }
}
