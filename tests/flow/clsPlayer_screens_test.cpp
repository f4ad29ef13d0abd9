// The screen state machine driven through the whole program: demo, title, setup screens, games,
// tally, result, key configuration, and the window closed in every state.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "DefaultKeyFile.h"
#include "ProgramRun.h"
#include "flow/clsRequire.h"
#include "rules/clsField.h"
#include "score/clsScore.h"

namespace {

using P = clsPlayer;

// Any key leaves the demo; then the title cursor goes down `downs` items and Enter confirms.
void TitleItem(ProgramRun& run, int downs) {
    run.When(P::STATE_DEMO, [&run] { run.Press(vk::Z); });
    run.When(P::STATE_TITLE, [&run, downs] {
        for (int i = 0; i < downs; ++i)
            run.Press(vk::Down, 50 * i);
        run.Press(vk::Enter, 50 * downs);
    });
}

bool HasBox(const VirtualHost& host, const std::string& text) {
    for (const VirtualHost::Box& box : host.Boxes())
        if (box.text == text) return true;
    return false;
}

TEST(Screens, FirstStartShowsTheDemoUntilAKeyOpensTheTitle) {
    ProgramRun run;
    int64_t demoPresents = 0;
    int64_t sleepsAfterKey = 0;
    bool checked = false;
    run.When(P::STATE_DEMO, [&] {
        // Ten seconds of demo at 25 frames a second, then a key.
        run.host.CallAt(run.host.TimeGetTime() + 10'000, [&] {
            demoPresents = run.host.Presents();
            run.Press(vk::Z);
            // One frame later the demo loop has given way to the title, which waits without a nap.
            run.host.CallAt(run.host.TimeGetTime() + 45, [&] { sleepsAfterKey = run.host.SleepCalls(); });
            run.host.CallAt(run.host.TimeGetTime() + 60'000, [&] {
                EXPECT_EQ(run.host.SleepCalls(), sleepsAfterKey);
                EXPECT_EQ(run.State(), P::STATE_TITLE);
                EXPECT_EQ(run.Player().MenuCursor(), 0);
                checked = true;
            });
        });
    });
    EXPECT_EQ(run.Run(), 0);
    EXPECT_FALSE(HasBox(run.host, "スコアデータが見つかりません")); // a first start: nothing missing
    EXPECT_GE(demoPresents, 240);
    EXPECT_LE(demoPresents, 260);
    EXPECT_TRUE(checked);
}

struct GameCase {
    const char* name;
    int titleItem;
    int32_t setup;
    std::vector<int32_t> trace;
    int32_t gameResult;
};

class WholeGame : public ::testing::TestWithParam<GameCase> {};

