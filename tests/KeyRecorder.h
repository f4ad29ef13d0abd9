// A window-event receiver that records the key events a host delivers, for tests of the hosts.
#pragma once

#include <string>
#include <vector>

#include "host/HostEvents.h"

struct KeyRecorder : HostEvents {
    std::vector<int> down, up;
    // Every key event in order: "+13" for a key-down of 13, "-13" for its key-up.
    std::vector<std::string> seen;

    void KeyDown(int16_t k, int16_t) override {
        down.push_back(k);
        seen.push_back("+" + std::to_string(k));
    }
    void KeyUp(int16_t k, int16_t) override {
        up.push_back(k);
        seen.push_back("-" + std::to_string(k));
    }
    void CloseRequested() override {}
    void Resized() override {}
    void Repaint() override {}
};
