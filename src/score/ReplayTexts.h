// ReplayTexts: every text of the replays that a player sees, in one place; each goes through
// G_Basic::Tr, keyed by its original Japanese.
#pragma once

struct ReplayTexts {
    static constexpr const char* kCut = "リプレイファイルが途中で切れています";
    static constexpr const char* kForeign = "falKRIMのリプレイファイルではありません";
    static constexpr const char* kNewerVersion = "新しいfalKRIMで作られたリプレイです";
    static constexpr const char* kTooLarge = "リプレイファイルが大きすぎます";
    static constexpr const char* kUnreadable = "リプレイファイルを読み込めません";
    static constexpr const char* kDamaged = "リプレイファイルが破損しました";
    static constexpr const char* kNotSaved = "リプレイを保存できません";
    static constexpr const char* kNone = "リプレイがありません";
    static constexpr const char* kMismatch = "リプレイが記録された結果に届きません:";
    // The setup screens' hint line. The mark over a replay stays in English, as PAUSE does.
    static constexpr const char* kHint = "F5:ベストゲームを見る    F6:前回のゲームを見る";
    static constexpr const char* kMark = "REPLAY";
};