// From the setup screen through a game the first player loses by hard drops, to its end and
// back to the setup screen of the same type.
TEST_P(WholeGame, FromItsSetupScreenBackToIt) {
    const GameCase& c = GetParam();
    ProgramRun run;
    TitleItem(run, c.titleItem);
    run.When(c.setup, [&] { run.Press(vk::Enter); });
    run.When(P::STATE_GAME_RUN, [&] { run.DropPieces(); });
    if (c.setup != P::STATE_SETUP_B) run.When(P::STATE_RESULT, [&] { run.Press(vk::Enter); });
    run.When(c.setup, [&] {
        EXPECT_EQ(run.Player().GameType(), c.setup - P::STATE_SETUP_A + 1);
        EXPECT_EQ(run.Player().GameResult(), c.gameResult);
        run.CloseNow();
    });
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.AllStepsDone());
    EXPECT_EQ(run.Trace, c.trace);
    // Only an A-Style game that did not clear a mission is sure to reach the records.
    if (c.setup == P::STATE_SETUP_A) {
        ASSERT_TRUE(run.dir.Exists("score.dat"));
        clsScore score;
        EXPECT_TRUE(score.LoadScore(run.dir.File("score.dat")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WholeGame,
    // The battle has no tally: state 7 passes at once.
    ::testing::Values(GameCase{"AStyle", 0, P::STATE_SETUP_A, {1, 3, 9, 4, 5, 6, 7, 8, 9}, P::RESULT_ENDED},
                      GameCase{"BStyleNotClearedGoesStraightBack",
                               1,
                               P::STATE_SETUP_B,
                               {1, 3, 10, 4, 5, 6, 10},
                               P::RESULT_ENDED},
                      GameCase{"Battle", 2, P::STATE_SETUP_2P, {1, 3, 11, 4, 5, 6, 8, 11}, P::RESULT_WIN_2P}),
    [](const ::testing::TestParamInfo<GameCase>& info) { return std::string(info.param.name); });

// The pixels of a rectangle of the window's last frame.
std::vector<Color> Pixels(const VirtualHost& host, int x, int y, int w, int h) {
    std::vector<Color> pixels;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            pixels.push_back(host.Screen().GetPixel(i, j));
    return pixels;
}

// A battle that player 1 loses by topping out ends on a screen that stays until Enter: both
// panels repainted with the wins as they now stand, the winner's well marked in the lit yellow of
// a chosen option, the loser's in the dark of one left aside.
TEST(Screens, ABattleEndsOnAScreenWithTheNewWinsAndWhoWon) {
    ProgramRun run;
    TitleItem(run, 2);
    std::array<std::vector<Color>, 2> winsAtStart;
    const auto winsField = [&](int32_t p) {
        const PlayerField& pf = run.Player().Field()->Players(p);
        return Pixels(run.host, pf.PanelX + 30, pf.PanelY + 147, 32, 20);
    };
    run.When(P::STATE_SETUP_2P, [&] { run.Press(vk::Enter); });
    run.When(P::STATE_GAME_RUN, [&] {
        for (int32_t p : {0, 1})
            winsAtStart[static_cast<size_t>(p)] = winsField(p);
        run.DropPieces();
    });
    run.When(P::STATE_RESULT, [&] {
        ASSERT_TRUE(run.host.Screen().SavePng(std::string(FALKRIM_BINARY_DIR) + "/snapshot_battle_end.png"));
        EXPECT_EQ(run.Player().GameResult(), P::RESULT_WIN_2P);
        EXPECT_EQ(run.Player().Score()->WinNum2P(1), 1);
        EXPECT_EQ(winsField(0), winsAtStart[0]) << "the loser's wins changed";
        EXPECT_NE(winsField(1), winsAtStart[1]) << "the winner's new win is not shown";
        for (int32_t p : {0, 1}) {
            const PlayerField& pf = run.Player().Field()->Players(p);
            // Just inside the mark's top left corner, clear of its word.
            const Color mark = run.host.Screen().GetPixel(pf.FieldX + (pf.FieldW - 100) / 2 + 3,
                                                          pf.FieldY + (pf.FieldH - 40) / 3 + 3);
            EXPECT_EQ(mark, p == 1 ? (Color{255, 255, 51}) : (Color{28, 28, 28})) << p;
        }
        run.CloseNow();
    });
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.AllStepsDone());
}

// Cursors moved on every setup screen before an A-Style game; Enter skips the tally at once,
// and the second Enter reaches the A-Style setup with every cursor back on its first section.
TEST(Screens, EnterSkipsTheTallyAndTheResultLeadsToTheSetupWithCursorsReset) {
    ProgramRun run;
    TitleItem(run, 2);
    run.When(P::STATE_SETUP_2P, [&] {
        run.Press(vk::B);        // first player's down
        run.Press(vk::Down, 50); // second player's down: the arrows are the second player's keys here
        run.Press(vk::Esc, 100);
    });
    run.When(P::STATE_TITLE, [&] {
        run.Press(vk::Up);
        run.Press(vk::Enter, 50);
    });
    run.When(P::STATE_SETUP_B, [&] {
        run.Press(vk::Down);
        run.Press(vk::Esc, 50);
    });
    run.When(P::STATE_TITLE, [&] {
        EXPECT_EQ(run.Player().MenuCursor(), 1);
        run.Press(vk::Up);
        run.Press(vk::Enter, 50);
    });
    run.When(P::STATE_SETUP_A, [&] {
        run.Press(vk::Down);
        run.Press(vk::Enter, 50);
    });
    run.When(P::STATE_GAME_START, [&] {
        clsRequire& req = *run.Player().Require();
        EXPECT_EQ(req.CurIndex(0), 2);
        run.DropPieces();
    });
    int32_t skippedAt = 0;
    run.When(P::STATE_TALLY, [&] {
        run.host.CallAt(run.host.TimeGetTime() + 1000, [&] {
            skippedAt = run.host.TimeGetTime();
            run.Press(vk::Enter);
        });
    });
    run.When(P::STATE_RESULT, [&] {
        EXPECT_LE(run.host.TimeGetTime() - skippedAt, 2 * ProgramRun::kPollMs);
        // The tally loop is over: the result screen waits for keys without a nap.
        run.host.CallAt(run.host.TimeGetTime() + 5, [&] {
            const int64_t sleeps = run.host.SleepCalls();
            run.host.CallAt(run.host.TimeGetTime() + 90,
                            [&, sleeps] { EXPECT_EQ(run.host.SleepCalls(), sleeps); });
        });
        run.Press(vk::Enter, 100);
    });
    run.When(P::STATE_SETUP_A, [&] {
        clsRequire& req = *run.Player().Require();
        EXPECT_EQ(req.CurIndex(0), 0);
        req.SetGameType(clsRequire::GAME_TYPE_B);
        EXPECT_EQ(req.CurIndex(0), 0);
        req.SetGameType(clsRequire::GAME_2P);
        EXPECT_EQ(req.CurIndex(0), 0);
        EXPECT_EQ(req.CurIndex(1), 0);
        req.SetGameType(clsRequire::GAME_TYPE_A);
        run.CloseNow();
    });
    run.Run();
    EXPECT_TRUE(run.AllStepsDone());
    EXPECT_NE(skippedAt, 0);
}

// A mission cleared with plenty of drop points (the scorer is handed 25 lines and 500 drop
// points in the middle of the game, so the next landing clears it): the tally shows five steps
// of 800 ms, then counts the drop points up one a millisecond; Enter cuts the count short.
struct MissionTally {
    int32_t drops = 0;
    int32_t tallyMs = 0;
    int32_t resultAfterKeyMs = -1;
};

MissionTally ClearMission(int32_t skipAfterMs) {
    ProgramRun run;
    MissionTally seen;
    int32_t tallyAt = 0, keyAt = 0;
    TitleItem(run, 1);
    run.When(P::STATE_SETUP_B, [&] { run.Press(vk::Enter); });
    run.When(P::STATE_GAME_RUN, [&] {
        clsScore& score = *run.Player().Score();
        for (int i = 0; i < 6; ++i)
            score.GameAdd(4, 0);
        score.GameAdd(1, 500);
        run.DropPieces(4);
    });
    run.When(P::STATE_TALLY, [&] {
        tallyAt = run.host.TimeGetTime();
        seen.drops = run.Player().Score()->CountDrop();
        if (skipAfterMs > 0)
            run.host.CallAt(tallyAt + skipAfterMs, [&] {
                keyAt = run.host.TimeGetTime();
                run.Press(vk::Enter);
            });
    });
    run.When(P::STATE_RESULT, [&] {
        seen.tallyMs = run.host.TimeGetTime() - tallyAt;
        if (keyAt != 0) seen.resultAfterKeyMs = run.host.TimeGetTime() - keyAt;
        EXPECT_EQ(run.Player().GameResult(), P::RESULT_CLEARED);
        run.CloseNow();
    });
    run.Run();
    EXPECT_TRUE(run.AllStepsDone());
    return seen;
}

TEST(Screens, MissionTallyCountsTheDropPointsUpAndEnterCutsItShort) {
    const MissionTally whole = ClearMission(0);
    EXPECT_GE(whole.drops, 500);
    // Each screen is seen at the next poll, so either end may be late by one.
    EXPECT_GE(whole.tallyMs, 5 * 800 + whole.drops - ProgramRun::kPollMs);
    EXPECT_LE(whole.tallyMs, 5 * 800 + whole.drops + 20);

    const MissionTally cut = ClearMission(5 * 800 + 500);
    EXPECT_GE(cut.resultAfterKeyMs, 0);
    EXPECT_LE(cut.resultAfterKeyMs, 2 * ProgramRun::kPollMs);
}

// Keys typed faster than the demo's 40 ms frame: the title has not been drawn yet when Enter
// opens the setup screen, which still finds the records it shows.
TEST(Screens, KeysWithinOneDemoFrameReachTheSetupScreen) {
    ProgramRun run;
    run.When(P::STATE_DEMO, [&] {
        run.Press(vk::Z);
        run.Press(vk::Enter, 1);
    });
    run.When(P::STATE_SETUP_A, [&] { run.CloseNow(); });
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.AllStepsDone());
}

