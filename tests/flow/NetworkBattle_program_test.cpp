// Network battles between two whole programs in one test, in virtual time, over an in-memory wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "DefaultKeyFile.h"
#include "ProgramPair.h"
#include "WellLayout.h"
#include "flow/ModuleMain.h"
#include "flow/ReplayCheck.h"
#include "host/VirtualHost.h"
#include "rules/ReplayGame.h"
#include "rules/clsField.h"
#include "rules/clsMap.h"
#include "score/clsScore.h"

namespace {

using P = clsPlayer;

// Each program leaves its demo for the title at a time of its own and closes there a while later.
// Whenever either runs, the other's clock is not behind it: neither can see what the other does
// later. Both runs of the pair go the same way.
TEST(NetworkBattleProgram, TwoProgramsKeepOneTimeToTheTitleAndClose) {
    const auto runPair = [] {
        ProgramPair pair({0, 0});
        std::array<std::vector<int32_t>, 2> trace;
        // Looks at the other side while this one runs: how often it was there, and behind.
        std::array<int, 2> together{}, behind{};
        const auto side = [&](int s, int32_t leaveDemo) {
            return [&, s, leaveDemo](ProgramRun& run) {
                const int32_t start = run.host.TimeGetTime();
                run.When(P::STATE_DEMO, [&, start, leaveDemo] {
                    run.Press(vk::Z, start + leaveDemo - run.host.TimeGetTime());
                });
                run.When(P::STATE_TITLE, [&] { run.host.CloseAt(run.host.TimeGetTime() + 700); });
                for (int32_t t = 0; t < 3000; t += 7)
                    run.host.CallAt(start + t, [&, s] {
                        VirtualHost* other = pair.Other(s);
                        if (!other) return;
                        ++together[s];
                        if (other->TimeGetTime() - run.host.TimeGetTime() < 0) ++behind[s];
                    });
                EXPECT_EQ(run.Run(), 0);
                EXPECT_TRUE(run.AllStepsDone());
                trace[s] = run.Trace;
                trace[s].push_back(run.host.TimeGetTime() - start);
            };
        };
        pair.Play(side(0, 300), side(1, 900));
        // Both ran side by side for as long as the first one ran, 1000 ms in polls 7 ms apart.
        EXPECT_GE(together[0], 1000 / 7);
        EXPECT_GE(together[1], 1000 / 7);
        EXPECT_EQ(behind, (std::array<int, 2>{0, 0}));
        return trace;
    };
    const auto first = runPair();
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(first[s].size(), 3u);
        EXPECT_EQ(first[s][0], P::STATE_DEMO);
        EXPECT_EQ(first[s][1], P::STATE_TITLE);
    }
    // Each closed 700 ms after the title came, a poll or two after its own key.
    EXPECT_GE(first[0][2], 300 + 700);
    EXPECT_LT(first[0][2], 300 + 700 + 20);
    EXPECT_GE(first[1][2], 900 + 700);
    EXPECT_LT(first[1][2], 900 + 700 + 20);
    EXPECT_EQ(runPair(), first);
}

// The join screen's query for battles goes to loopback, never past this machine.
void OnLoopback(int, TempFolder& folder) {
    folder.Write("falKRIM.ini", std::string(kDefaultKeyFile) + "[NET]\r\nQueryAddress=127.0.0.1\r\n");
}

// Types text on the join screen and sends it with Enter.
void Type(ProgramRun& run, const std::string& text) {
    int32_t after = 0;
    for (const char c : text) {
        const int16_t key = c == '.'   ? vk::Period
                            : c == ':' ? vk::Semicolon
                                       : static_cast<int16_t>(std::toupper(static_cast<unsigned char>(c)));
        run.Press(key, after);
        after += 60;
    }
    run.Press(vk::Enter, after);
}

