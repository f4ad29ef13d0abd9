// Program-wide state and utilities: the host, the screen state, waits, the random source.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "host/Catalog.h"
#include "host/Host.h"

// The one program-wide module. Every wait that lets window events in lives here, so the places
// where key handlers may run (and change the screen state under a loop) are easy to find.
class G_Basic {
  public:
    // The one way to the host. A HostScope hands it out for as long as the scope lives (the whole
    // run, or one test) and then puts back the host before it, so none is left dangling.
    class HostScope {
      public:
        explicit HostScope(Host& host) : previous_(host_) { host_ = &host; }
        ~HostScope() { host_ = previous_; }
        HostScope(const HostScope&) = delete;
        HostScope& operator=(const HostScope&) = delete;

      private:
        Host* previous_;
    };
    static Host& host() { return *host_; }

    // Every text a player sees goes through Tr, written in the original Japanese, which is also
    // its key in the catalogs under po/: Tr("キー設定を変更"). Without a catalog, or for a text
    // the catalog lacks, the original stands.
    static std::string Tr(std::string_view original) { return catalog_.Text(original); }
    // Puts a language's catalog in place for as long as the scope lives (the run, or one test).
    class CatalogScope {
      public:
        explicit CatalogScope(Catalog catalog) : previous_(std::exchange(catalog_, std::move(catalog))) {}
        ~CatalogScope() { catalog_ = std::move(previous_); }
        CatalogScope(const CatalogScope&) = delete;
        CatalogScope& operator=(const CatalogScope&) = delete;

      private:
        Catalog previous_;
    };

    // The screen state of the state machine; only start-up, the player controller and the
    // play loop write it.
    static int32_t ScreenState() { return screenState_; }
    static void SetScreenState(int32_t state) { screenState_ = state; }

    // Waits that process window messages meanwhile, in 5 ms slices: messages are let in at the
    // start of each slice, and the wait ends with the slice that reaches its end. The slices in
    // which no message comes are slept through whole.
    static void WaitFor(int32_t ms);
    static void WaitUntil(int32_t time);
    // A plain sleep; processes no messages, so it never re-enters.
    static void SleepFor(int32_t ms);
    // Sleeps at least 1 ms, and on until the clock reaches time or a window message is pending;
    // processes no messages.
    static void NapUntil(int32_t time);
    // NapUntil, ended early also by the network's wake (Host::Waker), then lets window messages in.
    static void WaitWake(int32_t time) {
        NapUntil(time);
        DoEvents();
    }
    static void BeginTimerPeriod();
    static void EndTimerPeriod();
    // The program's folder, always ending in one separator; the sound archive lives there.
    static std::string AppPath();
    // The folder of the settings file and the record file, always ending in one separator: the
    // program folder when the player may write it, else the player's own data folder. Settings
    // paths that begin with ".\" are relative to it.
    static std::string DataPath();

    static int32_t timeGetTime() { return host_->TimeGetTime(); }
    static void DoEvents() { host_->DoEvents(); }
    static Host::Answer MsgBox(const std::string& text, const std::string& caption,
                               Host::Buttons buttons = Host::Buttons::Ok,
                               Host::Icon icon = Host::Icon::None) {
        host_->SetButtonLabels({Tr("OK"), Tr("はい"), Tr("いいえ")});
        return host_->MessageBox(text, caption, buttons, icon);
    }

    // The program-wide random source: Randomize seeds it from the system timer, Rnd draws a
    // uniform real in [0, 1).
    static void Randomize();
    // A game starts the source afresh from a seed of its own, so that its replay can start it
    // alike: DrawSeed takes the next seed from the running source, Seed starts over from one.
    static uint32_t DrawSeed() { return static_cast<uint32_t>(random_()); }
    static void Seed(uint32_t seed) { random_.seed(seed); }
    static double Rnd();
    // Int(Rnd * n): a uniform whole number 0 to n - 1.
    static int32_t RandomBelow(int32_t n) { return static_cast<int32_t>(Rnd() * n); }

  private:
    // Slices of 5 ms from start until ms have passed.
    static void WaitSlices(int32_t start, int32_t ms);

    // One program to a thread: the game itself has one, and a test may run two whole programs
    // side by side, each on a thread of its own.
    static inline thread_local Host* host_ = nullptr;
    static inline thread_local Catalog catalog_{};
    static inline thread_local int32_t screenState_ = 0;
    static inline thread_local std::mt19937 random_{};
};
