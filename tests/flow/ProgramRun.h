// The whole program in virtual time from an empty program folder, steered by screen state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "base/G_Basic.h"
#include "flow/ModuleMain.h"
#include "flow/clsPlayer.h"
#include "host/VirtualHost.h"

// Virtual-key codes of the default key map and of the fixed keys.
namespace vk {
constexpr int16_t Enter = 13, Esc = 27, Space = 32, Left = 37, Up = 38, Right = 39, Down = 40;
constexpr int16_t A = 65, B = 66, G = 71, N = 78, V = 86, X = 88, Z = 90, F2 = 113;
constexpr int16_t Backspace = 8, F3 = 114, F4 = 115, Semicolon = 186, Period = 190;
} // namespace vk

// Steps wait for a screen state and then act once, in order; a poll every few virtual
// milliseconds checks them and records each change of state in Trace. The poll stops after the
// last step, so a program left waiting in a menu then sees an empty script and its window closes.
class ProgramRun {
  public:
    static constexpr int32_t kPollMs = 2;

    explicit ProgramRun(const std::function<void(TempFolder&)>& prepare = {}) {
        if (prepare) prepare(dir);
    }
    // A copy of the program in a folder that another copy shares, with a seed of its own.
    ProgramRun(const std::string& sharedFolder, uint32_t seed) : folder(sharedFolder), host(folder, seed) {}

    TempFolder dir;
    // The program folder: dir, unless shared.
    const std::string folder = dir.Path();
    VirtualHost host{folder};
    ModuleMain program{host};
    std::vector<int32_t> Trace;

    void When(int32_t state, std::function<void()> action) { steps_.push_back({state, std::move(action)}); }
    // A key pressed now (down now, up 30 ms later), or later.
    void Press(int16_t key, int32_t afterMs = 0) { host.KeyPressAt(host.TimeGetTime() + afterMs, key); }
    // Hard drops every 250 ms, enough to top out the well of any game.
    void DropPieces(int count = 60) {
        for (int i = 0; i < count; ++i)
            Press(vk::Space, 250 * i);
    }
    void CloseNow() { host.CloseAt(host.TimeGetTime()); }
    clsPlayer& Player() { return *program.Player(); }
    static int32_t State() { return G_Basic::ScreenState(); }
    bool AllStepsDone() const { return next_ == steps_.size(); }

    int Run(int32_t virtualLimitMs = 10 * 60 * 1000) {
        return RunFrom([](ModuleMain& m) { return m.Main(); }, virtualLimitMs);
    }
    // The same, opening the program another way (m.HostBattle(0), say).
    int RunFrom(const std::function<int(ModuleMain&)>& open, int32_t virtualLimitMs = 10 * 60 * 1000) {
        host.SetTimeLimit(host.TimeGetTime() + virtualLimitMs);
        Poll();
        return open(program);
    }

  private:
    struct Step {
        int32_t state;
        std::function<void()> action;
    };

    void Poll() {
        host.CallAt(host.TimeGetTime() + kPollMs, [this] {
            if (Trace.empty() || Trace.back() != State()) Trace.push_back(State());
            if (next_ < steps_.size() && steps_[next_].state == State()) steps_[next_++].action();
            if (next_ < steps_.size()) Poll();
        });
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
};
