// BattlePair: two copies of the real game on this machine, in one battle across the network.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/ScreenStates.h"
// Xlib's macros clash with ordinary names, so they come last.
#include "Showing.h"
#include "SmokeProcess.h"

// A hosting and a joining copy, each in a program folder of its own whose settings aim the query
// for battles at loopback, their windows side by side on the screen so that each can be read.
// Keys reach one window at a time: typing means taking the focus, and two typists at once would
// type into each other's window.
class BattlePair {
  public:
    enum Side { HOST, GUEST };
    // A well on the battle screen: the player's own on the left, the other side's on the right.
    enum Well { OURS, THEIRS };
    using Picture = std::vector<unsigned long>;

    BattlePair();

    // Starts both copies, the host with these arguments (the port is added where the last one is
    // "--host"), and places their windows side by side. False when a copy showed no window.
    bool Start(const std::vector<std::string>& hostArguments);
    // The port the host listens on: a free one on loopback.
    uint16_t Port() const { return port_; }
    // The port the host answers queries for battles on: a free one too.
    uint16_t QueryPort() const { return queryPort_; }
    SmokeProcess& Game(Side side) { return side == HOST ? host_ : guest_; }
    Window WindowOf(Side side) const { return side == HOST ? hostWindow_ : guestWindow_; }

    // Types the keys (xdotool names) into one side's window.
    bool Keys(Side side, const std::string& keys);
    // One side's window comes to show the screen, or both windows do (see Showing.h).
    ::testing::AssertionResult Showing(Side side, int32_t screen);
    ::testing::AssertionResult BothShowing(int32_t screen);
    // From the demo of the hosting copy: its 2P-Battle setup and the key that hosts there (on the
    // port of its settings, Port()), until it shows that it is hosting.
    ::testing::AssertionResult Host();
    // From the demo of the joining copy: its 2P-Battle setup, the join screen, the address
    // 127.0.0.1 with this port typed and Enter.
    ::testing::AssertionResult Join(uint16_t port);
    // Enter on both sides' network battle setup screen, once both show it.
    ::testing::AssertionResult Confirm();

    // One well, or the NEXT box and panel beside it, as one side's window shows it now.
    Picture WellOf(Side side, Well well);
    Picture PanelsOf(Side side, Well well);
    // The line count on the panel of one well.
    Picture LinesOf(Side side, Well well);
    // Screenshots of both windows as screen_<name>_host.png and screen_<name>_guest.png; false
    // when one could not be taken.
    bool Shots(const std::string& name);
    // What both copies wrote to their standard error.
    std::string ErrorOutput() const;

  private:
    ::testing::AssertionResult ToBattleSetup(Side side);
    ::testing::AssertionResult Type(Side side, const std::string& keys);

    SmokeProcess host_;
    SmokeProcess guest_;
    uint16_t port_;
    uint16_t queryPort_;
    Window hostWindow_ = 0;
    Window guestWindow_ = 0;
};
