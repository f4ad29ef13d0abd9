// The scorer's record tables: entering finished games, unlocks, emblems and check values.
#include "score/clsScore.h"

#include <bit>

namespace {

// These bounds match the Records arrays; In tests each index against them, so the getters read 0
// for an index outside instead of reaching past an array.
constexpr int32_t kRanksA = 10;
constexpr int32_t kColumnsA = 5;
constexpr int32_t kRanksB = 3;
constexpr int32_t kHazards = 6;
constexpr int32_t kLevels = 20;

bool In(int32_t value, int32_t count) {
    return value >= 0 && value < count;
}

// Check sums are taken in 64 bits and kept modulo 2^32, the same when saving and when loading,
// so a table of large scores (whose rank sums of score times lines outgrow 32 bits) still reads
// back; below 2^31 this is the plain sum.
int32_t Wrapped(uint64_t sum) {
    // For example, a sum of 2^32 + 5 keeps 5. A sum between 2^31 and 2^32 comes back negative.
    return static_cast<int32_t>(static_cast<uint32_t>(sum));
}

} // namespace

clsScore::clsScore() {
    // EncodeRecords and DecodeRecords both go through codec_, so the alphabet must be set before
    // any save or load.
    codec_.SetBASE64String(kAlphabet);
}

clsScore::Records clsScore::Records::WithCheckValues() const {
    Records r = *this;
    for (int32_t c = 0; c < kColumnsA; ++c) {
        uint64_t scores = 0, lines = 0;
        for (int32_t rank = 0; rank < kRanksA; ++rank) {
            // Going through int64_t sign-extends a negative value, so the 64-bit sum taken modulo
            // 2^32 equals a wrapping 32-bit sum.
            scores += static_cast<uint64_t>(static_cast<int64_t>(scoreA[rank][c]));
            lines += static_cast<uint64_t>(static_cast<int64_t>(lineA[rank][c]));
        }
        r.sumScoreA[c] = Wrapped(scores);
        r.sumLineA[c] = Wrapped(lines);
    }
    for (int32_t rank = 0; rank < kRanksA; ++rank) {
        uint64_t products = 0;
        for (int32_t c = 0; c < kColumnsA; ++c)
            products += static_cast<uint64_t>(static_cast<int64_t>(scoreA[rank][c]) * lineA[rank][c]);
        r.sumRankA[rank] = Wrapped(products);
    }
    for (int32_t lv = 0; lv < kLevels; ++lv) {
        uint64_t scores = 0;
        // This adds the level's column across every rank and hazard, 3 * 6 = 18 values.
        for (const auto& byHazard : scoreB)
            for (const auto& byLevel : byHazard)
                scores += static_cast<uint64_t>(static_cast<int64_t>(byLevel[lv]));
        r.sumLevelB[lv] = Wrapped(scores);
    }
    uint64_t emblems = 0;
    for (int32_t e : emblemB)
        emblems += static_cast<uint64_t>(static_cast<int64_t>(e));
    r.sumEmblemB = Wrapped(emblems);
    return r;
}

bool clsScore::Records::ChecksAgree() const {
    // The sums are recomputed from the tables as loaded, and each stored sum is compared. One
    // mismatch is enough for DecodeRecords to report TYPE-5.
    const Records expected = WithCheckValues();
    return sumScoreA == expected.sumScoreA && sumLineA == expected.sumLineA &&
           sumRankA == expected.sumRankA && sumLevelB == expected.sumLevelB &&
           sumEmblemB == expected.sumEmblemB;
}

void clsScore::UpdateCheckValues() {
    records_ = records_.WithCheckValues();
}

void clsScore::ResetScore() {
    // Refreshing the check values keeps ChecksAgree true for the emptied tables, so a save right
    // after a reset writes a file that loads.
    records_ = Records{};
    UpdateCheckValues();
}

int32_t clsScore::GetScoreA(int32_t ranks, int32_t mode) const {
    return In(ranks, kRanksA) && In(mode, kColumnsA) ? records_.scoreA[ranks][mode] : 0;
}

int32_t clsScore::GetLineA(int32_t ranks, int32_t mode) const {
    return In(ranks, kRanksA) && In(mode, kColumnsA) ? records_.lineA[ranks][mode] : 0;
}

int32_t clsScore::GetScoreB(int32_t ranks, int32_t lv, int32_t hz) const {
    return In(ranks, kRanksB) && In(lv, kLevels) && In(hz, kHazards) ? records_.scoreB[ranks][hz][lv] : 0;
}

int32_t clsScore::Records::TotalB(int32_t lv) const {
    // Six scores of up to kMaxScore can pass 2^31, so the sum is taken in 64 bits. The divisor is
    // (lv + 1) * 100; for example, level 4 bests summing 150000 give 150000 / 500 = 300.
    int64_t best = 0;
    for (int32_t hz = 0; hz < kHazards; ++hz)
        best += scoreB[0][hz][lv];
    return static_cast<int32_t>(best / ((lv + 1) * 100));
}

// TotalB itself does no bounds check. Callers must pass a valid level, as this getter and EnterB
// do.
int32_t clsScore::GetTotalB(int32_t lv) const {
    return In(lv, kLevels) ? records_.TotalB(lv) : 0;
}

int32_t clsScore::GetEmblemB(int32_t lv) const {
    return In(lv, kLevels) ? records_.emblemB[lv] : 0;
}