TEST(Screens, TitleCursorWrapsAndF2KeepsItOnTheKeyConfiguration) {
    ProgramRun run;
    run.When(P::STATE_DEMO, [&] { run.Press(vk::Z); });
    run.When(P::STATE_TITLE, [&] {
        run.Press(vk::Up);
        run.host.CallAt(run.host.TimeGetTime() + 40, [&] { EXPECT_EQ(run.Player().MenuCursor(), 4); });
        run.Press(vk::Down, 50);
        run.Press(vk::Down, 100);
        run.Press(vk::Down, 150);
        run.Press(vk::F2, 200);
    });
    run.When(P::STATE_KEYCONFIG, [&] {
        EXPECT_EQ(run.Player().MenuCursor(), 2);
        EXPECT_FALSE(run.Player().KeyWaiting());
        run.CloseNow();
    });
    run.Run();
    EXPECT_TRUE(run.AllStepsDone());
}

// Player 1's left key drawn in the red of a duplicate on the key configuration screen.
bool FirstKeyNameIsRed(const VirtualHost& host) {
    constexpr Color kRed{255, 51, 51};
    for (int y = 75; y < 105; ++y)
        for (int x = 320; x < 450; ++x)
            if (host.Screen().GetPixel(x, y) == kRed) return true;
    return false;
}