// A player's way from the demo to a network battle: the host by its key on the 2P-Battle setup,
// the guest a while later by the other key and the typed address; each confirms the setup.
void ToBattle(ProgramRun& run, int side) {
    run.When(P::STATE_DEMO, [&run] { run.Press(vk::Z); });
    run.When(P::STATE_TITLE, [&run] {
        run.Press(vk::Down);
        run.Press(vk::Down, 50);
        run.Press(vk::Enter, 100);
    });
    if (side == 0) {
        run.When(P::STATE_SETUP_2P, [&run] { run.Press(vk::F3); });
    } else {
        run.When(P::STATE_SETUP_2P, [&run] { run.Press(vk::F4, 500); });
        run.When(P::STATE_NET_JOIN, [&run] { Type(run, "127.0.0.1"); });
    }
    run.When(P::STATE_NET_SETUP, [&run, side] {
        // The host sets the line goal to 25 rows: down to it, and one to the left.
        if (side == 0) {
            run.Press(vk::B);
            run.Press(vk::B, 50);
            run.Press(vk::V, 100);
        }
        run.Press(vk::Enter, 150);
    });
}

// A row of a well as the player sees it, from the left: '#' a block of a risen row, '.' empty,
// 'o' any other block.
std::string Row(const clsMap& map, int32_t row) {
    std::string cells;
    for (int32_t col = 1; col <= map.FWidth(); ++col) {
        const int32_t cell = map.Grid(col, row);
        cells += cell == clsMap::CELL_EMPTY ? '.' : cell == clsMap::CELL_DARK ? '#' : 'o';
    }
    return cells;
}
std::vector<std::string> Rows(const clsMap& map, int32_t from, int32_t to) {
    std::vector<std::string> rows;
    for (int32_t row = from; row <= to; ++row)
        rows.push_back(Row(map, row));
    return rows;
}
// A risen row: blocks but for the well's hole.
std::string Risen(const clsMap& map) {
    std::string cells(static_cast<size_t>(map.FWidth()), '#');
    cells[static_cast<size_t>(map.HoleColumn() - 1)] = '.';
    return cells;
}

// The pixels of the bottom rows of a well on a window's last frame.
std::vector<Color> BottomPixels(const VirtualHost& host, const PlayerField& well, int32_t rows) {
    std::vector<Color> pixels;
    for (int32_t y = well.FieldY + well.FieldH - 16 * rows; y < well.FieldY + well.FieldH; ++y)
        for (int32_t x = well.FieldX; x < well.FieldX + well.FieldW; ++x)
            pixels.push_back(host.Screen().GetPixel(x, y));
    return pixels;
}

// The colour at the winner's mark of a well on the battle's last screen.
Color Mark(const VirtualHost& host, const PlayerField& well) {
    return host.Screen().GetPixel(well.FieldX + (well.FieldW - 100) / 2 + 3,
                                  well.FieldY + (well.FieldH - 40) / 3 + 3);
}
constexpr Color kWinnerMark{255, 255, 51};
constexpr Color kLoserMark{28, 28, 28};

// What each side saw at the end of each battle.
struct Ending {
    int32_t result = -1;
    int32_t winsHere = -1;
    int32_t winsThere = -1;
    bool operator==(const Ending&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Ending& e) {
        return out << "result " << e.result << ", wins " << e.winsHere << ":" << e.winsThere;
    }
};

class NetworkBattleConnection : public ::testing::TestWithParam<MemoryWire::Conditions> {};

