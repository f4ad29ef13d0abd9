// A battle against another computer in virtual time: this game's loop on one end of an
// in-memory wire with a delay and losses, the other side's session on the other, driven by the test.
#include "flow/NetworkOpponent.h"

#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "host/MemoryWire.h"
#include "net/BattleCodec.h"

namespace {

class NetworkBattleTest : public ::testing::Test, public PlayFixture {
  protected:
    // Both sessions greet and confirm in no time, then the wire slows down and loses datagrams.
    void SetUp() override {
        Start();
        Choose(clsRequire::GAME_2P, 0);
        ours.SetOurSetup({0, 0, 1, 0, true});
        theirs.SetOurSetup({0, 0, 0, 0, true});
        for (int n = 0; n < 5; ++n) {
            ours.Update(host.TimeGetTime());
            theirs.Update(host.TimeGetTime());
        }
        ASSERT_TRUE(ours.TakeStart());
        ASSERT_TRUE(theirs.TakeStart());
        wire.SetConditions({20, 0.05});
        player->NetworkBattle(&ours);
        // The other side answers every 5 ms while the game runs; once quiet, it only keeps in touch.
        for (int32_t t = -300; t < 6000; t += 5)
            host.CallAt(S + t, [this, t] { quiet ? KeepInTouch(t) : theirs.Update(host.TimeGetTime()); });
    }
    // A peer that reads everything, answers nothing and says it is there every 250 ms.
    void KeepInTouch(int32_t t) {
        while (links[1]->Receive()) {
        }
        if (t % BattleSession::ALIVE_MS == 0) links[1]->Send(BattleCodec::Encode(BattleMessage::Alive{}));
    }
    void TearDown() override { player->NetworkBattle(nullptr); }