// The key configuration: a duplicate is refused and the state kept; Esc's question, which throws
// the changes away, keeps them on the screen by default (No), Yes reverts them and goes back to the title on
// its configuration item; a valid map is saved and the title shows the configuration item.
TEST(Screens, KeyConfigurationRefusesDuplicatesRevertsOnEscAndSavesAValidMap) {
    ProgramRun run;
    TitleItem(run, 3);
    const auto boxesFrom = [&](size_t first) {
        std::vector<std::string> texts;
        for (size_t i = first; i < run.host.Boxes().size(); ++i)
            texts.push_back(run.host.Boxes()[i].text);
        return texts;
    };
    size_t before = 0;
    std::string fileBefore;
    run.When(P::STATE_KEYCONFIG, [&] {
        before = run.host.Boxes().size();
        fileBefore = run.dir.Read("falKRIM.ini");
        EXPECT_EQ(run.Player().MenuCursor(), 0);
        run.Press(vk::Space);      // wait for a key for player 1's left
        run.Press(vk::N, 50);      // player 1's right key: a duplicate
        run.Press(vk::Enter, 100); // refused
        run.Press(vk::Esc, 150);   // Enter on the question: its default, No; the duplicate stays
        run.host.CallAt(run.host.TimeGetTime() + 190, [&] {
            EXPECT_EQ(run.State(), P::STATE_KEYCONFIG);
            EXPECT_TRUE(FirstKeyNameIsRed(run.host));
        });
        run.Press(vk::Enter, 200); // refused again
        run.host.CallAt(run.host.TimeGetTime() + 240, [&] { run.host.QueueAnswer(Host::Answer::Yes); });
        run.Press(vk::Esc, 250); // Yes: the stored map is back, and so is the title
    });
    run.When(P::STATE_TITLE, [&] {
        EXPECT_EQ(run.Player().MenuCursor(), 3);
        EXPECT_EQ(run.dir.Read("falKRIM.ini"), fileBefore);
        run.Press(vk::Enter);
    });
    run.When(P::STATE_KEYCONFIG, [&] {
        EXPECT_FALSE(FirstKeyNameIsRed(run.host));
        run.Press(vk::Up); // the cursor wraps to player 2's drop
        run.Press(vk::Space, 50);
        run.Press(vk::A, 100);
        run.host.CallAt(run.host.TimeGetTime() + 150, [&] {
            EXPECT_EQ(run.State(), P::STATE_KEYCONFIG);
            EXPECT_EQ(run.Player().MenuCursor(), 15);
            EXPECT_EQ(run.dir.Read("falKRIM.ini"), fileBefore);
        });
        run.Press(vk::Down, 200);  // and back to 0
        run.Press(vk::Enter, 250); // valid: saved, back to the title
    });
    run.When(P::STATE_TITLE, [&] {
        EXPECT_EQ(run.Player().MenuCursor(), 3);
        run.CloseNow();
    });
    run.Run();
    ASSERT_TRUE(run.AllStepsDone());
    const std::vector<std::string> refused = {"重複しているキーがあります", "変更前の状態に戻しますか?",
                                              "重複しているキーがあります", "変更前の状態に戻しますか?",
                                              "キー情報を変更しました。"};
    EXPECT_EQ(boxesFrom(before), refused);
    const std::vector<VirtualHost::Box>& boxes = run.host.Boxes();
    ASSERT_EQ(boxes.size(), before + 5);
    EXPECT_EQ(boxes[before].caption, "無効な設定");
    EXPECT_EQ(boxes[before].icon, Host::Icon::Warning);
    EXPECT_EQ(boxes[before + 1].caption, "確認");
    EXPECT_EQ(boxes[before + 1].buttons, Host::Buttons::YesNo);
    EXPECT_EQ(boxes[before + 1].icon, Host::Icon::Warning);
    EXPECT_EQ(boxes[before + 4].caption, "変更完了");
    EXPECT_EQ(boxes[before + 4].icon, Host::Icon::None);
    const std::string ini = run.dir.Read("falKRIM.ini");
    EXPECT_NE(ini.find("P1_LEFT=86\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("P2_FALL=65\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("P2_FALL=76"), std::string::npos) << ini;
}

// A settings file's key map decides where the first key goes. A file that names no key at all
// (only a language, written before the first start) gets the default keys, written back; an
// unusable map sends the first key to the key configuration, where Enter tells what is wrong.
TEST(Screens, TheStoredKeyMapDecidesWhereTheFirstKeyGoes) {
    struct Case {
        const char* file;
        int32_t afterKey;
        const char* told; // the box that Enter on the key configuration shows
    };
    const Case cases[] = {
        {"[UI]\nLanguage=ja\n", P::STATE_TITLE, nullptr},
        {"[KEY]\nP1_LEFT=78\nP1_RIGHT=78\nP1_UP=71\nP1_DOWN=66\nP1_LTURN=90\nP1_RTURN=88\nP1_FALL=32\n"
         "P2_LEFT=37\nP2_RIGHT=39\nP2_UP=38\nP2_DOWN=40\nP2_LTURN=188\nP2_RTURN=190\nP2_FALL=76\n"
         "P0_ENTER=13\nP0_ESC=27\n",
         P::STATE_KEYCONFIG, "重複しているキーがあります"},
        {"[KEY]\nP1_LEFT=78\nP1_RIGHT=78\nP0_ENTER=13\nP0_ESC=27\n", P::STATE_KEYCONFIG,
         "キーのない操作があります:\r\n1-Player 上移動"},
        {"[KEY]\nP1_LEFT=86\nP1_RIGHT=78\nP1_UP=71\nP1_DOWN=66\nP1_LTURN=90\nP1_RTURN=88\nP1_FALL=32\n"
         "P2_LEFT=37\nP2_RIGHT=39\nP2_UP=38\nP2_DOWN=40\nP2_LTURN=188\nP2_RTURN=190\nP2_FALL=76\n"
         "P0_ENTER=13\n",
         P::STATE_KEYCONFIG, "キーのない操作があります:\r\nキャンセル"},
    };
    for (const Case& c : cases) {
        ProgramRun run([&c](TempFolder& dir) { dir.Write("falKRIM.ini", c.file); });
        run.When(P::STATE_DEMO, [&] { run.Press(vk::Enter); });
        run.When(c.afterKey, [&] {
            EXPECT_EQ(run.Player().MenuCursor(), 0);
            EXPECT_FALSE(run.Player().KeyWaiting());
            run.Press(vk::Enter, 100); // refused where the map is unusable
            run.host.CallAt(run.host.TimeGetTime() + 200, [&] { run.CloseNow(); });
        });
        run.Run();
        ASSERT_TRUE(run.AllStepsDone()) << c.file;
        if (!c.told) {
            EXPECT_EQ(run.dir.Read("falKRIM.ini"), std::string("[UI]\nLanguage=ja\n") + kDefaultKeyFile);
            continue;
        }
        EXPECT_EQ(run.Trace, (std::vector<int32_t>{P::STATE_DEMO, P::STATE_KEYCONFIG})) << c.file;
        EXPECT_TRUE(HasBox(run.host, c.told)) << c.file;
    }
}

TEST(Screens, ExitOnTheTitleEndsTheProgram) {
    ProgramRun run;
    bool ranLater = false;
    run.When(P::STATE_DEMO, [&] { run.Press(vk::Z); });
    run.When(P::STATE_TITLE, [&] {
        run.Press(vk::Up);
        run.Press(vk::Enter, 50);
        run.host.CallAt(run.host.TimeGetTime() + 5000, [&] { ranLater = true; });
    });
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.AllStepsDone());
    EXPECT_FALSE(ranLater);
    EXPECT_FALSE(run.host.TimerPeriodActive());
}