// A whole connection played by keys, on a local network and on a slow one that loses datagrams:
// the host's tetra sends four rows, which rise in the guest's well after its next landing, below
// the two rows that landing cleared; the guest's two rows send one back, which rises after the
// host's next landing; each arrives once, and each side's well shows on the other screen as it
// is. Then the host tops out and the guest wins on both screens; in the rematch the guest reaches
// the line goal, its wins add up to two on both sides, and the host leaves: the guest is told and
// back at the 2P-Battle setup.
TEST_P(NetworkBattleConnection, ByKeysRowsBothWaysATopOutAndAGoalInTheRematch) {
    ProgramPair pair(GetParam(), OnLoopback);
    std::array<std::vector<Ending>, 2> endings;
    std::array<std::vector<int32_t>, 2> traces;
    std::vector<std::string> guestRows;
    // Notes the end, looks at the marks, keeps a picture of the first end and asks for a rematch.
    const auto recordEnd = [&](ProgramRun& run, int side) {
        if (endings[static_cast<size_t>(side)].empty()) {
            EXPECT_TRUE(run.host.Screen().SavePng(std::string(FALKRIM_BINARY_DIR) + "/snapshot_network_" +
                                                  (side == 0 ? "host" : "guest") + ".png"));
        }
        const clsScore& score = *run.Player().Score();
        endings[static_cast<size_t>(side)].push_back(
            {run.Player().GameResult(), score.WinNum2P(0), score.WinNum2P(1)});
        const clsField& field = *run.Player().Field();
        const bool wonHere = run.Player().GameResult() == P::RESULT_WIN_1P;
        EXPECT_EQ(Mark(run.host, field.Players(0)), wonHere ? kWinnerMark : kLoserMark) << side;
        EXPECT_EQ(Mark(run.host, field.Players(1)), wonHere ? kLoserMark : kWinnerMark) << side;
        run.Press(vk::Enter, 100);
    };
    const auto hosting = [&](ProgramRun& run) {
        ToBattle(run, 0);
        run.When(P::STATE_GAME_RUN, [&] {
            const int32_t t0 = run.host.TimeGetTime();
            WellLayout(*run.Player().Field()).ReadyToClear(0, 4);
            run.Press(vk::Space, 100);
            // Whatever piece comes next lands in the emptied well; the guest's row rises under it.
            run.Press(vk::Space, 3000);
            run.host.CallAt(t0 + 3500, [&] {
                const clsField& field = *run.Player().Field();
                const clsMap& here = field.Maps(0);
                EXPECT_EQ(Row(here, 1), Risen(here));
                for (int32_t row = 2; row <= 20; ++row)
                    EXPECT_EQ(Row(here, row).find('#'), std::string::npos) << row;
                EXPECT_NE(Row(here, 2).find('o'), std::string::npos);
                EXPECT_EQ(Rows(field.Maps(1), 1, 7), guestRows);
                EXPECT_EQ(BottomPixels(run.host, field.Players(1), 7),
                          BottomPixels(*pair.Other(0), field.Players(0), 7));
                WellLayout(*run.Player().Field()).ReadyToTopOut(0);
            });
            run.Press(vk::Space, 3600);
        });
        run.When(P::STATE_RESULT, [&] { recordEnd(run, 0); });
        run.When(P::STATE_NET_SETUP, [&] { run.Press(vk::Enter); });
        run.When(P::STATE_RESULT, [&] { recordEnd(run, 0); });
        run.When(P::STATE_NET_SETUP, [&] {
            const clsScore& score = *run.Player().Score();
            EXPECT_EQ(score.WinNum2P(0), 0);
            EXPECT_EQ(score.WinNum2P(1), 2);
            run.Press(vk::Esc, 200);
        });
        run.When(P::STATE_SETUP_2P, [&] { run.CloseNow(); });
        EXPECT_EQ(run.Run(), 0);
        EXPECT_TRUE(run.AllStepsDone());
        traces[0] = run.Trace;
    };
    const auto joining = [&](ProgramRun& run) {
        ToBattle(run, 1);
        run.When(P::STATE_GAME_RUN, [&] {
            const int32_t t0 = run.host.TimeGetTime();
            WellLayout(*run.Player().Field()).ReadyToClear(0, 2);
            run.Press(vk::Space, 1500);
            run.host.CallAt(t0 + 2500, [&] {
                const clsMap& here = run.Player().Field()->Maps(0);
                guestRows = Rows(here, 1, 7);
                // The four risen rows, under what is left of the upright I after its two rows went.
                const std::string risen = Risen(here);
                EXPECT_EQ(guestRows, (std::vector<std::string>{risen, risen, risen, risen, ".........o",
                                                               ".........o", ".........."}));
            });
        });
        run.When(P::STATE_RESULT, [&] { recordEnd(run, 1); });
        run.When(P::STATE_NET_SETUP, [&] { run.Press(vk::Enter); });
        // Seven tetras reach the goal of 25 rows, and that ends the battle at once, long before the
        // host's first piece could land (some 40 s at level 0).
        int32_t rematchAt = 0;
        run.When(P::STATE_GAME_RUN, [&] {
            const int32_t t0 = run.host.TimeGetTime();
            rematchAt = t0;
            for (int32_t k = 0; k < 7; ++k) {
                run.host.CallAt(t0 + 1000 * k, [&] { WellLayout(*run.Player().Field()).ReadyToClear(0, 4); });
                run.Press(vk::Space, 1000 * k + 50);
            }
        });
        run.When(P::STATE_RESULT, [&] {
            EXPECT_EQ(run.Player().Score()->LineCls2P(0), 28);
            EXPECT_LT(run.host.TimeGetTime() - rematchAt, 12000);
            recordEnd(run, 1);
        });
        run.When(P::STATE_NET_SETUP, [] {});
        run.When(P::STATE_SETUP_2P, [&] {
            ASSERT_FALSE(run.host.Boxes().empty());
            EXPECT_EQ(run.host.Boxes().back().text, "対戦相手が対戦を終了しました。");
            run.CloseNow();
        });
        EXPECT_EQ(run.Run(), 0);
        EXPECT_TRUE(run.AllStepsDone());
        traces[1] = run.Trace;
    };
    pair.Play(hosting, joining);
    EXPECT_EQ(pair.joined, "127.0.0.1:26026");
    EXPECT_EQ(endings[0], (std::vector<Ending>{{P::RESULT_WIN_2P, 0, 1}, {P::RESULT_WIN_2P, 0, 2}}));
    EXPECT_EQ(endings[1], (std::vector<Ending>{{P::RESULT_WIN_1P, 1, 0}, {P::RESULT_WIN_1P, 2, 0}}));
    const std::vector<int32_t> battle = {P::STATE_GAME_START, P::STATE_GAME_RUN, P::STATE_GAME_END,
                                         P::STATE_RESULT, P::STATE_NET_SETUP};
    std::array<std::vector<int32_t>, 2> expected = {
        std::vector<int32_t>{P::STATE_DEMO, P::STATE_TITLE, P::STATE_SETUP_2P, P::STATE_NET_HOST,
                             P::STATE_NET_SETUP},
        std::vector<int32_t>{P::STATE_DEMO, P::STATE_TITLE, P::STATE_SETUP_2P, P::STATE_NET_JOIN,
                             P::STATE_NET_CONNECT, P::STATE_NET_SETUP}};
    for (std::vector<int32_t>& e : expected) {
        for (int n = 0; n < 2; ++n)
            e.insert(e.end(), battle.begin(), battle.end());
        e.push_back(P::STATE_SETUP_2P);
    }
    EXPECT_EQ(traces, expected);
}

