// The scorer: points, counters and battle arithmetic of a running game.
#pragma once

#include <array>
#include <cstdint>

// One scorer lives for the whole run. During a game it keeps the running score, the line and
// clear counters and the level of the one-player games, and for the battle each player's level,
// hazard, cleared lines, pending rising rows and wins. Counters saturate instead of overflowing.
class clsScore {
public:
    // Bits of the A-Style play modes; Normal, always open, is 0.
    static constexpr int32_t MODE_NORMAL = 0;
    static constexpr int32_t MODE_WIDE = 1;
    static constexpr int32_t MODE_SUPER = 2;
    static constexpr int32_t MODE_ULTRA = 4;
    static constexpr int32_t MODE_INFINITY = 8;
    // Bits of the emblem word of a mission level.
    static constexpr int32_t EMB_TETRA = 1;
    static constexpr int32_t EMB_DROP = 2;
    static constexpr int32_t EMB_STEP = 4;
    static constexpr int32_t EMB_MAXHZ = 8;
    static constexpr int32_t EMB_300 = 16;
    static constexpr int32_t EMB_350 = 32;
    static constexpr int32_t EMB_400 = 64;

    // Saturation limits of the counters and of a battle player's pending rows.
    static constexpr int32_t kMaxScore = 99999999;
    static constexpr int32_t kMaxLines = 9999;
    static constexpr int32_t kMaxDrop = 999999;
    static constexpr int32_t kMaxLineUps = 20;

    // The running one-player game.
    int32_t Score() const { return score_; }
    int32_t LineCount() const { return lineCount_; }
    int32_t CountSingle() const { return clears_[0]; }
    int32_t CountDouble() const { return clears_[1]; }
    int32_t CountTriple() const { return clears_[2]; }
    int32_t CountTetra() const { return clears_[3]; }
    int32_t CountDrop() const { return countDrop_; }
    // pIdx2: 0 the one-player game, 1 and 2 the battle players; anything else reads 0.
    int32_t ScoreLV(int32_t pIdx2) const;
    int32_t ScoreHazard(int32_t pIdx2) const;
    // Points of a clear of lineNum rows at the current level; 0 for any count but 1 to 4.
    int32_t Price(int32_t lineNum) const;

    // The battle, per player pIdx 0 or 1. Writing LineUps2P empties that player's pending rows
    // whatever value is written.
    int32_t WinNum2P(int32_t pIdx) const;
    int32_t LineCls2P(int32_t pIdx) const;
    int32_t LineUps2P(int32_t pIdx) const;
    void LineUps2P(int32_t pIdx, int32_t dummyNum);

    // Starting a game; wins are kept over every battle of the run.
    void GameInit();
    void GameSetLv(int32_t lv) { scoreLV_ = lv; }
    void GameSetHz(int32_t hz) { scoreHazard_ = hz; }
    void GameSet2P(int32_t pIdx, int32_t lv, int32_t hz);

    // One landing: a one-player game's rows and drop points, a battle player's cleared rows,
    // and a battle won.
    void GameAdd(int32_t lineNum, int32_t dropPoint);
    void Game2p(int32_t pIdx, int32_t clsLines);
    void Game2pWinner(int32_t pIdx);

private:
    struct Battler {
        int32_t level = 0;
        int32_t hazard = 0;
        int32_t lineCls = 0;
        int32_t lineUps = 0;
        int32_t wins = 0;
    };
    // The battle player pIdx, or none for an index the callers never pass.
    Battler* battler(int32_t pIdx);
    const Battler* battler(int32_t pIdx) const;

    int32_t score_ = 0;
    int32_t lineCount_ = 0;
    std::array<int32_t, 4> clears_{}; // singles, doubles, triples, tetras
    int32_t countDrop_ = 0;
    int32_t scoreLV_ = 0;
    int32_t scoreHazard_ = 0;
    std::array<Battler, 2> battle_{};
};
