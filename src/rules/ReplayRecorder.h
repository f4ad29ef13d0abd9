// ReplayRecorder: keeps a game as the play loop observes it.
#pragma once

#include <array>
#include <cstdint>

#include "rules/GameSetup.h"
#include "rules/KeySource.h"
#include "rules/PassClock.h"
#include "score/OtherSideTape.h"
#include "score/ReplayFile.h"

class clsField;
class clsScore;

// Sits between the play loop and its clock and key sources, passing every call on and noting
// what the loop was told: the start of play, each pass's time and the keys each well read in it.
// The time of a pass is noted less the pauses before it; a pause only moves the loop's deadlines
// on by its length, so a replay that leaves the pauses out keeps every distance the loop compares.
class ReplayRecorder : public PassClock {
  public:
    ReplayRecorder(PassClock& clock, KeySource& keys0, KeySource& keys1);

    // The key source to give the loop for well pIdx.
    KeySource& Keys(int32_t pIdx) { return wells_.at(static_cast<size_t>(pIdx)); }
    // Where well pIdx's keys come from from now on (not owned).
    void KeysFrom(int32_t pIdx, KeySource& keys) { wells_.at(static_cast<size_t>(pIdx)).From(keys); }

    // Before the loop runs: starts the random source afresh from a new seed, kept in the replay.
    void Start(const GameSetup& setup);
    // A network battle: the tape, fresh for the game under way, that its other side's answers go
    // to; the replay keeps it.
    OtherSideTape::Writer& TapeOtherSide();
    // After the loop ran: the game as recorded, with where it ended.
    ReplayFile Finish(int32_t outcome, const clsField& field, const clsScore& score);

    int32_t Begin(int32_t wait) override;
    int32_t NextPass(int32_t due) override;
    void Paused(int32_t ms) override;

    // What a game reached: its score, lines and levels, and a digest of its wells.
    static ReplayFile::Result ResultOf(int32_t gameType, int32_t outcome, const clsField& field,
                                       const clsScore& score);
    static uint8_t KeyBits(const KeySource::Held& held);
    static ReplayFile::Setup SetupOf(const GameSetup& setup);

  private:
    class WellKeys : public KeySource {
      public:
        WellKeys(ReplayRecorder& recorder, KeySource& inner, size_t well)
            : recorder_(recorder), inner_(&inner), well_(well) {}
        void From(KeySource& inner) { inner_ = &inner; }
        Held Read(int32_t now) override;
        int32_t NextChange(int32_t now) override { return inner_->NextChange(now); }
        void LockAll(bool lock) override { inner_->LockAll(lock); }
        void LockDown() override { inner_->LockDown(); }
        void LockFall() override { inner_->LockFall(); }
        void Reset() override { inner_->Reset(); }

      private:
        ReplayRecorder& recorder_;
        KeySource* inner_;
        size_t well_;
    };
    // The pass under way goes into the replay once its keys are all read.
    void NotePass();

    PassClock& clock_;
    std::array<WellKeys, 2> wells_;
    ReplayFile::Setup setup_;
    ReplayFile replay_;
    int32_t paused_ = 0;
    bool passOpen_ = false;
    ReplayFile::Pass pass_;
    OtherSideTape::Writer otherSide_;
    bool taping_ = false;
};