// Rematches on a slow line, where the host's next battle starts before the guest's first picture
// of it arrives: each battle's panels start afresh on both screens. The guest clears 8, then 4,
// then 4 lines; each time the host's screen shows the guest's count, the guest's the host's 0.
TEST(NetworkBattleProgram, EveryRematchShowsBothPanelsAfreshOnBothScreens) {
    ProgramPair pair({80, 0.05}, OnLoopback);
    constexpr int kBattles = 3;
    const std::array<int32_t, kBattles> tetras = {2, 1, 1};
    // Per side and battle: its own lines and the other side's as its screen shows them.
    std::array<std::vector<std::pair<int32_t, int32_t>>, 2> seen;
    const auto side = [&](int s) {
        return [&, s](ProgramRun& run) {
            ToBattle(run, s);
            for (int b = 0; b < kBattles; ++b) {
                run.When(P::STATE_GAME_RUN, [&, s, b] {
                    const int32_t t0 = run.host.TimeGetTime();
                    if (s == 1)
                        for (int32_t k = 0; k < tetras[static_cast<size_t>(b)]; ++k) {
                            run.host.CallAt(t0 + 200 + 1000 * k,
                                            [&] { WellLayout(*run.Player().Field()).ReadyToClear(0, 4); });
                            run.Press(vk::Space, 250 + 1000 * k);
                        }
                    run.host.CallAt(t0 + 4000, [&, s] {
                        const clsScore& score = *run.Player().Score();
                        seen[static_cast<size_t>(s)].push_back({score.LineCls2P(0), score.LineCls2P(1)});
                        if (s == 0) WellLayout(*run.Player().Field()).ReadyToTopOut(0);
                    });
                    if (s == 0) run.Press(vk::Space, 4100);
                });
                run.When(P::STATE_RESULT, [&] { run.Press(vk::Enter, 100); });
                if (b + 1 < kBattles) run.When(P::STATE_NET_SETUP, [&] { run.Press(vk::Enter, 100); });
            }
            if (s == 0)
                run.When(P::STATE_NET_SETUP, [&] { run.Press(vk::Esc, 200); });
            else
                run.When(P::STATE_NET_SETUP, [] {});
            run.When(P::STATE_SETUP_2P, [&] { run.CloseNow(); });
            EXPECT_EQ(run.Run(), 0);
            EXPECT_TRUE(run.AllStepsDone()) << ::testing::PrintToString(run.Trace);
        };
    };
    pair.Play(side(0), side(1));
    std::vector<std::pair<int32_t, int32_t>> host, guest;
    for (const int32_t t : tetras) {
        host.push_back({0, 4 * t});
        guest.push_back({4 * t, 0});
    }
    EXPECT_EQ(seen[0], host);
    EXPECT_EQ(seen[1], guest);
}

