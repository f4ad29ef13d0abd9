// Battle messages: every kind survives the trip, and the decoder refuses what breaks the rules.
#include "net/BattleCodec.h"

#include <gtest/gtest.h>

namespace {

using namespace BattleMessage;
using Bytes = std::vector<uint8_t>;

// Cells run 0 to 8 over and over, and cells 5 and 6 take 16 plus a value, so the round trip
// carries both plain and marked cells.
Well SomeWell() {
    Well w;
    for (size_t i = 0; i < w.cells.size(); ++i)
        w.cells[i] = static_cast<uint8_t>(i % 9); // empty, blocks and dark
    w.cells[5] = 16 + 8;                          // a marked dark cell
    w.cells[6] = 16 + 1;
    return w;
}

// One value of each message kind. Piece, Rows and End come twice, so a negative field, the largest
// serial, MAX_LINES and both end kinds are all carried.
std::vector<Any> EveryKind() {
    return {Hello{1, "1.0.0"},
            Setup{9, 5, 3, 8, true},
            Start{},
            SomeWell(),
            Piece{6, 3, -2, 23, 5},
            Piece{0, 0, 10, 1, 0},
            Panel{9, 5, MAX_LINES},
            Rows{1, 1},
            Rows{0xffffffff, 4},
            End{End::Kind::Goal},
            End{End::Kind::TopOut},
            Rematch{},
            Alive{}};
}

TEST(BattleCodec, EveryKindComesBackAsItWent) {
    for (const Any& m : EveryKind()) {
        // The variant's index tells which kind failed.
        SCOPED_TRACE(m.index());
        const auto back = BattleCodec::Decode(BattleCodec::Encode(m));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, m);
    }
}

// Older and newer games must still read each other's hello to name both versions.
TEST(BattleCodec, TheHelloKeepsItsLayout) {
    // The layout is kind byte 1, the protocol as two high-first bytes (0x0102 gives 1, 2), a
    // length byte (3) and then the version's characters.
    EXPECT_EQ(BattleCodec::Encode(Hello{0x0102, "9.8"}), (Bytes{1, 1, 2, 3, '9', '.', '8'}));
    const auto ours = BattleCodec::Decode(BattleCodec::Encode(BattleCodec::OurHello()));
    ASSERT_TRUE(ours);
    EXPECT_EQ(std::get<Hello>(*ours).protocol, BattleCodec::PROTOCOL);
    EXPECT_FALSE(std::get<Hello>(*ours).game.empty());
}

TEST(BattleCodec, EveryKindIsRefusedOneByteShortOrLong) {
    for (const Any& m : EveryKind()) {
        SCOPED_TRACE(m.index());
        Bytes bytes = BattleCodec::Encode(m);
        // One extra byte makes the encoding one too long; the resize then drops it and one more,
        // leaving it one too short.
        bytes.push_back(0);
        EXPECT_FALSE(BattleCodec::Decode(bytes));
        bytes.resize(bytes.size() - 2);
        // A one-byte encoding is left empty here; the empty input is checked with the range cases
        // below.
        if (!bytes.empty()) {
            EXPECT_FALSE(BattleCodec::Decode(bytes));
        }
    }
}

TEST(BattleCodec, ValuesOutOfTheirRangesAreRefused) {
    // Takes a valid encoded well and overwrites one cell byte, at offset 100, with the value under
    // test.
    auto wellWith = [](uint8_t cell) {
        Bytes b = BattleCodec::Encode(SomeWell());
        b[100] = cell;
        return b;
    };
    // Each case breaks one rule and keeps the other bytes as a valid message would have them, so
    // the refusal can only come from that rule.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"nothing", {}},
        {"kind 0", {0}},
        {"kind past the last", {11}},
        {"kind 255", {255, 0, 0}},
        {"level 10", {2, 10, 0, 0, 0, 0}},
        {"hazard 6", {2, 0, 6, 0, 0, 0}},
        {"goal 4", {2, 0, 0, 4, 0, 0}},
        {"music 9", {2, 0, 0, 0, 9, 0}},
        {"ready 2", {2, 0, 0, 0, 0, 2}},
        {"cell 9", wellWith(9)},
        {"cell 16", wellWith(16)},
        {"cell 25", wellWith(25)},
        {"cell 128", wellWith(128)},
        {"piece type 7", {5, 7, 0, 3, 5, 0}},
        {"piece turn 4", {5, 0, 4, 3, 5, 0}},
        {"piece left of the wall", {5, 0, 0, 0xfd, 5, 0}},
        {"piece right of the wall", {5, 0, 0, 11, 5, 0}},
        {"piece under the floor", {5, 0, 0, 3, 0, 0}},
        {"piece high over the top", {5, 0, 0, 3, 24, 0}},
        {"next type 7", {5, 0, 0, 3, 5, 7}},
        {"panel level 10", {6, 10, 0, 0, 0, 0, 0}},
        {"panel lines past the bound", {6, 0, 0, 0, 0x0f, 0x42, 0x40}},
        {"panel lines negative", {6, 0, 0, 0xff, 0xff, 0xff, 0xff}},
        {"rows 0", {7, 0, 0, 0, 1, 0}},
        {"rows 3", {7, 0, 0, 0, 1, 3}},
        {"rows 5", {7, 0, 0, 0, 1, 5}},
        {"rows serial 0", {7, 0, 0, 0, 0, 1}},
        {"end kind 3", {8, 3}},
        {"hello without a version", {1, 0, 1, 0}},
        {"hello version too long",
         [] {
             // The length byte of 33 matches the 33 letters that follow, so only the version's
             // length is refused.
             Bytes b{1, 0, 1, 33};
             b.resize(b.size() + 33, 'x');
             return b;
         }()},
        {"hello version unprintable", {1, 0, 1, 2, '1', 0x07}},
        {"hello length past the end", {1, 0, 1, 5, '1'}},
    };
    // The case name on failure shows which bad input was accepted.
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(BattleCodec::Decode(bytes)) << name;
}

} // namespace