    bool quiet = false;
    MemoryWire wire{[this] { return host.TimeGetTime(); }, {0, 0}};
    std::unique_ptr<NetLink> links[2] = {wire.End(0), wire.End(1)};
    BattleSession ours{*links[0], BattleSession::Role::Host, host.TimeGetTime()};
    BattleSession theirs{*links[1], BattleSession::Role::Guest, host.TimeGetTime()};
};

// A tetra here sends four rows, taken there once; two rows from there rise here after this
// landing, below what it cleared; the other well shows as the other side tells it; their top-out
// is our win, on both sides.
TEST_F(NetworkBattleTest, RowsCrossOnceAndTheirTopOutIsOurWin) {
    host.CallAt(S - 100, [&] {
        Fill(0, 1, 4, 10);
        PlaceUprightI(0, 10);
    });
    // Rows go only after the clear that earns them is shown: three lines there earn two rows.
    host.CallAt(S + 5, [&] {
        theirs.ShowOurs({}, BattleMessage::Piece{2, 1, 4, 18, 5}, BattleMessage::Panel{0, 0, 3},
                        host.TimeGetTime(), true);
        theirs.SendRows(2);
    });
    host.KeyPressAt(S + 10, Keys::P1_FALL);
    BattleMessage::Well shown;
    shown.cells[0] = 3;
    shown.cells[11] = 16 + 8;
    host.CallAt(S + 100, [&] {
        theirs.ShowOurs(shown, BattleMessage::Piece{2, 1, 4, 18, 5}, BattleMessage::Panel{0, 0, 7},
                        host.TimeGetTime());
    });
    int32_t rowsThere = 0;
    host.CallAt(S + 1500, [&] {
        rowsThere = theirs.TakeRows();
        const clsMap& well = Field().Maps(0);
        for (int32_t row = 1; row <= 3; ++row)
            for (int32_t col = 1; col <= 10; ++col)
                EXPECT_EQ(well.Grid(col, row), row == 3                   ? clsMap::CELL_EMPTY
                                               : col == well.HoleColumn() ? clsMap::CELL_EMPTY
                                                                          : clsMap::CELL_DARK)
                    << col << "," << row;
        EXPECT_EQ(Field().Maps(1).Grid(1, 1), 3);
        EXPECT_EQ(Field().Maps(1).Grid(2, 2), 16 + 8);
        EXPECT_EQ(Piece(1).NextType, 5);
        EXPECT_EQ(Score().LineCls2P(1), 7);
        EXPECT_EQ(Score().LineCls2P(0), 4);
        theirs.EndOurs(BattleSession::Outcome::TopOut);
    });
    host.CallAt(S + 2500, [&] {
        EXPECT_EQ(player->GameResult(), clsPlayer::RESULT_WIN_1P);
        EXPECT_TRUE(CurtainOn(1));
        ASSERT_TRUE(theirs.Verdict());
        EXPECT_FALSE(*theirs.Verdict());
        rowsThere += theirs.TakeRows();
    });
    host.CloseAt(S + 2501);
    EXPECT_FALSE(Play());
    EXPECT_EQ(rowsThere, 4);
    EXPECT_EQ(Score().WinNum2P(0), 1);
    EXPECT_EQ(Score().WinNum2P(1), 0);
    // The whole exchange, each way, stays far below 20 KB a second.
    const double seconds = (host.TimeGetTime() - (S - 300)) / 1000.0;
    EXPECT_LT(links[0]->Counts().bytesSent / seconds, 20000);
    EXPECT_LT(links[1]->Counts().bytesSent / seconds, 20000);
    std::cout << "bytes per second, this side " << links[0]->Counts().bytesSent / seconds << ", other side "
              << links[1]->Counts().bytesSent / seconds << "\n";
}

TEST_F(NetworkBattleTest, OurTopOutIsAgreedAndTheirWin) {
    host.CallAt(S + 100, [&] { ReadyToTopOut(0); });
    host.KeyPressAt(S + 110, Keys::P1_FALL);
    host.CallAt(S + 2500, [&] {
        EXPECT_EQ(player->GameResult(), clsPlayer::RESULT_WIN_2P);
        EXPECT_TRUE(CurtainOn(0));
        ASSERT_TRUE(theirs.Verdict());
        EXPECT_TRUE(*theirs.Verdict());
    });
    host.CloseAt(S + 2501);
    EXPECT_FALSE(Play());
    EXPECT_EQ(Score().WinNum2P(1), 1);
}

// Esc pauses nothing here, since the other computer's game would go on: it leaves the battle for
// the battle's setup at once, nobody's win counted, and the other side learns of it.
TEST_F(NetworkBattleTest, EscLeavesTheBattleAndTheOtherSideLearnsOfIt) {
    host.KeyPressAt(S + 50, Keys::ESC);
    ASSERT_TRUE(Play());
    EXPECT_LE(host.TimeGetTime() - (S + 50), 1000);
    EXPECT_FALSE(player->Clock(0).Paused);
    EXPECT_EQ(G_Basic::ScreenState(), clsPlayer::STATE_SETUP_2P);
    EXPECT_EQ(Score().WinNum2P(0) + Score().WinNum2P(1), 0);
    // The other side's updates run as the virtual clock passes.
    for (int32_t n = 0; n < 600 && theirs.State() != BattleSession::Phase::Closed; ++n) {
        host.Sleep(5);
        theirs.Update(host.TimeGetTime());
    }
    EXPECT_EQ(theirs.Why(), BattleSession::Trouble::PeerLeft);
}

// Our top-out waits for the other side's end, which never comes though the peer keeps in touch:
// Esc leaves that wait at once, long before the agreement's deadline, and no win is counted.
TEST_F(NetworkBattleTest, EscLeavesTheWaitForAnEndThatNeverComes) {
    host.CallAt(S + 100, [&] {
        quiet = true;
        ReadyToTopOut(0);
    });
    host.KeyPressAt(S + 110, Keys::P1_FALL);
    host.CallAt(S + 1000, [&] {
        EXPECT_EQ(ours.State(), BattleSession::Phase::Ended);
        EXPECT_FALSE(ours.Verdict());
    });
    host.KeyPressAt(S + 1010, Keys::ESC);
    ASSERT_TRUE(Play());
    EXPECT_LE(host.TimeGetTime() - (S + 1010), 500);
    EXPECT_EQ(ours.Why(), BattleSession::Trouble::Left);
    EXPECT_EQ(G_Basic::ScreenState(), clsPlayer::STATE_SETUP_2P);
    EXPECT_EQ(Score().WinNum2P(0) + Score().WinNum2P(1), 0);
}

// Seven tetras there before a landing here owe more rows than the well holds: it fills to the top,
// as at one keyboard, and the next piece has no room, which is their win.
TEST_F(NetworkBattleTest, MoreRowsThanTheWellHoldsFillItAndAreTheirWin) {
    host.CallAt(S + 5, [&] {
        for (int n = 1; n <= 7; ++n) {
            theirs.ShowOurs({}, BattleMessage::Piece{2, 1, 4, 18, 5}, BattleMessage::Panel{0, 0, 4 * n},
                            host.TimeGetTime(), true);
            theirs.SendRows(4);
        }
    });
    host.KeyPressAt(S + 500, Keys::P1_FALL);
    host.CallAt(S + 2500, [&] {
        EXPECT_EQ(player->GameResult(), clsPlayer::RESULT_WIN_2P);
        EXPECT_TRUE(CurtainOn(0));
    });
    host.CloseAt(S + 2501);
    EXPECT_FALSE(Play());
    EXPECT_EQ(Score().WinNum2P(1), 1);
}

// A cut cable: the side left says so within three seconds and goes back to the battle's setup,
// nobody's win counted. The keys here cannot replay the other well, so no replay is kept.
TEST_F(NetworkBattleTest, ACutInTheMiddleEndsTheBattleWithAMessageInTime) {
    host.CallAt(S + 1000, [&] { wire.Cut(); });
    ASSERT_TRUE(Play());
    EXPECT_LE(host.TimeGetTime() - (S + 1000), 3000);
    ASSERT_FALSE(host.Boxes().empty());
    EXPECT_EQ(host.Boxes().back().text, "対戦相手との通信が途絶えました。");
    EXPECT_EQ(G_Basic::ScreenState(), clsPlayer::STATE_SETUP_2P);
    EXPECT_EQ(Score().WinNum2P(0) + Score().WinNum2P(1), 0);
    EXPECT_FALSE(dir.Exists("replays/last.rpl"));
}

} // namespace
