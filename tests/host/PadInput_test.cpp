// Pads as players' keys: players by order, counted sources, the stick's travel, unplugging.
#include "host/PadInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KeyRecorder.h"

namespace {

using C = Host::PadCommand;

class PadInputTest : public ::testing::Test {
  protected:
    // Player 0's commands send 10 + command, player 1's 20 + command (a code 0 sends nothing).
    Host::PadKeys keys = [this](int player, C c) {
        return static_cast<int16_t>(c == C::Cancel ? 0 : 10 * (player + 1) + static_cast<int>(c) + offset);
    };
    int offset = 0;
    PadInput pads{keys};
    KeyRecorder r;
};

TEST_F(PadInputTest, FirstPadIsPlayerOneSecondPlayerTwoAFreedPlaceIsTakenAgain) {
    pads.Added(7);
    pads.Added(3);
    pads.Added(9);
    EXPECT_EQ(pads.Player(7), 0);
    EXPECT_EQ(pads.Player(3), 1);
    EXPECT_EQ(pads.Player(9), -1);
    pads.Button(7, 0, C::TurnLeft, true, &r);
    pads.Button(3, 0, C::TurnLeft, true, &r);
    pads.Button(9, 0, C::TurnLeft, true, &r);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"+14", "+24"}));
    pads.Removed(7, &r);
    pads.Removed(9, &r);
    pads.Added(11);
    EXPECT_EQ(pads.Player(11), 0);
    EXPECT_EQ(pads.Player(3), 1);
}

// The d-pad and the stick both hold "left": the key goes down once and up with the last of them.
TEST_F(PadInputTest, ACommandHeldByTwoSourcesIsOneKey) {
    pads.Added(1);
    pads.Button(1, 13, C::Left, true, &r);
    pads.Stick(1, 0, -30000, &r);
    pads.Button(1, 13, C::Left, false, &r);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"+10"}));
    pads.Stick(1, 0, 0, &r);
    pads.Button(1, 2, C::Drop, true, &r);
    pads.Button(1, 3, C::Drop, true, &r);
    pads.Button(1, 2, C::Drop, false, &r);
    pads.Button(1, 3, C::Drop, false, &r);
    pads.Button(1, 4, C::Cancel, true, &r); // no key for it: nothing is sent
    pads.Button(1, 4, C::Cancel, false, &r);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"+10", "-10", "+16", "-16"}));
}

// Past half the travel the direction is held; it stays held until the stick is back inside a
// quarter, so a stick resting near the threshold does not chatter.
TEST_F(PadInputTest, StickDirectionsWithTwoThresholds) {
    pads.Added(1);
    const struct {
        int axis;
        int value;
    } moves[] = {{0, -16000}, {0, -16384}, {0, -9000}, {0, -20000}, {0, -8000},
                 {0, 32767},  {0, 0},      {1, 17000}, {1, -32768}, {1, 100}};
    for (const auto& m : moves)
        pads.Stick(1, m.axis, m.value, &r);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"+10", "-10", "+11", "-11", "+13", "-13", "+12", "-12"}));
}

TEST_F(PadInputTest, UnpluggingReleasesWhatWasHeldAsTheKeyThatWentDown) {
    pads.Added(1);
    pads.Added(2);
    pads.Button(2, 11, C::Up, true, &r);
    pads.Button(2, 6, C::Decide, true, &r);
    offset = 50; // the key map changes while they are held
    pads.Removed(2, &r);
    pads.Button(2, 11, C::Up, false, &r); // a late event of the gone pad
    EXPECT_EQ(r.seen, (std::vector<std::string>{"+22", "+27", "-22", "-27"}));
    EXPECT_EQ(pads.Player(2), -1);
}

} // namespace
