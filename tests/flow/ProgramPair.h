// Two whole programs in one test, on two virtual hosts that keep one virtual time, joined by a wire.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "ProgramRun.h"
#include "host/MemoryWire.h"

// Each program runs on a thread of its own, where its program-wide state lives, but only one runs
// at a time: the one whose clock is behind, the first on a tie. A program whose clock moves on
// stops there until the other has caught up, so neither ever sees what the other does later in
// virtual time, and the same test runs the same way every time. The one that hosts a battle gets
// end 0 of the wire, the one that joins end 1, whatever address it names.
class ProgramPair {
  public:
    // A side's whole part, run on its thread: steps for its ProgramRun, then Run, then checks.
    using Side = std::function<void(ProgramRun&)>;
    static constexpr std::array<uint32_t, 2> kSeeds = {20061213, 26};

    // prepare puts what a side's program folder holds before it starts (side 0 or 1).
    using Prepare = std::function<void(int side, TempFolder& folder)>;
    explicit ProgramPair(MemoryWire::Conditions conditions, Prepare prepare = {})
        : wire{[] { return G_Basic::timeGetTime(); }, conditions}, prepare_(std::move(prepare)) {}

    // Each side has the wire's time of the program that uses it: the program on its own thread.
    MemoryWire wire;
    // The address the joining side asked for, HOST:PORT.
    std::string joined;

    void Play(const Side& first, const Side& second) {
        std::thread other([&] { Lane(1, second); });
        Lane(0, first);
        other.join();
    }
    // The other side's host, for a look while this side runs; null before it starts or after it ended.
    VirtualHost* Other(int side) { return runs_[static_cast<size_t>(1 - side)]; }

  private:
    struct Turn {
        bool started = false;
        bool done = false;
        int32_t at = 0;
    };

    void Lane(int side, const Side& part) {
        TempFolder folder;
        if (prepare_) prepare_(side, folder);
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return running_ == side; });
            turns_[static_cast<size_t>(side)].started = true;
        }
        {
            ProgramRun run(folder.Path(), kSeeds[static_cast<size_t>(side)]);
            run.host.SetLinkMaker([this](const std::string& name, uint16_t port) {
                if (!name.empty()) joined = name + ":" + std::to_string(port);
                return wire.End(name.empty() ? 0 : 1);
            });
            run.host.SetClockGate([this, side](int32_t now) { Reached(side, now); });
            runs_[static_cast<size_t>(side)] = &run.host;
            part(run);
            runs_[static_cast<size_t>(side)] = nullptr;
        }
        std::lock_guard lock(mutex_);
        turns_[static_cast<size_t>(side)].done = true;
        PassOn();
    }

    // Called by a side's host when its clock moved on: it waits there until its turn comes again.
    void Reached(int side, int32_t now) {
        std::unique_lock lock(mutex_);
        turns_[static_cast<size_t>(side)].at = now;
        PassOn();
        changed_.wait(lock, [&] { return running_ == side; });
    }

    // The turn goes to a side that has not started yet, else to the one furthest behind.
    void PassOn() {
        int next = -1;
        for (int side = 0; side < 2; ++side) {
            const Turn& t = turns_[static_cast<size_t>(side)];
            if (t.done) continue;
            if (!t.started) {
                next = side;
                break;
            }
            if (next < 0 || t.at - turns_[static_cast<size_t>(next)].at < 0) next = side;
        }
        running_ = next;
        changed_.notify_all();
    }

    Prepare prepare_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int running_ = 0;
    std::array<Turn, 2> turns_{};
    std::array<VirtualHost*, 2> runs_{};
};
