// Whole games in virtual time: gravity, keys and their paces, drop points, levels, the ends of
// the three game types, the battle's rising rows, pause, sounds, and the window closing.
#include <gtest/gtest.h>

#include <functional>

#include "DefaultKeyFile.h"
#include "PlayFixture.h"

namespace {

using K = clsKeyCtrl;

class PlayGameTest : public ::testing::Test, public PlayFixture {};

// A check of the falling piece at a moment of the game, before that moment's pass acts; -1
// leaves a value unchecked.
struct PieceAt {
    int32_t time; // after the start of play
    int32_t x, y, seqPos;
};

// A flat I piece enters at (4, 21) in the empty Normal well, on row 20, columns 4..7.
TEST(PlayGame, GravityAndHeldKeys) {
    struct Case {
        const char* what;
        std::vector<KeyAt> keys;
        std::vector<PieceAt> checks;
    };
    const Case cases[] = {
        {"untouched: 19 gravity steps of 2000 ms, landing at the 20th",
         {},
         {{2001, 4, 21, 1},
          {2002, 4, 20, 1},
          {38001, 4, 3, 1},
          {38002, 4, 2, 1},
          {40001, 4, 2, 1},
          {40002, -1, -1, 2}}},
        {"held left moves every 85 ms to the wall and blocks the soft drop until released",
         {{10, Keys::P1_LEFT, true}, {20, Keys::P1_DOWN, true}, {1950, Keys::P1_LEFT, false}},
         {{11, 3, 21, 1},
          {96, 3, 21, 1},
          {97, 2, 21, 1},
          {1950, 1, 21, 1},
          {1951, 1, 20, 1},
          {1999, 1, 20, 1},
          {2000, 1, 19, 1}}},
        {"a soft-drop row starts the gravity interval over",
         {{1500, Keys::P1_DOWN, true}, {1530, Keys::P1_DOWN, false}},
         {{1500, 4, 21, 1}, {1501, 4, 20, 1}, {2002, 4, 20, 1}, {3501, 4, 20, 1}, {3502, 4, 19, 1}}},
        {"left and right together move nothing and block both drops",
         {{10, Keys::P1_LEFT, true},
          {10, Keys::P1_RIGHT, true},
          {20, Keys::P1_DOWN, true},
          {30, Keys::P1_FALL, true}},
         {{1999, 4, 21, 1}, {2002, 4, 20, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayFixture f;
        f.StartWithFlatI();
        f.Script(c.keys);
        for (const PieceAt& at : c.checks)
            f.host.CallAt(f.S + at.time, [&f, at] {
                const PlayerField& p = f.Piece(0);
                if (at.x >= 0) {
                    EXPECT_EQ(p.PieceX, at.x) << at.time;
                }
                if (at.y >= 0) {
                    EXPECT_EQ(p.PieceY, at.y) << at.time;
                }
                EXPECT_EQ(p.SeqPos, at.seqPos) << at.time;
            });
        f.host.CloseAt(f.S + c.checks.back().time + 1);
        EXPECT_FALSE(f.Play());
    }
}

// "RepeatDelay" holds back the first repeat of a held move; the pace after it stays 85 ms. Without
// the setting, or with 0, a held move repeats every 85 ms from the first. The flat I piece is
// held right from column 1 of the empty Normal well; each check comes before its pass acts.
TEST(PlayGame, RepeatDelayHoldsBackTheFirstRepeatOfAHeldMove) {
    struct Case {
        const char* setting;
        std::vector<std::pair<int32_t, int32_t>> columnAt; // (time after the start of play, column)
    };
    const Case cases[] = {
        {"RepeatDelay=150\n", {{10, 1}, {11, 2}, {161, 2}, {162, 3}, {247, 3}, {248, 4}, {333, 4}, {334, 5}}},
        {"RepeatDelay=0\n", {{10, 1}, {11, 2}, {96, 2}, {97, 3}, {182, 3}, {183, 4}}},
        {"", {{10, 1}, {11, 2}, {96, 2}, {97, 3}, {182, 3}, {183, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        PlayFixture f;
        f.dir.Write("falKRIM.ini", std::string(kDefaultKeyFile) + c.setting);
        f.Start();
        f.Choose(clsRequire::GAME_TYPE_A, 0);
        f.host.CallAt(f.S - 100, [&] { f.Place(0, 5, 0, 1, 21); });
        f.Script({{10, Keys::P1_RIGHT, true}});
        for (const auto& [time, column] : c.columnAt)
            f.host.CallAt(f.S + time, [&f, time, column] { EXPECT_EQ(f.Piece(0).PieceX, column) << time; });
        f.host.CloseAt(f.S + c.columnAt.back().first + 1);
        EXPECT_FALSE(f.Play());
    }
}

// The I piece first falls four rows by gravity (S + 2001 .. 8001), which pay nothing.
TEST(PlayGame, DropPointsCountOnlyTheLastUnbrokenDrops) {
    struct Case {
        const char* what;
        std::vector<KeyAt> keys;
        int32_t score;
    };
    const Case cases[] = {
        {"a hard drop of 15 rows", {{8100, Keys::P1_FALL, true}, {8130, Keys::P1_FALL, false}}, 15},
        {"5 soft rows, a release for one input check, 10 hard rows",
         {{8100, Keys::P1_DOWN, true},
          {8300, Keys::P1_DOWN, false},
          {8400, Keys::P1_FALL, true},
          {8430, Keys::P1_FALL, false}},
         10},
        {"a soft drop held to the landing", {{8100, Keys::P1_DOWN, true}}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayFixture f;
        f.StartWithFlatI();
        f.Script(c.keys);
        f.host.CallAt(f.S + 8002, [&] { EXPECT_EQ(f.Piece(0).PieceY, 17); });
        f.host.CallAt(f.S + 9000, [&] {
            EXPECT_EQ(f.Piece(0).SeqPos, 2);
            EXPECT_EQ(f.Score().Score(), c.score);
            EXPECT_EQ(f.Score().CountDrop(), c.score);
        });
        f.host.CloseAt(f.S + 9001);
        EXPECT_FALSE(f.Play());
    }
}

// One row cleared by an upright I piece dropped into the hole of row 1, after lines cleared
// before (counted straight into the scorer while the game sets up).
TEST(PlayGame, LevelRisesByOneAtEachTenLinesUpTo20ButNeverInInfinity) {
    struct Case {
        const char* what;
        bool infinity;
        int32_t levelBefore, linesBefore, level;
    };
    const Case cases[] = {
        {"10th line", false, 0, 9, 1},
        {"9th line", false, 0, 8, 0},
        {"one level per landing", false, 0, 50, 1},
        {"top level", false, 20, 300, 20},
        {"Infinity", true, 0, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayFixture f;
        f.Start();
        if (c.infinity) {
            // Infinity opens on a game ending with 55 lines and 55555 points.
            f.Score().GameInit();
            for (int i = 0; i < 13; ++i)
                f.Score().GameAdd(4, 0);
            f.Score().GameAdd(3, 0);
            f.Score().GameAdd(0, 55555 - f.Score().Score());
            f.Score().EntryScoreA(clsScore::MODE_NORMAL);
        }
        f.Choose(clsRequire::GAME_TYPE_A, 0);
        if (c.infinity) {
            f.Require().SelectSection(0, +1);
            f.Require().SelectValue(0, -1);
            ASSERT_EQ(f.Require().CurMode(), 4);
        }
        f.host.CallAt(f.S - 100, [&] {
            f.Score().GameSetLv(c.levelBefore);
            for (int i = 0; i < c.linesBefore; ++i)
                f.Score().GameAdd(1, 0);
            f.ReadyToClearOneRow(0);
        });
        f.host.KeyDownAt(f.S + 10, Keys::P1_FALL);
        f.host.CallAt(f.S + 1500, [&] {
            EXPECT_EQ(f.Score().LineCount(), c.linesBefore + 1);
            EXPECT_EQ(f.Score().ScoreLV(0), c.level);
            const bool rose = c.level != c.levelBefore;
            EXPECT_EQ(f.player->Clock(0).FallMs, rose ? clsPlayer::FallInterval(c.level) : 2000);
            const std::vector<int32_t> expected =
                rose ? std::vector<int32_t>{clsBGM::SOUND_LAND, clsBGM::SOUND_LINECLEAR,
                                            clsBGM::SOUND_LINEFALL, clsBGM::SOUND_LEVELUP}
                     : std::vector<int32_t>{clsBGM::SOUND_LAND, clsBGM::SOUND_LINECLEAR,
                                            clsBGM::SOUND_LINEFALL};
            EXPECT_EQ(f.SoundsPlayed(), expected);
        });
        f.host.CloseAt(f.S + 1501);
        EXPECT_FALSE(f.Play());
    }
}

TEST_F(PlayGameTest, TetraSoundsAndFlashLength) {
    Start();
    Choose(clsRequire::GAME_TYPE_A, 0);
    host.CallAt(S - 100, [&] {
        Fill(0, 1, 4, 10);
        PlaceUprightI(0, 10);
    });
    host.KeyDownAt(S + 10, Keys::P1_FALL);
    // Fifteen 40 ms steps from the landing, then one more pass to finish.
    host.CallAt(S + 600, [&] {
        EXPECT_GT(player->Clock(0).ClearStep, 10);
        EXPECT_EQ(Score().LineCount(), 0);
    });
    host.CallAt(S + 700, [&] {
        EXPECT_EQ(player->Clock(0).ClearStep, 0);
        EXPECT_EQ(Score().CountTetra(), 1);
        EXPECT_EQ(Score().Score(), 1200 + 16);
    });
    host.CloseAt(S + 701);
    EXPECT_FALSE(Play());
    EXPECT_EQ(SoundsPlayed(),
              (std::vector<int32_t>{clsBGM::SOUND_LAND, clsBGM::SOUND_TETRA, clsBGM::SOUND_LINEFALL}));
}

// With a damaged record file, its bytes survive beside the new one. A save that fails is told
// and the game goes on to the tally.
TEST(PlayGame, TopOutEndsWithCurtainRecordEntryAndSave) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> prepare;
        std::vector<std::string> boxes;
        bool saved;
        std::string kept; // the content of score.dat.bad afterwards, if any
    };
    const std::string notFound = "スコアデータが見つかりません";
    const std::string damaged = "TYPE-3:スコアデータが破損しました";
    const std::string cannotWrite =
        "スコアデータを書き込めません\r\n(開いている場合は閉じてください)\r\nIs a directory";
    const Case cases[] = {
        {"first start", [](const TempFolder&) {}, {notFound}, true, ""},
        {"damaged file",
         [](const TempFolder& d) {
             d.Write("score.dat", "GGGGG\r\n");
             d.Write("score.dat.bad", "older");
         },
         {damaged},
         true,
         "GGGGG\r\n"},
        {"cannot write",
         [](const TempFolder& d) { std::filesystem::create_directory(d.File("score.dat")); },
         {notFound, cannotWrite},
         false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayFixture f;
        c.prepare(f.dir);
        f.Start();
        f.Choose(clsRequire::GAME_TYPE_A, 9);
        f.host.CallAt(f.S - 100, [&] { f.Fill(0, 1, 12, 1); });
        f.host.KeyPressAt(f.S + 10, Keys::P1_FALL);
        ASSERT_TRUE(f.Play());

        EXPECT_TRUE(f.Played(clsBGM::SOUND_OVER));
        EXPECT_TRUE(f.CurtainOn(0));
        ASSERT_TRUE(f.host.Screen().SavePng(std::string(FALKRIM_BINARY_DIR) + "/snapshot_play_curtain.png"));
        EXPECT_EQ(f.player->GameResult(), clsPlayer::RESULT_ENDED);
        // The tally, where it runs, ends on the result screen.
        const int32_t state = G_Basic::ScreenState();
        EXPECT_TRUE(state == clsPlayer::STATE_TALLY || state == clsPlayer::STATE_RESULT) << state;
        ASSERT_EQ(f.host.Boxes().size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_EQ(f.host.Boxes()[i].text, c.boxes[i]);
        EXPECT_EQ(f.Require().OldRank(), 1);
        EXPECT_EQ(f.Score().GetScoreA(0, 0), f.Score().Score());
        EXPECT_GE(f.Score().Score(), 6); // at least the first hard drop

        clsScore loaded;
        EXPECT_EQ(loaded.LoadScore(f.dir.File("score.dat")), c.saved);
        if (c.saved) {
            EXPECT_EQ(loaded.GetScoreA(0, 0), f.Score().Score());
        }
        EXPECT_EQ(f.dir.Exists("score.dat.bad"), !c.kept.empty());
        if (!c.kept.empty()) {
            EXPECT_EQ(f.dir.Read("score.dat.bad"), c.kept);
        }
    }
}

TEST_F(PlayGameTest, MissionClearsOnTheLandingThatReaches25Lines) {
    Start();
    Choose(clsRequire::GAME_TYPE_B, 3);
    host.CallAt(S - 100, [&] {
        for (int i = 0; i < 6; ++i)
            Score().GameAdd(4, 0);
        ReadyToClearOneRow(0);
    });
    host.KeyPressAt(S + 10, Keys::P1_FALL);
    ASSERT_TRUE(Play());

    EXPECT_EQ(player->GameResult(), clsPlayer::RESULT_CLEARED);
    EXPECT_EQ(Score().LineCount(), 25);
    EXPECT_TRUE(Played(clsBGM::SOUND_CLEAR));
    EXPECT_FALSE(Played(clsBGM::SOUND_OVER));
    EXPECT_FALSE(CurtainOn(0));
    EXPECT_EQ(Piece(0).SeqPos, 2); // the next piece entered
    EXPECT_EQ(Require().OldRank(), 1);
    EXPECT_EQ(Require().OldLevel(), 3);
    clsScore loaded;
    ASSERT_TRUE(loaded.LoadScore(dir.File("score.dat")));
    EXPECT_EQ(loaded.GetScoreB(0, 3, 0), Score().Score());
}

TEST_F(PlayGameTest, FailedMissionReturnsToItsSetupOnTheFirstSection) {
    Start();
    Choose(clsRequire::GAME_TYPE_B, 0);
    Require().SelectSection(0, +1);
    Require().SelectSection(0, +1);
    ASSERT_EQ(Require().CurIndex(0), 2);
    host.CallAt(S - 100, [&] { ReadyToTopOut(0); });
    host.KeyPressAt(S + 10, Keys::P1_FALL);
    ASSERT_TRUE(Play());

    EXPECT_EQ(player->GameResult(), clsPlayer::RESULT_ENDED);
    EXPECT_EQ(G_Basic::ScreenState(), clsPlayer::STATE_SETUP_B);
    EXPECT_EQ(Require().CurIndex(0), 0);
    EXPECT_TRUE(CurtainOn(0));
    EXPECT_FALSE(dir.Exists("score.dat"));
    EXPECT_EQ(Require().OldRank(), 0);
}

// Player 0's tetra makes four rows wait for player 1; they enter after player 1's next landing,
// which clears its own row first: the block left on row 2 ends up on row 5.
TEST_F(PlayGameTest, BattleRowsRiseAfterTheOpponentsNextLanding) {
    Start();
    Choose(clsRequire::GAME_2P, 0);
    host.CallAt(S - 100, [&] {
        Fill(0, 1, 4, 10);
        PlaceUprightI(0, 10);
        Fill(1, 1, 1, 10);
        Field().Maps(1).Grid(1, 2) = 3;
        PlaceUprightI(1, 10);
    });
    host.KeyPressAt(S + 10, Keys::P1_FALL);
    host.CallAt(S + 1000, [&] {
        EXPECT_EQ(Score().LineUps2P(1), 4);
        EXPECT_EQ(Field().Maps(1).Grid(1, 2), 3); // nothing risen yet
    });
    host.KeyPressAt(S + 1100, Keys::P2_FALL);
    host.CallAt(S + 2000, [&] {
        EXPECT_EQ(Score().LineCls2P(0), 4);
        EXPECT_EQ(Score().LineCls2P(1), 1);
        EXPECT_EQ(Score().LineUps2P(1), 0);
        const clsMap& well = Field().Maps(1);
        EXPECT_EQ(well.Grid(1, 5), 3);
        for (int32_t row = 1; row <= 4; ++row)
            for (int32_t col = 1; col <= 10; ++col)
                EXPECT_EQ(well.Grid(col, row),
                          col == well.HoleColumn() ? clsMap::CELL_EMPTY : clsMap::CELL_DARK);
        EXPECT_TRUE(Played(clsBGM::SOUND_LINEUP));
    });
    host.CloseAt(S + 2001);
    EXPECT_FALSE(Play());
}

// A top-out of player 1, then a battle won at the line goal by player 1: the wins add up.
TEST_F(PlayGameTest, BattleWinsByTopOutAndByGoalAddUp) {
    Start();
    Choose(clsRequire::GAME_2P, 0);
    host.CallAt(S - 100, [&] { ReadyToTopOut(1); });
    host.KeyPressAt(S + 10, Keys::P2_FALL);
    ASSERT_TRUE(Play());
    EXPECT_EQ(player->GameResult(), clsPlayer::RESULT_WIN_1P);
    EXPECT_EQ(Score().WinNum2P(0), 1);
    EXPECT_EQ(Score().WinNum2P(1), 0);
    EXPECT_TRUE(CurtainOn(1));
    EXPECT_FALSE(CurtainOn(0));
    EXPECT_FALSE(dir.Exists("score.dat"));

    ASSERT_EQ(Require().CurLine(), 1); // a goal of 50 lines
    const int32_t next = host.TimeGetTime() + 300;
    host.CallAt(next - 100, [&] {
        Score().Game2p(1, 49);
        ReadyToClearOneRow(1);
    });
    host.KeyPressAt(next + 10, Keys::P2_FALL);
    ASSERT_TRUE(Play());
    EXPECT_EQ(player->GameResult(), clsPlayer::RESULT_WIN_2P);
    EXPECT_EQ(Score().LineCls2P(1), 50);
    EXPECT_EQ(Score().WinNum2P(0), 1);
    EXPECT_EQ(Score().WinNum2P(1), 1);
    EXPECT_TRUE(CurtainOn(0));
    EXPECT_FALSE(CurtainOn(1));
}

// Both players reach the goal with landings in the same pass: the first to be settled wins, and
// the other's goal counts for nothing once the battle is decided.
TEST_F(PlayGameTest, ABattleHasOneWinnerWhenBothReachTheGoalTogether) {
    Start();
    Choose(clsRequire::GAME_2P, 0);
    host.CallAt(S - 100, [&] {
        for (int32_t p = 0; p < 2; ++p) {
            Score().Game2p(p, 49);
            ReadyToClearOneRow(p);
        }
    });
    host.KeyPressAt(S + 10, Keys::P1_FALL);
    host.KeyPressAt(S + 10, Keys::P2_FALL);
    ASSERT_TRUE(Play());
    EXPECT_EQ(Score().LineCls2P(1), 50);
    EXPECT_EQ(player->GameResult(), clsPlayer::RESULT_WIN_1P);
    EXPECT_EQ(Score().WinNum2P(0), 1);
    EXPECT_EQ(Score().WinNum2P(1), 0);
}

// Player 0 reaches the goal while player 1's row still flashes: that row is not paid out with
// player 1's first landing of the next battle.
TEST_F(PlayGameTest, RowsFlashingWhenABattleEndsAreNotCarriedOver) {
    Start();
    Choose(clsRequire::GAME_2P, 0);
    host.CallAt(S - 100, [&] {
        Score().Game2p(0, 49);
        for (int32_t p = 0; p < 2; ++p) {
            ReadyToClearOneRow(p);
        }
    });
    host.KeyPressAt(S + 10, Keys::P1_FALL);
    host.KeyPressAt(S + 300, Keys::P2_FALL);
    ASSERT_TRUE(Play());
    ASSERT_EQ(player->GameResult(), clsPlayer::RESULT_WIN_1P);
    EXPECT_EQ(player->Clock(1).ClearLines, 1);

    const int32_t next = host.TimeGetTime() + 300;
    host.CallAt(next - 100, [&] { PlaceUprightI(1, 10); });
    host.KeyPressAt(next + 10, Keys::P2_FALL);
    host.CallAt(next + 100, [&] { EXPECT_EQ(Score().LineCls2P(1), 0); });
    host.CloseAt(next + 101);
    EXPECT_FALSE(Play());
}

// The chosen track is asked for every 2000 ms from the set-up on, so one that has ended starts
// again within two seconds; the game's end stops it (the tally's title slot left silent here).
TEST_F(PlayGameTest, MusicIsKeptAliveEveryTwoSeconds) {
    MediaFiles::Write(dir.File("a.wav"), MediaFiles::Wav(10));
    dir.Write("falKRIM.ini", std::string(kDefaultKeyFile) + "[BGM]\nBuiltIn=0\nTypeA=.\\a.wav\n");
    Start();
    Choose(clsRequire::GAME_TYPE_A, 0);
    ASSERT_EQ(Require().CurMusic(), 1);
    host.CallAt(S - 10, [&] { EXPECT_EQ(host.Media().PlayingPath(), ""); });
    host.CallAt(S + 1, [&] { EXPECT_EQ(host.Media().PlayingPath(), dir.File("a.wav")); });
    host.CallAt(S + 2000, [&] { host.Media().EndTrack(); });
    host.CallAt(S + 3701, [&] { EXPECT_EQ(host.Media().PlayingPath(), ""); });
    host.CallAt(S + 3702, [&] { EXPECT_EQ(host.Media().PlayingPath(), dir.File("a.wav")); });
    host.CallAt(S + 3800, [&] { ReadyToTopOut(0); });
    ASSERT_TRUE(Play());
    EXPECT_EQ(host.Media().PlayingPath(), "");
}

// Esc at S + 1000, 1000 ms before the first gravity step; held left released at S + 11000 ends
// the pause at the end of that 100 ms tick, 10100 ms later, with 1000 ms still to go.
TEST_F(PlayGameTest, PauseKeepsTheTimeLeftAndOnlyOtherKeysResume) {
    StartWithFlatI();
    host.KeyDownAt(S + 500, Keys::P1_LEFT);
    host.KeyPressAt(S + 1000, Keys::ESC);
    // PAUSE shows from the first 100 ms tick for 800 ms, then hides for 800 ms.
    auto pauseShown = [&] {
        int n = 0;
        for (int y = 220; y < 260; ++y)
            for (int x = 240; x < 400; ++x)
                n += host.Screen().GetPixel(x, y) == clsSP::TextColor(clsSP::BOXTYPE_ENABLE);
        return n > 0;
    };
    host.CallAt(S + 1500, [&] {
        EXPECT_TRUE(pauseShown());
        ASSERT_TRUE(host.Screen().SavePng(std::string(FALKRIM_BINARY_DIR) + "/snapshot_play_pause.png"));
    });
    host.CallAt(S + 2000, [&] { EXPECT_FALSE(pauseShown()); });
    host.CallAt(S + 2800, [&] { EXPECT_TRUE(pauseShown()); });
    host.CallAt(S + 6000, [&] {
        EXPECT_TRUE(player->Clock(0).Paused);
        EXPECT_EQ(Piece(0).PieceY, 21);
    });
    host.KeyUpAt(S + 11000, Keys::P1_LEFT);
    host.CallAt(S + 12101, [&] {
        EXPECT_FALSE(player->Clock(0).Paused);
        EXPECT_EQ(Piece(0).PieceY, 21);
    });
    host.CallAt(S + 12102, [&] { EXPECT_EQ(Piece(0).PieceY, 20); });
    host.CloseAt(S + 12103);
    EXPECT_FALSE(Play());
}

// The window closes while the game runs, is paused, flashes, drops its curtain or waits for the
// results: nothing is drawn, played or saved after it.
TEST(PlayGame, ClosingTheWindowEndsTheGameAtOnce) {
    struct Case {
        const char* what;
        int32_t closeAt;
        bool drop, pause, topOut;
        int32_t state;
    };
    const Case cases[] = {
        {"running", 100, false, false, false, clsPlayer::STATE_GAME_RUN},
        {"paused", 400, false, true, false, clsPlayer::STATE_GAME_RUN},
        {"flashing", 200, true, false, false, clsPlayer::STATE_GAME_RUN},
        {"curtain", 300, true, false, true, clsPlayer::STATE_GAME_END},
        {"waiting for the results", 1500, true, false, true, clsPlayer::STATE_GAME_END},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayFixture f;
        f.Start();
        f.Choose(clsRequire::GAME_TYPE_A, 0);
        f.host.CallAt(f.S - 100, [&] {
            if (c.topOut) {
                f.ReadyToTopOut(0);
                return;
            }
            f.Fill(0, 1, 4, 10);
            f.PlaceUprightI(0, 10);
        });
        if (c.drop) f.host.KeyPressAt(f.S + 10, Keys::P1_FALL);
        if (c.pause) f.host.KeyPressAt(f.S + 50, Keys::ESC);
        int64_t presents = 0;
        size_t played = 0;
        f.host.CallAt(f.S + c.closeAt, [&] {
            presents = f.host.Presents();
            played = f.host.Media().Sounds().size();
            EXPECT_EQ(G_Basic::ScreenState(), c.state);
            EXPECT_EQ(f.player->Clock(0).Paused, c.pause);
            EXPECT_EQ(f.player->Clock(0).ClearStep != 0, c.drop && !c.topOut);
        });
        f.host.CloseAt(f.S + c.closeAt);
        EXPECT_FALSE(f.Play());
        EXPECT_EQ(f.host.TimeGetTime(), f.S + c.closeAt);
        EXPECT_EQ(f.host.Presents(), presents);
        EXPECT_EQ(f.host.Media().Sounds().size(), played);
        EXPECT_FALSE(f.dir.Exists("score.dat"));
    }
}

// The running game's keys: playing keys go to the key controller, Esc asks for the pause on its
// press and its release, any other mapped key event clears it, unmapped keys do nothing.
TEST_F(PlayGameTest, RunningGameKeys) {
    Start();
    key->MultiKey(false);
    G_Basic::SetScreenState(clsPlayer::STATE_GAME_RUN);
    struct Step {
        int16_t code;
        bool down;
        bool paused;
        int32_t pIdx, gameKey;
        bool held;
    };
    const Step steps[] = {
        {Keys::ESC, true, true, 0, K::TK_LEFT, false},
        {Keys::ESC, false, true, 0, K::TK_LEFT, false},
        {81, true, true, 0, K::TK_LEFT, false}, // Q: not in the map
        {Keys::P2_LEFT, true, false, 1, K::TK_LEFT, true},
        {Keys::ESC, true, true, 1, K::TK_LEFT, true},
        {Keys::P2_LEFT, false, false, 1, K::TK_LEFT, false},
        {Keys::P1_LTURN, true, false, 0, K::TK_LTURN, true},
        {Keys::ESC, true, true, 0, K::TK_LTURN, true},
        {Keys::ENTER, true, false, 0, K::TK_LTURN, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.code << (s.down ? " down" : " up"));
        player->KeyPush(s.code, s.down);
        EXPECT_EQ(player->Clock(0).Paused, s.paused);
        EXPECT_EQ(key->IsKeyDown(s.pIdx, s.gameKey), s.held);
    }
    // Outside a running game a release does nothing.
    G_Basic::SetScreenState(clsPlayer::STATE_TALLY);
    player->KeyPush(Keys::P1_LTURN, false);
    EXPECT_TRUE(key->IsKeyDown(0, K::TK_LTURN));
}

} // namespace
