// Host and port as a player writes them.
#include "net/BattleAddress.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs what a player types with the address Parse must give: a bare host takes
// DEFAULT_PORT, and both ends of the port range, 1 and 65535, pass.
TEST(BattleAddress, HostsWithAndWithoutAPort) {
    const std::pair<const char*, BattleAddress> cases[] = {
        {"127.0.0.1", {"127.0.0.1", BattleAddress::DEFAULT_PORT}},
        {"127.0.0.1:4000", {"127.0.0.1", 4000}},
        {"friend-pc.local:65535", {"friend-pc.local", 65535}},
        {"a:1", {"a", 1}},
    };
    for (const auto& [text, expected] : cases) {
        const auto got = BattleAddress::Parse(text);
        // ASSERT_TRUE leaves the whole test on failure, so the dereference below never reads an
        // empty result.
        ASSERT_TRUE(got) << text;
        EXPECT_EQ(*got, expected) << text;
    }
}

TEST(BattleAddress, WhatIsNoAddressIsRefused) {
    // Refused: a missing host or port, port 0 or past 65535, a sign, trailing letters, a second
    // colon, a space, a semicolon, and a 254-character host.
    for (const std::string& text :
         std::vector<std::string>{"", ":26026", "host:", "host:0", "host:65536", "host:99999999", "host:+1",
                                  "host:12a", "host:1:2", "two words", "host;rm", std::string(254, 'a')})
        EXPECT_FALSE(BattleAddress::Parse(text)) << text;
}

TEST(BattleAddress, APortAlone) {
    EXPECT_EQ(BattleAddress::ParsePort("26026"), 26026);
    EXPECT_EQ(BattleAddress::ParsePort("1"), 1);
    // A port must be bare digits from 1 to 65535, with no sign, space or suffix.
    for (const char* text : {"", "0", "65536", "-1", " 80", "80x", "123456"})
        EXPECT_FALSE(BattleAddress::ParsePort(text)) << text;
}

} // namespace
