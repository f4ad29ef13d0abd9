// ReplayGame: a recorded game played again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "rules/KeySource.h"
#include "rules/LocalOpponent.h"
#include "rules/OtherSideReplay.h"
#include "rules/PassClock.h"
#include "rules/PlayLoop.h"
#include "score/ReplayFile.h"
#include "score/clsScore.h"

class clsBGM;
class clsField;

// Runs the play loop on the replay's seed and setup, with the replay as its clock and its keys:
// every pass comes at the time noted and each well reads the keys noted for it. The game is
// scored in a scratch score of its own and enters no records. A network battle's well 1, and the
// rows and end its other side gave, come from the replay's tape of that side (OtherSideReplay). Watched, the
// passes keep the pace they were played at (the screen and sounds are the game's); verified, they come as
// fast as the machine goes.
class ReplayGame : public PassClock {
  public:
    enum class Pace { Fast, AsPlayed };

    ReplayGame(const ReplayFile& replay, clsField& field, clsBGM& bgm, Pace pace);

    // Plays the game through; true when it reached the result the replay keeps, with every pass
    // it noted and none more. A stopped game is no match.
    bool Run();
    // Leaves the game after the running pass (a watcher pressed a key).
    void Stop();
    // Shows only the game's first `ms`: the game is left at the first pass beyond. Not Stopped.
    void ShowAtMost(int32_t ms) { showMs_ = ms; }
    bool Stopped() const { return stopped_; }
    // Where the game played here ended.
    const ReplayFile::Result& Reached() const { return reached_; }

    int32_t Begin(int32_t wait) override;
    // The pass noted next; its time, not the loop's due time, says when it comes.
    int32_t NextPass(int32_t due) override;
    void Paused(int32_t) override {}

  private:
    class WellKeys : public KeySource {
      public:
        WellKeys(const ReplayGame& game, size_t well) : game_(game), well_(well) {}
        // The keys noted for the pass, locks and all.
        Held Read(int32_t now) override;
        void LockAll(bool) override {}
        void LockDown() override {}
        void LockFall() override {}
        void Reset() override {}

      private:
        const ReplayGame& game_;
        size_t well_;
    };
    // As played: waits until the pass is as far from the start as it was then.
    void WaitForTime(int32_t time);

    const ReplayFile& replay_;
    clsField& field_;
    Pace pace_;
    clsScore score_;
    PlayLoop loop_;
    std::array<LocalOpponent, 2> opponents_;
    std::unique_ptr<OtherSideReplay> otherSide_;
    std::array<WellKeys, 2> wells_;
    ReplayFile::Cursor cursor_;
    ReplayFile::Pass pass_;
    int32_t hostStart_ = 0;
    // Passes beyond the last noted one, which a game that has not ended yet needs.
    bool ranOut_ = false;
    bool stopped_ = false;
    int32_t showMs_ = 0; // 0: the whole game
    ReplayFile::Result reached_;
};
