// ReplayRecorder: the passes and key reads of a game, noted as the loop makes them.
#include "rules/ReplayRecorder.h"

#include "base/G_Basic.h"
#include "rules/clsField.h"
#include "rules/clsMap.h"
#include "score/clsScore.h"

// The loop must be given Keys(p), not keys0 or keys1, or its reads go unnoted.
ReplayRecorder::ReplayRecorder(PassClock& clock, KeySource& keys0, KeySource& keys1)
    : clock_(clock), wells_{WellKeys(*this, keys0, 0), WellKeys(*this, keys1, 1)} {}

ReplayFile::Setup ReplayRecorder::SetupOf(const GameSetup& setup) {
    ReplayFile::Setup s;
    s.gameType = setup.GameType;
    // No mode beyond Normal open (-1) plays Normal.
    s.mode = setup.Mode >= 0 && setup.Mode <= 4 ? setup.Mode : 0;
    // Only the low two bits are kept, so a line value of 5 is noted as 1.
    s.line = setup.Line & 3;
    s.music = setup.Music;
    s.level = setup.Level;
    s.hazard = setup.Hazard;
    return s;
}

void ReplayRecorder::Start(const GameSetup& setup) {
    setup_ = SetupOf(setup);
    // The seed is drawn and applied before the loop runs, so the same seed given to ReplayGame
    // repeats every draw.
    setup_.seed = G_Basic::DrawSeed();
    G_Basic::Seed(setup_.seed);
    paused_ = 0;
    passOpen_ = false;
    // Without a fresh TapeOtherSide call after Start, Finish keeps no tape.
    taping_ = false;
}

OtherSideTape::Writer& ReplayRecorder::TapeOtherSide() {
    // Clearing the writer keeps an earlier game's answers out of this game's tape.
    otherSide_ = {};
    taping_ = true;
    return otherSide_;
}

int32_t ReplayRecorder::Begin(int32_t wait) {
    const int32_t now = clock_.Begin(wait);
    setup_.startTime = now;
    // Rebuilding the replay from setup_ drops any earlier game's passes. The Begin pass is opened
    // but not marked open, so it is never noted.
    replay_ = ReplayFile(setup_);
    pass_ = {now, {}};
    return now;
}

int32_t ReplayRecorder::NextPass(int32_t due) {
    // The previous pass is noted first, holding the keys read while it ran.
    NotePass();
    const int32_t now = clock_.NextPass(due);
    // The pause total is subtracted with unsigned arithmetic, which wraps instead of overflowing.
    // For example, now 10500 with 2000 ms of pauses is noted as 8500.
    pass_.time = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(paused_));
    passOpen_ = true;
    return now;
}

void ReplayRecorder::Paused(int32_t ms) {
    paused_ = static_cast<int32_t>(static_cast<uint32_t>(paused_) + static_cast<uint32_t>(ms));
    clock_.Paused(ms);
}

void ReplayRecorder::NotePass() {
    // Clearing the flag keeps Finish from noting the same pass twice.
    if (passOpen_) replay_.AddPass(pass_.time, pass_.keys);
    passOpen_ = false;
}

KeySource::Held ReplayRecorder::WellKeys::Read(int32_t now) {
    const Held held = inner_->Read(now);
    // Only the last read in a pass is kept. NextPass never clears these bits, so a well not read
    // in a pass keeps the bits of its last read.
    recorder_.pass_.keys[well_] = KeyBits(held);
    return held;
}

uint8_t ReplayRecorder::KeyBits(const KeySource::Held& held) {
    // ReplayGame::WellKeys::Read decodes these same bits back into held keys.
    return static_cast<uint8_t>(
        (held.Left ? ReplayFile::KEY_LEFT : 0) | (held.Right ? ReplayFile::KEY_RIGHT : 0) |
        (held.LTurn ? ReplayFile::KEY_LTURN : 0) | (held.RTurn ? ReplayFile::KEY_RTURN : 0) |
        (held.Down ? ReplayFile::KEY_DOWN : 0) | (held.Fall ? ReplayFile::KEY_FALL : 0));
}

ReplayFile ReplayRecorder::Finish(int32_t outcome, const clsField& field, const clsScore& score) {
    NotePass();
    replay_.SetResult(ResultOf(setup_.gameType, outcome, field, score));
    // An empty string here is what ReplayGame takes as a game with no other side.
    replay_.SetOtherSide(taping_ ? otherSide_.Bytes() : std::string());
    return replay_;
}

// The digest is FNV-1a over both grids and both pieces.
ReplayFile::Result ReplayRecorder::ResultOf(int32_t gameType, int32_t outcome, const clsField& field,
                                            const clsScore& score) {
    ReplayFile::Result r;
    r.outcome = outcome;
    if (gameType == GameSetup::GAME_2P) {
        for (int32_t p = 0; p < 2; ++p) {
            r.lines[static_cast<size_t>(p)] = score.LineCls2P(p);
            // Battle levels come from ScoreLV(1) and ScoreLV(2), while one-player games use
            // ScoreLV(0). The score is left at its default in a battle.
            r.level[static_cast<size_t>(p)] = score.ScoreLV(p + 1);
        }
    } else {
        r.score = score.Score();
        r.lines[0] = score.LineCount();
        r.level[0] = score.ScoreLV(0);
    }
    // These are the 32-bit FNV-1a offset basis and prime, each mix taking a whole int rather than
    // bytes. Both wells are mixed in every mode.
    uint32_t digest = 2166136261u;
    auto mix = [&](int32_t value) { digest = (digest ^ static_cast<uint32_t>(value)) * 16777619u; };
    for (int32_t p = 0; p < 2; ++p) {
        const clsMap& map = field.Maps(p);
        for (int32_t row = 0; row < clsMap::GRID_ROWS; ++row)
            for (int32_t col = 0; col < clsMap::GRID_COLUMNS; ++col)
                mix(map.Grid(col, row));
        const PlayerField& piece = field.Players(p);
        // The fields are mixed in a fixed order, which the digest depends on.
        for (int32_t value : {piece.PieceType, piece.PieceTurn, piece.PieceX, piece.PieceY, piece.NextType})
            mix(value);
    }
    r.wells = digest;
    return r;
}
