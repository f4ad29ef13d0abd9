// The scorer's game-time members: prices, counters and the battle arithmetic.
#include "score/clsScore.h"

#include <algorithm>
#include <limits>

#include "base/BattleRules.h"

namespace {

// Sums in 64 bits and saturates, so a stray argument can never overflow a counter.
int32_t AddClamped(int32_t value, int64_t add, int32_t limit) {
    // The sum is taken in 64 bits and then clamped between INT32_MIN and limit: value 2147483646
    // plus 5 with limit INT32_MAX gives 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(value + add, std::numeric_limits<int32_t>::min(), limit));
}

} // namespace

// Only indices 0 and 1 name a battler; any other gets nullptr, so the getters read 0 and the
// setters do nothing.
clsScore::Battler* clsScore::battler(int32_t pIdx) {
    return pIdx == 0 || pIdx == 1 ? &battle_[pIdx] : nullptr;
}

const clsScore::Battler* clsScore::battler(int32_t pIdx) const {
    return pIdx == 0 || pIdx == 1 ? &battle_[pIdx] : nullptr;
}

int32_t clsScore::BattlerValue(int32_t pIdx, int32_t Battler::*field) const {
    const Battler* b = battler(pIdx);
    return b ? b->*field : 0;
}

// Index 0 is the single-player level; 1 and 2 read battle wells 0 and 1.
int32_t clsScore::ScoreLV(int32_t pIdx2) const {
    return pIdx2 == 0 ? scoreLV_ : BattlerValue(pIdx2 - 1, &Battler::level);
}

int32_t clsScore::ScoreHazard(int32_t pIdx2) const {
    return pIdx2 == 0 ? scoreHazard_ : BattlerValue(pIdx2 - 1, &Battler::hazard);
}

// (level + 1) * 100 times 1, 3, 6 or 12: at level 9 four lines pay 1000 * 12 = 12000; any other
// line count pays 0.
int32_t clsScore::Price(int32_t lineNum) const {
    static constexpr std::array<int64_t, 5> kTimesBase{0, 1, 3, 6, 12};
    if (lineNum < 1 || lineNum > 4) return 0;
    const int64_t base = (static_cast<int64_t>(scoreLV_) + 1) * 100;
    return static_cast<int32_t>(std::clamp<int64_t>(base * kTimesBase[lineNum],
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t clsScore::WinNum2P(int32_t pIdx) const {
    return BattlerValue(pIdx, &Battler::wins);
}

int32_t clsScore::LineCls2P(int32_t pIdx) const {
    return BattlerValue(pIdx, &Battler::lineCls);
}

int32_t clsScore::LineUps2P(int32_t pIdx) const {
    return BattlerValue(pIdx, &Battler::lineUps);
}

// The second argument is ignored; this form always resets the count to zero.
void clsScore::LineUps2P(int32_t pIdx, int32_t /*dummyNum*/) {
    if (Battler* b = battler(pIdx)) b->lineUps = 0;
}

// Wins survive a new game; every other counter, and each battler's level and hazard, starts over.
void clsScore::GameInit() {
    score_ = 0;
    lineCount_ = 0;
    clears_ = {};
    countDrop_ = 0;
    scoreLV_ = 0;
    scoreHazard_ = 0;
    for (Battler& b : battle_)
        b = Battler{.wins = b.wins};
}

void clsScore::GameSet2P(int32_t pIdx, int32_t lv, int32_t hz) {
    if (Battler* b = battler(pIdx)) {
        b->level = lv;
        b->hazard = hz;
    }
}

// dropPoint goes both into countDrop_ and the score: at level 0, two lines and a dropPoint of 15
// add 300 + 15 = 315.
void clsScore::GameAdd(int32_t lineNum, int32_t dropPoint) {
    int64_t score = static_cast<int64_t>(score_) + Price(lineNum);
    if (lineNum >= 1 && lineNum <= 4) {
        ++clears_[lineNum - 1];
        lineCount_ = AddClamped(lineCount_, lineNum, kMaxLines);
    }
    countDrop_ = AddClamped(countDrop_, dropPoint, kMaxDrop);
    score += dropPoint;
    score_ = static_cast<int32_t>(std::clamp<int64_t>(score, std::numeric_limits<int32_t>::min(), kMaxScore));
}

void clsScore::Game2p(int32_t pIdx, int32_t clsLines) {
    Battler* me = battler(pIdx);
    Battler* opponent = battler(1 - pIdx);
    // Both pIdx and 1 - pIdx must be valid, so only 0 and 1 do anything; the opponent's pending
    // rows grow by BattleRules::RowsFor of the lines cleared.
    if (!me || !opponent) return;
    me->lineCls = AddClamped(me->lineCls, clsLines, std::numeric_limits<int32_t>::max());
    opponent->lineUps = AddClamped(opponent->lineUps, BattleRules::RowsFor(clsLines), kMaxLineUps);
}

void clsScore::WinNum2P(int32_t pIdx, int32_t wins) {
    // A negative count is stored as zero.
    if (Battler* b = battler(pIdx)) b->wins = std::max(0, wins);
}

void clsScore::Game2pWinner(int32_t pIdx) {
    if (Battler* b = battler(pIdx)) b->wins = AddClamped(b->wins, 1, std::numeric_limits<int32_t>::max());
}
