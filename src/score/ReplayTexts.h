// ReplayTexts: every text of the replays that a player sees, in one place for the translations.
#pragma once

struct ReplayTexts {
    static constexpr const char* kCut = "The replay file is cut short.";
    static constexpr const char* kForeign = "This is not a falKRIM replay.";
    static constexpr const char* kNewerVersion = "The replay was made by a newer falKRIM.";
    static constexpr const char* kTooLarge = "The replay file is too large.";
    static constexpr const char* kUnreadable = "The replay file cannot be read.";
    static constexpr const char* kDamaged = "The replay file is damaged.";
    static constexpr const char* kMismatch = "the replay does not reach its own result:";
    // The mark over a replay, and the setup screens' hint line.
    static constexpr const char* kMark = "REPLAY";
    static constexpr const char* kHint = "F5: watch the best game    F6: watch the last game";
};