bool clsScore::GetHighLevelB() const {
    // Each feat bit counts as one emblem, and the three total bits together count as at most one.
    // So EMB_TETRA | EMB_300 | EMB_350 counts 2, and a level holds at most 5.
    constexpr uint32_t kFeats = EMB_TETRA | EMB_DROP | EMB_STEP | EMB_MAXHZ;
    constexpr uint32_t kTotals = EMB_300 | EMB_350 | EMB_400;
    int32_t sum = 0, level9 = 0;
    for (int32_t lv = 0; lv < 10; ++lv) {
        const auto bits = static_cast<uint32_t>(records_.emblemB[lv]);
        const int32_t count = std::popcount(bits & kFeats) + ((bits & kTotals) != 0 ? 1 : 0);
        sum += count;
        if (lv == 9) level9 = count;
    }
    return sum >= 20 && level9 >= 3;
}

clsScore::Entry clsScore::GameEntry(bool mission, int32_t mode, int32_t lv, int32_t hazard) const {
    return Entry{.mission = mission,
                 .mode = mode,
                 .lv = lv,
                 .hazard = hazard,
                 .score = score_,
                 .lines = lineCount_,
                 .singles = CountSingle(),
                 .tetras = CountTetra(),
                 .drop = countDrop_};
}

int32_t clsScore::EntryScoreA(int32_t mode) {
    // The game is queued before it is entered so that SaveScore can enter it again into the file's
    // tables. It stays queued even if it ranks nowhere.
    unsaved_.push_back(GameEntry(false, mode, 0, 0));
    entryRank_ = records_.Enter(unsaved_.back());
    return entryRank_;
}

int32_t clsScore::EntryScoreB(int32_t lv, int32_t hazard) {
    unsaved_.push_back(GameEntry(true, 0, lv, hazard));
    entryRank_ = records_.Enter(unsaved_.back());
    return entryRank_;
}

int32_t clsScore::Records::Enter(const Entry& game) {
    return game.mission ? EnterB(game) : EnterA(game);
}

int32_t clsScore::Records::EnterA(const Entry& game) {
    static constexpr std::array<int32_t, kColumnsA> kModeOfColumn{MODE_NORMAL, MODE_WIDE, MODE_SUPER,
                                                                  MODE_ULTRA, MODE_INFINITY};
    int32_t column = 0;
    // Only a single MODE_ bit finds a column. Any other value, such as 3, returns 0 and leaves the
    // tables unchanged.
    while (column < kColumnsA && kModeOfColumn[column] != game.mode)
        ++column;
    if (column == kColumnsA) return 0;

    int32_t r = 0;
    // The comparison is strict, so a score equal to one already stored goes below it. For example,
    // with 500, 300, 300 in the column, a new 300 gets r = 2.
    while (r < kRanksA && game.score < scoreA[r][column])
        ++r;
    if (r == kRanksA) return 0;
    // Rows are copied from the bottom up, so each is read before it is overwritten. The old tenth
    // place falls off.
    for (int32_t below = kRanksA - 1; below > r; --below) {
        scoreA[below][column] = scoreA[below - 1][column];
        lineA[below][column] = lineA[below - 1][column];
    }
    scoreA[r][column] = game.score;
    lineA[r][column] = game.lines;

    static constexpr std::array<int32_t, kColumnsA> kUnlockScore{100000, 150000, 250000, 0, 0};
    static constexpr std::array<int32_t, kColumnsA> kUnlockedMode{MODE_WIDE, MODE_SUPER, MODE_ULTRA, 0, 0};
    // The unlocks are reached only when the game ranks. Normal at 100000 or more opens Wide, Wide
    // at 150000 opens Super, and Super at 250000 opens Ultra.
    if (kUnlockedMode[column] != 0 && game.score >= kUnlockScore[column]) modeA |= kUnlockedMode[column];
    // For example, 55 lines with 55555 points opens Infinity in whichever mode the game was
    // played.
    for (int32_t k = 5; k <= 9; ++k)
        if (game.lines == 11 * k && game.score == 11111 * k) modeA |= MODE_INFINITY;

    *this = WithCheckValues();
    return r + 1;
}

int32_t clsScore::Records::EnterB(const Entry& game) {
    const int32_t lv = game.lv, hazard = game.hazard;
    if (!In(lv, kLevels) || !In(hazard, kHazards)) return 0;
    int32_t r = 0;
    while (r < kRanksB && game.score < scoreB[r][hazard][lv])
        ++r;
    // Unlike EnterA, a game that misses the three ranks still goes on to earn emblems.
    const int32_t rank = r < kRanksB ? r + 1 : 0;
    if (rank != 0) {
        for (int32_t below = kRanksB - 1; below > r; --below)
            scoreB[below][hazard][lv] = scoreB[below - 1][hazard][lv];
        scoreB[r][hazard][lv] = game.score;
    }

    int32_t won = 0;
    if (game.tetras == 7) won |= EMB_TETRA;
    if (game.drop >= 1000) won |= EMB_DROP;
    if (game.singles == 25) won |= EMB_STEP;
    if (hazard == 5) won |= EMB_MAXHZ;
    // The total is taken after the new score is placed, so a new best counts at once. Only the
    // highest threshold reached is added, but earlier emblem bits stay because of the or.
    const int32_t total = TotalB(lv);
    if (total >= 400)
        won |= EMB_400;
    else if (total >= 350)
        won |= EMB_350;
    else if (total >= 300)
        won |= EMB_300;
    emblemB[lv] |= won;

    *this = WithCheckValues();
    return rank;
}