int PlayCommands(VirtualHost& host) {
    int n = 0;
    for (const std::string& c : host.Media().Commands())
        if (c.rfind("Play ", 0) == 0) ++n;
    return n;
}

// In the setup screens the music follows the chosen track: moving onto the music section keeps
// it, changing the value there restarts it, leaving the section keeps it, and 0 stops it.
TEST(Screens, SetupMusicFollowsTheChoice) {
    ProgramRun run([](TempFolder& dir) {
        for (const char* name : {"title.wav", "a.wav", "b.wav"})
            dir.Write(name, std::string("RIFF") + std::string(40, '\0'));
        dir.Write("falKRIM.ini", std::string(kDefaultKeyFile) +
                                     "[BGM]\nTitle=.\\title.wav\nTypeA=.\\a.wav\nTypeB=.\\b.wav\n");
    });
    struct Expect {
        int16_t key;
        const char* playing; // file name, or empty for silence
        bool restarted;
    };
    const std::vector<Expect> steps = {
        {vk::Down, "a.wav", false}, // onto the music section (the mode section is closed)
        {vk::Right, "b.wav", true}, // track B at once
        {vk::Up, "b.wav", false},   // off the section: B goes on
        {vk::Down, "b.wav", false}, {vk::Left, "a.wav", true}, {vk::Left, "", false}, // 0: no music
        {vk::Up, "", false},
    };
    run.When(P::STATE_DEMO, [&] {
        EXPECT_EQ(run.host.Media().PlayingPath(), run.dir.File("title.wav"));
        run.Press(vk::Z);
    });
    run.When(P::STATE_TITLE, [&] { run.Press(vk::Enter); });
    run.When(P::STATE_SETUP_A, [&] {
        EXPECT_EQ(run.host.Media().PlayingPath(), run.dir.File("a.wav"));
        for (size_t i = 0; i < steps.size(); ++i) {
            const int32_t at = 100 * static_cast<int32_t>(i);
            run.host.CallAt(run.host.TimeGetTime() + at, [&, i] {
                const int before = PlayCommands(run.host);
                run.Press(steps[i].key);
                run.host.CallAt(run.host.TimeGetTime() + 50, [&, i, before] {
                    SCOPED_TRACE("step " + std::to_string(i));
                    const std::string want = *steps[i].playing ? run.dir.File(steps[i].playing) : "";
                    EXPECT_EQ(run.host.Media().PlayingPath(), want);
                    EXPECT_EQ(PlayCommands(run.host) > before, steps[i].restarted);
                });
            });
        }
        run.host.CloseAt(run.host.TimeGetTime() + 100 * static_cast<int32_t>(steps.size()));
    });
    run.Run();
    EXPECT_TRUE(run.AllStepsDone());
}