INSTANTIATE_TEST_SUITE_P(NetworkBattleProgram, NetworkBattleConnection,
                         ::testing::Values(MemoryWire::Conditions{1, 0}, MemoryWire::Conditions{80, 0.05}),
                         [](const ::testing::TestParamInfo<MemoryWire::Conditions>& info) {
                             return std::string(info.param.loss == 0 ? "LocalNetwork" : "SlowAndLossy");
                         });

// A battle of hard drops by keys alone on both sides, until a well tops out: the sides agree on
// the winner, and a second run of the same pair ends the same, to the pixel on both screens.
TEST(NetworkBattleProgram, ABattleOfHardDropsEndsAlikeOnBothSidesAndInEveryRun) {
    struct Seen {
        std::array<Ending, 2> ends;
        std::array<std::vector<Color>, 2> screens;
    };
    const auto play = [] {
        ProgramPair pair({20, 0.05}, OnLoopback);
        Seen seen;
        const auto side = [&](int s) {
            return [&, s](ProgramRun& run) {
                ToBattle(run, s);
                run.When(P::STATE_GAME_RUN, [&] { run.DropPieces(); });
                run.When(P::STATE_RESULT, [&, s] {
                    const clsScore& score = *run.Player().Score();
                    seen.ends[static_cast<size_t>(s)] = {run.Player().GameResult(), score.WinNum2P(0),
                                                         score.WinNum2P(1)};
                    for (int y = 0; y < run.host.Screen().Height(); ++y)
                        for (int x = 0; x < run.host.Screen().Width(); ++x)
                            seen.screens[static_cast<size_t>(s)].push_back(run.host.Screen().GetPixel(x, y));
                    // Long enough for the other side to see its result too.
                    run.host.CloseAt(run.host.TimeGetTime() + 500);
                });
                EXPECT_EQ(run.Run(), 0);
                EXPECT_TRUE(run.AllStepsDone()) << s;
            };
        };
        pair.Play(side(0), side(1));
        return seen;
    };
    const Seen first = play();
    const bool hostWon = first.ends[0].result == P::RESULT_WIN_1P;
    EXPECT_EQ(first.ends[0],
              (Ending{hostWon ? P::RESULT_WIN_1P : P::RESULT_WIN_2P, hostWon ? 1 : 0, hostWon ? 0 : 1}));
    EXPECT_EQ(first.ends[1],
              (Ending{hostWon ? P::RESULT_WIN_2P : P::RESULT_WIN_1P, hostWon ? 0 : 1, hostWon ? 1 : 0}));
    const Seen second = play();
    EXPECT_EQ(second.ends, first.ends);
    EXPECT_TRUE(second.screens == first.screens);
}

