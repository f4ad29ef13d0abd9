// ComputerKeys: the computer player, holding a well's keys as a person would.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "rules/BotPlanner.h"
#include "rules/KeySource.h"

class clsField;
class clsScore;

// Plays well pIdx through the key seam: it looks at the well, the falling piece, the NEXT piece
// and the rows owed to it through the field and the score, plans where the piece goes, and then
// holds one key at each read of the loop, so the loop's paces and locks rule it as they rule a
// person. Strength 1 thinks long, keys slowly and often picks a worse place; 9 looks one piece
// further and keys as fast as the paces allow. Its choices come from a random source of its own,
// so that the game's random source (pieces, rising rows) draws the same as in its replay.
class ComputerKeys : public KeySource {
  public:
    static constexpr int32_t STRENGTH_MIN = 1;
    static constexpr int32_t STRENGTH_MAX = 9;
    static constexpr int32_t STRENGTH_DEFAULT = 5;
    // A strength out of 1..9 plays the default.
    static int32_t ValidStrength(int32_t strength);

    ComputerKeys(const clsField& field, const clsScore& score, int32_t pIdx, int32_t strength, uint32_t seed);

    int32_t Strength() const { return strength_; }
    void Strength(int32_t strength) { strength_ = ValidStrength(strength); }

    Held Read(int32_t now) override;
    // While it thinks or waits for its hand, when that ends; while it waits for gravity to land
    // the piece, never (the well's change wakes the loop); else the next millisecond.
    int32_t NextChange(int32_t now) override;
    void LockAll(bool lock) override { lockAll_ = lock; }
    void LockDown() override { lockDown_ = true; }
    void LockFall() override { lockFall_ = true; }
    void Reset() override;

  private:
    // How a strength plays: milliseconds of thought before a piece's first key (and a random
    // spread on top), the least time between keys, whether the NEXT piece is weighed, and the
    // chance in percent of picking one of the next `slipRange` places instead of the best.
    struct Manner {
        int32_t think;
        int32_t thinkSpread;
        int32_t keyGap;
        bool lookAhead;
        int32_t slipPercent;
        int32_t slipRange;
    };
    static Manner MannerOf(int32_t strength);

    int32_t FallMs() const;
    void Plan(int32_t now);
    uint32_t Random();
    // Nothing held until `until`.
    Held Wait(int32_t until);

    const clsField& field_;
    const clsScore& score_;
    int32_t pIdx_;
    int32_t strength_;
    uint32_t random_;
    BotPlanner planner_;
    std::vector<BotPlanner::Step> path_;
    size_t step_ = 0;
    // The piece planned for (its place in the sequence; -1 none), the gravity deadline as the
    // loop keeps it, and when thought and hand allow the next key.
    int32_t seq_ = -1;
    int32_t fallAt_ = 0;
    int32_t thinkUntil_ = 0;
    int32_t keyAt_ = 0;
    int32_t nextChange_ = INT32_MAX;
    bool lockAll_ = false;
    bool lockDown_ = false;
    bool lockFall_ = false;
};