// What plays with the built-in tunes: the title's at start-up, track A's in an A-Style game, a
// file where "falKRIM.ini" names one, and nothing at all with BuiltIn=0.
struct MusicCase {
    const char* name;
    const char* bgm; // the "BGM" section, or null for no settings file at all
    const char* title;
    const char* game;
    bool gameIsFile;
};

class BuiltInMusic : public ::testing::TestWithParam<MusicCase> {};

TEST_P(BuiltInMusic, TitleAndGameTracks) {
    const MusicCase& c = GetParam();
    ProgramRun run([&c](TempFolder& dir) {
        dir.Write("a.wav", std::string("RIFF") + std::string(40, '\0'));
        if (c.bgm) dir.Write("falKRIM.ini", std::string(kDefaultKeyFile) + c.bgm);
    });
    run.When(P::STATE_DEMO, [&] {
        EXPECT_EQ(run.host.Media().PlayingPath(), c.title);
        run.Press(vk::Z);
    });
    run.When(P::STATE_TITLE, [&] { run.Press(vk::Enter); });
    run.When(P::STATE_SETUP_A, [&] { run.Press(vk::Enter); });
    run.When(P::STATE_GAME_RUN, [&] {
        EXPECT_EQ(run.host.Media().PlayingPath(), c.gameIsFile ? run.dir.File(c.game) : c.game);
        run.CloseNow();
    });
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.AllStepsDone());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BuiltInMusic,
    ::testing::Values(MusicCase{"NoBgmSection", nullptr, "title.ogg", "a.ogg", false},
                      MusicCase{"TypeANamesAFile", "[BGM]\nTypeA=.\\a.wav\n", "title.ogg", "a.wav", true},
                      MusicCase{"BuiltInOff", "[BGM]\nBuiltIn=0\n", "", "", false}),
    [](const ::testing::TestParamInfo<MusicCase>& info) { return std::string(info.param.name); });