// A network battle is each side's last replay: its own keys and clock, and the other well as its
// pictures arrived. It verifies, says what it checked, and played again ends with both wells as
// the battle left them on that side's screen.
TEST(NetworkBattleProgram, EachSideKeepsTheBattleAsItsLastReplayWithBothWells) {
    ProgramPair pair({20, 0.05}, OnLoopback);
    std::array<std::string, 2> kept;
    std::array<std::array<std::vector<std::string>, 2>, 2> wells;
    std::array<int32_t, 2> results{};
    const auto side = [&](int s) {
        return [&, s](ProgramRun& run) {
            ToBattle(run, s);
            run.When(P::STATE_GAME_RUN, [&] { run.DropPieces(); });
            run.When(P::STATE_RESULT, [&, s] {
                for (int32_t w = 0; w < 2; ++w)
                    wells[static_cast<size_t>(s)][static_cast<size_t>(w)] =
                        Rows(run.Player().Field()->Maps(w), 1, 20);
                results[static_cast<size_t>(s)] = run.Player().GameResult();
                run.host.CloseAt(run.host.TimeGetTime() + 500);
            });
            EXPECT_EQ(run.Run(), 0);
            EXPECT_TRUE(run.AllStepsDone()) << s;
            std::ifstream file(run.folder + "/replays/last.rpl", std::ios::binary);
            kept[static_cast<size_t>(s)].assign(std::istreambuf_iterator<char>(file), {});
        };
    };
    pair.Play(side(0), side(1));
    TempFolder dir;
    for (size_t s = 0; s < 2; ++s) {
        const ReplayFile::Decoded decoded = ReplayFile::Decode(kept[s]);
        ASSERT_TRUE(decoded.replay) << s;
        const ReplayFile& replay = *decoded.replay;
        EXPECT_FALSE(replay.OtherSide().empty()) << s;
        EXPECT_EQ(replay.GetResult().outcome, results[s]) << s;
        dir.Write("battle.rpl", kept[s]);
        std::ostringstream out, err;
        EXPECT_EQ(ReplayCheck::Verify(dir.File("battle.rpl"), out, err), ReplayCheck::MATCH) << err.str();
        EXPECT_NE(out.str().find("this side's well checked"), std::string::npos) << out.str();

        VirtualHost host(dir.Path());
        ModuleMain program(host);
        program.CreateObjects();
        clsField& field = *program.Player()->Field();
        ReplayGame game(replay, field, *program.Player()->BGM(), ReplayGame::Pace::Fast);
        EXPECT_TRUE(game.Run()) << s;
        EXPECT_EQ(Rows(field.Maps(0), 1, 20), wells[s][0]) << s;
        EXPECT_EQ(Rows(field.Maps(1), 1, 20), wells[s][1]) << s;
        // The other well holds what the other side played, not an empty well.
        EXPECT_NE(wells[s][1], std::vector<std::string>(20, std::string(10, '.'))) << s;
    }
}

// The other side gone in the middle of a battle, by a cut cable or a closed window: within three
// seconds the side left says why and is back at the 2P-Battle setup, with no win counted.
struct Gone {
    const char* name;
    bool cut; // else the guest's window closes
    const char* told;
};

class NetworkBattleGone : public ::testing::TestWithParam<Gone> {};

TEST_P(NetworkBattleGone, TheSideLeftIsToldWithinThreeSecondsAndCountsNoWin) {
    const Gone& c = GetParam();
    ProgramPair pair({20, 0.05}, OnLoopback);
    int32_t goneAt = 0;
    const auto side = [&](int s) {
        return [&, s](ProgramRun& run) {
            ToBattle(run, s);
            run.When(P::STATE_GAME_RUN, [&, s] {
                run.DropPieces(4);
                if (s == 1)
                    run.host.CallAt(run.host.TimeGetTime() + 1000, [&] {
                        goneAt = run.host.TimeGetTime();
                        if (c.cut)
                            pair.wire.Cut();
                        else
                            run.CloseNow();
                    });
            });
            if (s == 1 && !c.cut) {
                EXPECT_EQ(run.Run(), 0);
                return;
            }
            run.When(P::STATE_SETUP_2P, [&] {
                EXPECT_LE(run.host.TimeGetTime() - goneAt, 3000);
                ASSERT_FALSE(run.host.Boxes().empty());
                EXPECT_EQ(run.host.Boxes().back().text, c.told);
                EXPECT_EQ(run.Player().GameResult(), P::RESULT_ABANDONED);
                EXPECT_EQ(std::count(run.Trace.begin(), run.Trace.end(), P::STATE_RESULT), 0);
                EXPECT_EQ(run.Player().Score()->WinNum2P(0) + run.Player().Score()->WinNum2P(1), 0);
                run.CloseNow();
            });
            EXPECT_EQ(run.Run(), 0);
            EXPECT_TRUE(run.AllStepsDone()) << s;
        };
    };
    pair.Play(side(0), side(1));
}

INSTANTIATE_TEST_SUITE_P(NetworkBattleProgram, NetworkBattleGone,
                         ::testing::Values(Gone{"WireCut", true, "対戦相手との通信が途絶えました。"},
                                           Gone{"WindowClosed", false, "対戦相手が対戦を終了しました。"}),
                         [](const ::testing::TestParamInfo<Gone>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
