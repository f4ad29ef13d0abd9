// NetSettings: where network battles are hosted and searched for, from the "NET" section.
#pragma once

#include <cstdint>
#include <string>

#include "net/BattleAddress.h"

// "Port" is hosted on and joined when an address names none; "QueryAddress" and "QueryPort" are
// where the join screen asks for battles on the local network and where a hosting game answers.
// "PortMapping" 0 asks no router to forward the port (a player who forwards it by hand loses
// nothing by leaving it on). A value missing or out of range keeps its default; the game never
// writes them.
struct NetSettings {
    static constexpr const char* SECTION = "NET";
    static constexpr const char* DEFAULT_QUERY_ADDRESS = "255.255.255.255";

    uint16_t port = BattleAddress::DEFAULT_PORT;
    std::string queryAddress = DEFAULT_QUERY_ADDRESS;
    uint16_t queryPort = BattleAddress::QUERY_PORT;
    bool portMapping = true;

    // The settings file of the data folder.
    static NetSettings Read();
};