// What the program had done when its window closed; nothing may follow.
struct Closing {
    int32_t state = -1;
    int64_t presents = 0;
    std::string settings;
    bool records = false;
};

void Note(ProgramRun& run, Closing& at) {
    at.state = run.State();
    at.presents = run.host.Presents();
    at.settings = run.dir.Read("falKRIM.ini");
    at.records = run.dir.Exists("score.dat");
}

void CloseHere(ProgramRun& run, Closing& at) {
    Note(run, at);
    run.CloseNow();
}

void IntoGame(ProgramRun& run) {
    TitleItem(run, 0);
    run.When(P::STATE_SETUP_A, [&run] { run.Press(vk::Enter); });
}

void ToGameEnd(ProgramRun& run) {
    IntoGame(run);
    run.When(P::STATE_GAME_RUN, [&run] { run.DropPieces(); });
}

using Script = void (*)(ProgramRun&, Closing&);

struct CloseCase {
    const char* name;
    int32_t state;
    Script script;
};

const CloseCase kCloseCases[] = {
    {"Demo", P::STATE_DEMO,
     [](ProgramRun& r, Closing& c) { r.When(P::STATE_DEMO, [&] { CloseHere(r, c); }); }},
    {"Title", P::STATE_TITLE,
     [](ProgramRun& r, Closing& c) {
         r.When(P::STATE_DEMO, [&] { r.Press(vk::Z); });
         r.When(P::STATE_TITLE, [&] { CloseHere(r, c); });
     }},
    {"SetupA", P::STATE_SETUP_A,
     [](ProgramRun& r, Closing& c) {
         TitleItem(r, 0);
         r.When(P::STATE_SETUP_A, [&] { CloseHere(r, c); });
     }},
    {"SetupB", P::STATE_SETUP_B,
     [](ProgramRun& r, Closing& c) {
         TitleItem(r, 1);
         r.When(P::STATE_SETUP_B, [&] { CloseHere(r, c); });
     }},
    {"Setup2P", P::STATE_SETUP_2P,
     [](ProgramRun& r, Closing& c) {
         TitleItem(r, 2);
         r.When(P::STATE_SETUP_2P, [&] { CloseHere(r, c); });
     }},
    {"GameStarting", P::STATE_GAME_START,
     [](ProgramRun& r, Closing& c) {
         IntoGame(r);
         r.When(P::STATE_GAME_START, [&] { CloseHere(r, c); });
     }},
    {"GameRunning", P::STATE_GAME_RUN,
     [](ProgramRun& r, Closing& c) {
         IntoGame(r);
         r.When(P::STATE_GAME_RUN,
                [&] { r.host.CallAt(r.host.TimeGetTime() + 3000, [&] { CloseHere(r, c); }); });
     }},
    {"Paused", P::STATE_GAME_RUN,
     [](ProgramRun& r, Closing& c) {
         IntoGame(r);
         r.When(P::STATE_GAME_RUN, [&] {
             r.Press(vk::Esc);
             r.host.CallAt(r.host.TimeGetTime() + 2000, [&] {
                 EXPECT_TRUE(r.Player().Clock(0).Paused);
                 CloseHere(r, c);
             });
         });
     }},
    {"GameEnding", P::STATE_GAME_END,
     [](ProgramRun& r, Closing& c) {
         ToGameEnd(r);
         r.When(P::STATE_GAME_END, [&] { CloseHere(r, c); });
     }},
    {"Tally", P::STATE_TALLY,
     [](ProgramRun& r, Closing& c) {
         ToGameEnd(r);
         r.When(P::STATE_TALLY,
                [&] { r.host.CallAt(r.host.TimeGetTime() + 1000, [&] { CloseHere(r, c); }); });
     }},
    {"Result", P::STATE_RESULT,
     [](ProgramRun& r, Closing& c) {
         ToGameEnd(r);
         r.When(P::STATE_RESULT, [&] { CloseHere(r, c); });
     }},
    {"KeyConfiguration", P::STATE_KEYCONFIG,
     [](ProgramRun& r, Closing& c) {
         TitleItem(r, 3);
         r.When(P::STATE_KEYCONFIG, [&] {
             r.Press(vk::Space);
             r.host.CallAt(r.host.TimeGetTime() + 50, [&] { CloseHere(r, c); });
         });
     }},
    // Inside the revert question: the stored map is not read back, nothing is drawn.
    {"InsideTheRevertBox", P::STATE_KEYCONFIG,
     [](ProgramRun& r, Closing& c) {
         TitleItem(r, 3);
         r.When(P::STATE_KEYCONFIG, [&] {
             Note(r, c);
             r.host.QueueClose();
             r.Press(vk::Esc);
         });
     }},
    // Inside the confirmation of a valid map: the map is not saved.
    {"InsideTheSavedBox", P::STATE_KEYCONFIG,
     [](ProgramRun& r, Closing& c) {
         TitleItem(r, 3);
         r.When(P::STATE_KEYCONFIG, [&] {
             r.Press(vk::Space);
             r.Press(vk::A, 50);
             r.host.CallAt(r.host.TimeGetTime() + 100, [&] {
                 Note(r, c);
                 r.host.QueueClose();
                 r.Press(vk::Enter);
             });
         });
     }},
};

class CloseIn : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseIn, EndsTheProgramAtOnceAndNothingFollows) {
    ProgramRun run;
    Closing at;
    GetParam().script(run, at);
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.AllStepsDone());
    EXPECT_EQ(at.state, GetParam().state);
    EXPECT_EQ(run.host.Presents(), at.presents);
    EXPECT_EQ(run.dir.Read("falKRIM.ini"), at.settings);
    EXPECT_EQ(run.dir.Exists("score.dat"), at.records);
    EXPECT_FALSE(run.host.TimerPeriodActive());
}

INSTANTIATE_TEST_SUITE_P(Screens, CloseIn, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
