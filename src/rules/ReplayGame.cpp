// ReplayGame: the play loop driven by a replay's passes and keys.
#include "rules/ReplayGame.h"

#include "base/G_Basic.h"
#include "rules/ReplayRecorder.h"
#include "rules/clsField.h"

namespace {

// After the last noted pass a game that goes on gets a pass a second, without keys, until it ends.
constexpr int32_t kBeyondStep = 1000;

// Carries over every setup field but the seed and the start time: Run seeds the random source
// itself and Begin hands the loop the recorded start time.
GameSetup GameSetupOf(const ReplayFile::Setup& s) {
    return {.GameType = s.gameType,
            .Mode = s.mode,
            .Level = s.level,
            .Hazard = s.hazard,
            .Line = s.line,
            .Music = s.music};
}

} // namespace

// score_ is declared before loop_ and the opponents, so it is already built when they take it.
// Each WellKeys reads pass_ from this object.
ReplayGame::ReplayGame(const ReplayFile& replay, clsField& field, clsBGM& bgm, Pace pace)
    : replay_(replay), field_(field), pace_(pace),
      loop_(field, score_, bgm), opponents_{LocalOpponent(score_, 0), LocalOpponent(score_, 1)},
      wells_{WellKeys(*this, 0), WellKeys(*this, 1)}, cursor_(replay) {
    for (int32_t p = 0; p < 2; ++p) {
        loop_.KeysFrom(p, wells_[static_cast<size_t>(p)]);
        loop_.OpponentOf(p, opponents_[static_cast<size_t>(p)]);
    }
    // A taped other side replaces player 0's LocalOpponent set just above and makes well 1 remote,
    // so well 1 is fed from the tape rather than from its noted keys.
    if (!replay.OtherSide().empty()) {
        otherSide_ = std::make_unique<OtherSideReplay>(replay.OtherSide(), field, score_);
        loop_.OpponentOf(0, *otherSide_);
        loop_.RemoteOf(1, otherSide_.get());
    }
    loop_.ClockFrom(this);
}

bool ReplayGame::Run() {
    // This is the same seed ReplayRecorder::Start applied before the recorded loop ran, so every
    // random draw, the piece shuffle included, comes out the same.
    G_Basic::Seed(replay_.GetSetup().seed);
    loop_.Run(GameSetupOf(replay_.GetSetup()));
    reached_ = ReplayRecorder::ResultOf(replay_.GetSetup().gameType, loop_.GameResult(), field_, score_);
    // A match needs all of these: not stopped, never past the last noted pass, no noted pass left
    // over, the other side's tape used up, and an equal result. Next consumes a pass into the
    // scratch `more`; true means the replay held passes the game never asked for.
    ReplayFile::Pass more;
    return !stopped_ && !ranOut_ && !cursor_.Next(more) && (!otherSide_ || otherSide_->Spent()) &&
           reached_ == replay_.GetResult();
}

// hostStart_ is taken after the wait, so pacing counts from here. The loop gets the recorded start
// time, never the host's clock.
int32_t ReplayGame::Begin(int32_t wait) {
    if (pace_ == Pace::AsPlayed) {
        field_.PaintReplayMark();
        G_Basic::WaitFor(wait);
    }
    hostStart_ = G_Basic::timeGetTime();
    pass_ = {replay_.GetSetup().startTime, {}};
    return pass_.time;
}

void ReplayGame::Stop() {
    stopped_ = true;
    loop_.Leave();
}

// `due` is ignored. Once the cursor is empty, each call adds 1000 ms and clears the keys. For
// example, with start 1000 and showMs_ 5000, a pass at 6001 gives 5001 > 5000, so the loop is told
// to leave, but this pass is still returned and played.
int32_t ReplayGame::NextPass(int32_t /*due*/) {
    if (!stopped_ && !cursor_.Next(pass_)) {
        ranOut_ = true;
        pass_ = {static_cast<int32_t>(static_cast<uint32_t>(pass_.time) + kBeyondStep), {}};
    }
    if (showMs_ > 0 &&
        static_cast<uint32_t>(pass_.time) - static_cast<uint32_t>(replay_.GetSetup().startTime) >
            static_cast<uint32_t>(showMs_))
        loop_.Leave();
    if (pace_ == Pace::AsPlayed) WaitForTime(pass_.time);
    return pass_.time;
}

// Watching keeps the game's own clock: passes that fell in one millisecond follow at once.
void ReplayGame::WaitForTime(int32_t time) {
    // Unsigned subtraction gives the pass's offset from the recorded start even across a wrap. For
    // example, start 500, pass 1700 and hostStart_ 90000 give a due time of 91200.
    const uint32_t since = static_cast<uint32_t>(time) - static_cast<uint32_t>(replay_.GetSetup().startTime);
    const auto due = static_cast<int32_t>(static_cast<uint32_t>(hostStart_) + since);
    G_Basic::DoEvents();
    // The signed difference stays positive while `due` is still ahead, even across a 32-bit wrap.
    // Stop, reached through DoEvents, ends the wait early.
    while (!stopped_ && static_cast<int32_t>(static_cast<uint32_t>(due) -
                                             static_cast<uint32_t>(G_Basic::timeGetTime())) > 0) {
        G_Basic::SleepFor(1);
        G_Basic::DoEvents();
    }
}

KeySource::Held ReplayGame::WellKeys::Read(int32_t) {
    // These are the bits noted for this well in the current pass. Passes beyond the last noted one
    // carry none, so nothing is held.
    const uint8_t bits = game_.pass_.keys[well_];
    return {.Left = (bits & ReplayFile::KEY_LEFT) != 0,
            .Right = (bits & ReplayFile::KEY_RIGHT) != 0,
            .LTurn = (bits & ReplayFile::KEY_LTURN) != 0,
            .RTurn = (bits & ReplayFile::KEY_RTURN) != 0,
            .Down = (bits & ReplayFile::KEY_DOWN) != 0,
            .Fall = (bits & ReplayFile::KEY_FALL) != 0};
}
