// The scorer: points, counters and battle arithmetic of a running game, the record tables and
// the record file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "score/Encryption.h"

// One scorer lives for the whole run. During a game it keeps the running score, the line and
// clear counters and the level of the one-player games, and for the battle each player's level,
// hazard, cleared lines, pending rising rows and wins. Counters saturate instead of overflowing.
// Besides it keeps the records that outlive a run: the A-Style tables per play mode, the B-Style
// tables per level and hazard, the emblems, the unlocked modes, and check values that let a
// damaged record file be found out.
class clsScore {
  public:
    clsScore();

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
    // Puts a battle player's wins at a count (a network battle counts those of its connection).
    void WinNum2P(int32_t pIdx, int32_t wins);

    // Empties every record table, emblem word and unlock, and their check values.
    void ResetScore();
    // The tables: A-Style by rank 0..9 and column 0..4 (Normal, Wide, Super, Ultra, Infinity),
    // B-Style by rank 0..2, level 0..19 and hazard 0..5. Indices outside read 0.
    int32_t GetScoreA(int32_t ranks, int32_t mode) const;
    int32_t GetLineA(int32_t ranks, int32_t mode) const;
    int32_t GetModeA() const { return records_.modeA; }
    int32_t GetScoreB(int32_t ranks, int32_t lv, int32_t hz) const;
    // Sum of the level's best scores over its hazards in single-line prices.
    int32_t GetTotalB(int32_t lv) const;
    int32_t GetEmblemB(int32_t lv) const;
    // Levels 10 to 19 are open: 20 emblems on levels 0..9, at least 3 of them on level 9.
    bool GetHighLevelB() const;
    // Enter the finished game; the result is the rank taken (1 to 10, or 1 to 3), 0 for none.
    // EntryScoreA takes the MODE_ bit of the mode played, and unlocks further modes. The game
    // is also kept until a save has put it into the record file.
    int32_t EntryScoreA(int32_t mode);
    int32_t EntryScoreB(int32_t lv, int32_t hazard);
    // Where the last game entered landed (1 to 10, or 1 to 3; 0 for none): in the tables as the
    // last save merged them with the file, or as it was entered when no save has since succeeded.
    int32_t EntryRank() const { return entryRank_; }
    // Brings the check values in line with the tables.
    void UpdateCheckValues();

    // The record file. Failures are shown to the player; LoadScore then returns false and
    // leaves the tables as they were, SaveScore leaves the previous file and the tables as they
    // were. SaveScore merges: under the data folder's lock it reads the file as it is now (another
    // copy of the game may have saved since), enters every game not yet saved into its tables by
    // the ranking rules, writes the result and takes it as the tables. A file found damaged then
    // is kept as FilePath + ".bad" and replaced by the tables in memory; a file the player made
    // read-only is left alone and the save fails.
    //
    // The replays of games entered wait here until a save puts them on the shelf (ReplayShelf)
    // beside the file: first the replays of the games that stand in the merged tables, then the
    // file, then the shelf's index. A replay that cannot be written is told and waits for the next
    // save, as a game not yet saved does.
    void SaveScore(const std::string& FilePath);
    bool LoadScore(const std::string& FilePath);
    // The replay (a file's bytes) of the game entered last, to be saved with it.
    void AttachReplay(std::string bytes);

    // The fixed alphabet of the record file's text; it must never change.
    static constexpr const char* kAlphabet =
        "6*G7VTaNhk9dArnOyeEsJPbmlW1oqBH8fcjMCXvQ5it2+34Yp0RuULwSFxzZgKDI";
    // Values in the record image.
    static constexpr size_t kImageSize = 522;
    static constexpr size_t kMostWaiting = 16;

  private:
    // A finished game as it enters the tables.
    struct Entry {
        bool mission = false; // B-Style; else A-Style
        int32_t mode = 0;     // A-Style: the MODE_ bit played
        int32_t lv = 0;       // B-Style: level and hazard
        int32_t hazard = 0;
        int32_t score = 0;
        int32_t lines = 0;
        int32_t singles = 0;
        int32_t tetras = 0;
        int32_t drop = 0;
    };

    // The tables and their check values, as stored in the record file.
    struct Records {
        std::array<std::array<int32_t, 5>, 10> scoreA{}; // [rank][column]
        std::array<std::array<int32_t, 5>, 10> lineA{};
        int32_t modeA = 0;
        std::array<std::array<std::array<int32_t, 20>, 6>, 3> scoreB{}; // [rank][hazard][level]
        std::array<int32_t, 20> emblemB{};
        std::array<int32_t, 5> sumScoreA{};
        std::array<int32_t, 5> sumLineA{};
        std::array<int32_t, 10> sumRankA{};
        std::array<int32_t, 20> sumLevelB{};
        int32_t sumEmblemB = 0;

        // Enters a game by the ranking rules, with its unlocks or emblems; the rank taken.
        int32_t Enter(const Entry& game);
        int32_t EnterA(const Entry& game);
        int32_t EnterB(const Entry& game);
        int32_t TotalB(int32_t lv) const;
        // The check values the tables call for; every sum wraps modulo 2^32.
        Records WithCheckValues() const;
        bool ChecksAgree() const;
        // Every stored value in the order of the record image.
        template <class Self, class Visit> static void ForEachImageValue(Self& records, Visit visit);
        std::vector<int32_t> Image() const;
        void SetImage(const std::vector<int32_t>& image);
    };

    // The finished game of the counters.
    Entry GameEntry(bool mission, int32_t mode, int32_t lv, int32_t hazard) const;
    // The tables a save writes: the file's own with the unsaved games entered, or the tables in
    // memory when the file holds none (it is missing, or damaged and put aside).
    Records Merged(const std::string& FilePath, int32_t& rank);
    // The record file's line (empty should encoding fail), and its decoding in the loading
    // stages; a failed stage leaves the text to show in failure.
    std::string EncodeRecords(const Records& records);
    bool DecodeRecords(const std::string& line, Records& loaded, std::string& failure);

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
    // One value of battle player pIdx; 0 for an index the callers never pass.
    int32_t BattlerValue(int32_t pIdx, int32_t Battler::*field) const;

    int32_t score_ = 0;
    int32_t lineCount_ = 0;
    std::array<int32_t, 4> clears_{}; // singles, doubles, triples, tetras
    int32_t countDrop_ = 0;
    int32_t scoreLV_ = 0;
    int32_t scoreHazard_ = 0;
    std::array<Battler, 2> battle_{};

    Records records_;
    Encryption codec_;
    // Games entered since the last successful save, in the order played.
    std::vector<Entry> unsaved_;
    // Replays not yet on the shelf, oldest first; at most kMostWaiting.
    std::vector<std::string> waitingReplays_;
    int32_t entryRank_ = 0;
};
