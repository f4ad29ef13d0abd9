// A battle's conversation between two sessions over an in-memory wire, in virtual time.
#include "net/BattleSession.h"

#include <gtest/gtest.h>

#include "host/MemoryWire.h"
#include "net/BattleCodec.h"

namespace {

using namespace BattleMessage;
using Session = BattleSession;

// A host and a guest session on both ends of one wire, and the virtual clock they share.
struct Battle {
    explicit Battle(MemoryWire::Conditions conditions = {0, 0})
        : wire([this] { return now; }, conditions), links{wire.End(0), wire.End(1)},
          host(*links[0], Session::Role::Host, 0), guest(*links[1], Session::Role::Guest, 0) {}
    void Run(int32_t ms) {
        for (int32_t t = 0; t < ms; ++t) {
            ++now;
            host.Update(now);
            guest.Update(now);
        }
    }
    // Both confirm their choices (a goal of 25 lines) and the battle starts on both sides.
    void Start() {
        Run(10);
        host.SetOurSetup({1, 2, 0, 4, true});
        guest.SetOurSetup({5, 0, 0, 0, true});
        Run(500);
        ASSERT_TRUE(host.TakeStart());
        ASSERT_TRUE(guest.TakeStart());
        lines = {0, 0};
    }
    // A side's panel as its setup has it.
    Panel PanelOf(const Session& s, int32_t cleared) const {
        return &s == &host ? Panel{1, 2, cleared} : Panel{5, 0, cleared};
    }
    // A side clears rows at once, shows it and sends what that earns, as a well does.
    void Clear(Session& s, int32_t rows) {
        int32_t& cleared = lines[&s == &host ? 0 : 1];
        cleared += rows;
        s.ShowOurs(Well{}, kPiece, PanelOf(s, cleared), now, true);
        s.SendRows(rows == 4 ? 4 : rows - 1);
    }
    // A side reaches the goal: its panel shows the lines, then its end goes out.
    void Goal(Session& s) {
        s.ShowOurs(Well{}, kPiece, PanelOf(s, 25), now, true);
        s.EndOurs(Session::Outcome::Goal);
    }
    std::array<int32_t, 2> lines{};
    static constexpr Piece kPiece{0, 0, 4, 1, 0};
    int32_t now = 0;
    MemoryWire wire;
    std::unique_ptr<NetLink> links[2];
    Session host;
    Session guest;
};

TEST(BattleSession, ChoicesCrossAndTheBattleStartsOnBothSidesOnceBothConfirm) {
    Battle b({20, 0});
    b.Run(100);
    EXPECT_EQ(b.host.State(), Session::Phase::Setup);
    EXPECT_EQ(b.guest.State(), Session::Phase::Setup);
    b.guest.SetOurSetup({7, 3, 0, 0, false});
    b.host.SetOurSetup({2, 1, 2, 5, true});
    b.Run(100);
    EXPECT_EQ(b.host.TheirSetup(), (BattleMessage::Setup{7, 3, 0, 0, false}));
    EXPECT_EQ(b.guest.TheirSetup(), (BattleMessage::Setup{2, 1, 2, 5, true}));
    EXPECT_FALSE(b.host.TakeStart());
    // A confirmation is final: later changes are not sent.
    b.host.SetOurSetup({9, 1, 2, 5, true});
    b.guest.SetOurSetup({7, 3, 0, 0, true});
    // The host starts when the guest's confirmation arrives, the guest one delay later.
    b.Run(20);
    EXPECT_TRUE(b.host.TakeStart());
    EXPECT_FALSE(b.guest.TakeStart());
    b.Run(20);
    EXPECT_TRUE(b.guest.TakeStart());
    EXPECT_FALSE(b.guest.TakeStart());
    EXPECT_EQ(b.guest.TheirSetup().level, 2);
}

TEST(BattleSession, RowsArriveOnceEachBothWaysThroughDelayAndLosses) {
    Battle b({80, 0.05});
    b.Start();
    int32_t atHost = 0, atGuest = 0;
    for (int n = 0; n < 200; ++n) {
        b.Clear(b.host, n % 3 == 0 ? 4 : 2);
        b.Clear(b.guest, 3);
        b.Run(20);
        atHost += b.host.TakeRows();
        atGuest += b.guest.TakeRows();
    }
    b.Run(3000);
    atHost += b.host.TakeRows();
    atGuest += b.guest.TakeRows();
    EXPECT_EQ(atGuest, 67 * 4 + 133);
    EXPECT_EQ(atHost, 400);
    EXPECT_EQ(b.host.State(), Session::Phase::Playing);
}

TEST(BattleSession, TheOtherWellIsShownWithinAFewFrames) {
    Battle b({10, 0});
    b.Start();
    Well w;
    w.cells[3] = 5;
    b.guest.ShowOurs(w, Piece{2, 1, 4, 18, 6}, Panel{5, 0, 12}, b.now);
    b.Run(b.guest.SNAPSHOT_MS);
    EXPECT_EQ(b.host.TheirWell(), w);
    EXPECT_EQ(b.host.TheirPiece(), (Piece{2, 1, 4, 18, 6}));
    EXPECT_EQ(b.host.TheirPanel(), (Panel{5, 0, 12}));
}

// A top-out comes right after a landing changed the well: that last picture is not held back by
// the pace of pictures, nor lost to the end that follows it. The side that hears of the end sends
// the picture it had held back for the pace before its own end.
TEST(BattleSession, TheLastPicturesGoOutWithTheEnd) {
    Battle b({10, 0});
    b.Start();
    Well w;
    b.guest.ShowOurs(w, Piece{2, 1, 4, 18, 6}, Panel{5, 0, 12}, b.now);
    b.host.ShowOurs(w, Piece{1, 0, 4, 10, 2}, Panel{1, 2, 0}, b.now);
    b.Run(1);
    b.host.ShowOurs(w, Piece{1, 0, 4, 11, 2}, Panel{1, 2, 0}, b.now);
    w.cells[7] = 4;
    b.guest.ShowOurs(w, Piece{6, 0, 4, 1, 3}, Panel{5, 0, 12}, b.now, true);
    b.guest.EndOurs(Session::Outcome::TopOut);
    b.Run(100);
    EXPECT_EQ(b.host.TheirWell(), w);
    EXPECT_EQ(b.host.TheirPiece(), (Piece{6, 0, 4, 1, 3}));
    EXPECT_EQ(b.guest.TheirPiece(), (Piece{1, 0, 4, 11, 2}));
    ASSERT_TRUE(b.host.Verdict());
    EXPECT_TRUE(*b.host.Verdict());
}

TEST(BattleSession, BothSidesAgreeOnTheWinner) {
    using O = Session::Outcome;
    struct Case {
        const char* name;
        std::optional<O> host, guest;
        bool together; // both end before either hears the other
        bool hostWins;
    };
    const Case cases[] = {
        {"host tops out", O::TopOut, std::nullopt, false, false},
        {"guest reaches the goal", std::nullopt, O::Goal, false, false},
        {"host reaches the goal", O::Goal, std::nullopt, false, true},
        {"goal against top-out at once", O::Goal, O::TopOut, true, true},
        {"top-out against goal at once", O::TopOut, O::Goal, true, false},
        {"two top-outs at once", O::TopOut, O::TopOut, true, false},
        {"two goals at once", O::Goal, O::Goal, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Battle b({30, 0});
        b.Start();
        const auto end = [&b](Session& s, O o) { o == O::Goal ? b.Goal(s) : s.EndOurs(o); };
        if (c.host) end(b.host, *c.host);
        if (!c.together) b.Run(100);
        if (c.guest) end(b.guest, *c.guest);
        b.Run(200);
        ASSERT_TRUE(b.host.Verdict());
        ASSERT_TRUE(b.guest.Verdict());
        EXPECT_EQ(*b.host.Verdict(), c.hostWins);
        EXPECT_EQ(*b.guest.Verdict(), !c.hostWins);
    }
}

TEST(BattleSession, ARematchGoesBackToSetupAndCountsRowsAfresh) {
    Battle b({15, 0});
    b.Start();
    b.Clear(b.host, 3);
    b.host.EndOurs(Session::Outcome::TopOut);
    b.Run(100);
    b.host.AskRematch();
    b.Run(100);
    EXPECT_EQ(b.host.State(), Session::Phase::Ended);
    b.guest.AskRematch();
    b.Run(100);
    EXPECT_EQ(b.host.State(), Session::Phase::Setup);
    EXPECT_EQ(b.guest.State(), Session::Phase::Setup);
    b.guest.TakeRows();
    b.Start();
    // The guest shows the host's panel from nought again, and the new battle's lines earn rows.
    EXPECT_EQ(b.guest.TheirPanel(), Panel{});
    b.Clear(b.host, 4);
    b.Run(100);
    EXPECT_EQ(b.guest.TakeRows(), 4);
    EXPECT_EQ(b.guest.TheirPanel(), (Panel{1, 2, 4}));
    EXPECT_EQ(b.guest.State(), Session::Phase::Playing);
}

TEST(BattleSession, TheSideLeftIsToldWithinThreeSeconds) {
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut" : "left");
        Battle b({20, 0});
        b.Start();
        b.Run(1000);
        if (cut)
            b.wire.Cut();
        else
            b.guest.Leave();
        const int32_t at = b.now;
        while (b.host.State() != Session::Phase::Closed && b.now - at < 5000)
            b.Run(1);
        EXPECT_LE(b.now - at, 3000);
        EXPECT_EQ(b.host.Why(), cut ? Session::Trouble::Silent : Session::Trouble::PeerLeft);
    }
}

// A link that watches its peer's answers itself, as ENet does: a stall on it is no silence to
// the session, and only the link's own verdict ends the battle.
struct WatchfulLink : NetLink {
    explicit WatchfulLink(std::unique_ptr<NetLink> inner) : inner(std::move(inner)) {}
    void Send(std::span<const uint8_t> message) override { inner->Send(message); }
    std::optional<std::vector<uint8_t>> Receive() override { return lost ? std::nullopt : inner->Receive(); }
    Status State() override { return lost ? Status::Closed : inner->State(); }
    Reason Why() const override { return lost ? Reason::Lost : inner->Why(); }
    void Close() override { inner->Close(); }
    Traffic Counts() const override { return inner->Counts(); }
    uint16_t Port() const override { return 0; }
    bool NoticesSilence() const override { return true; }
    std::unique_ptr<NetLink> inner;
    bool lost = false;
};

TEST(BattleSession, OnALinkThatWatchesItsPeerALongStallIsNoSilenceButItsVerdictIs) {
    int32_t now = 0;
    MemoryWire wire([&] { return now; }, {20, 0});
    WatchfulLink link(wire.End(0));
    const std::unique_ptr<NetLink> guestLink = wire.End(1);
    Session host(link, Session::Role::Host, now);
    Session guest(*guestLink, Session::Role::Guest, now);
    const auto run = [&](int32_t ms, bool guestToo) {
        for (int32_t t = 0; t < ms; ++t) {
            host.Update(++now);
            if (guestToo) guest.Update(now);
        }
    };
    run(10, true);
    host.SetOurSetup({1, 2, 3, 4, true});
    guest.SetOurSetup({5, 0, 0, 0, true});
    run(500, true);
    ASSERT_EQ(host.State(), Session::Phase::Playing);
    // Nothing arrives for twice the limit, as while a reliable link resends a lost message.
    run(2 * Session::SILENCE_MS, false);
    EXPECT_EQ(host.State(), Session::Phase::Playing);
    link.lost = true;
    run(1, false);
    EXPECT_EQ(host.State(), Session::Phase::Closed);
    EXPECT_EQ(host.Why(), Session::Trouble::Silent);
}

// A peer of the test's own: the raw other end of the wire.
struct RawPeer {
    RawPeer() : wire([this] { return now; }, {0, 0}), raw(wire.End(1)), ours(wire.End(0)) {}
    void Say(const std::vector<uint8_t>& bytes) {
        raw->Send(bytes);
        for (int t = 0; t < 5; ++t)
            session.Update(++now);
    }
    void Say(const Any& m) { Say(BattleCodec::Encode(m)); }
    int32_t now = 0;
    MemoryWire wire;
    std::unique_ptr<NetLink> raw;
    std::unique_ptr<NetLink> ours;
    Session session{*ours, Session::Role::Host, 0};
};

TEST(BattleSession, AnotherVersionIsRefusedNamingIt) {
    for (const Hello& theirs : {Hello{BattleCodec::PROTOCOL + 1, BattleCodec::OurHello().game},
                                Hello{BattleCodec::PROTOCOL, "0.1.0"}}) {
        RawPeer p;
        p.Say(theirs);
        EXPECT_EQ(p.session.Why(), Session::Trouble::OtherVersion);
        ASSERT_TRUE(p.session.TheirHello());
        EXPECT_EQ(*p.session.TheirHello(), theirs);
    }
}

TEST(BattleSession, MessagesThatBreakTheRulesEndTheSession) {
    struct Case {
        const char* name;
        std::vector<Any> before; // after the hello, all well-kept
        std::vector<uint8_t> bytes;
    };
    auto e = [](const Any& m) { return BattleCodec::Encode(m); };
    const BattleMessage::Setup ready{0, 0, 0, 0, true};
    const Case cases[] = {
        {"garbage", {}, {0xde, 0xad, 0xbe, 0xef}},
        {"a second hello", {}, e(BattleCodec::OurHello())},
        {"a start from the guest", {ready}, e(Start{})},
        {"rows before the battle", {}, e(Rows{1, 2})},
        {"a well before the battle", {}, e(Well{})},
        {"an end before the battle", {}, e(End{End::Kind::TopOut})},
        {"a choice after confirming", {ready}, e(BattleMessage::Setup{1, 0, 0, 0, true})},
        {"a rematch before the end", {}, e(Rematch{})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer p;
        p.Say(BattleCodec::OurHello());
        for (const Any& m : c.before)
            p.Say(m);
        ASSERT_EQ(p.session.State(), Session::Phase::Setup);
        p.Say(c.bytes);
        EXPECT_EQ(p.session.State(), Session::Phase::Closed);
        EXPECT_EQ(p.session.Why(), Session::Trouble::BrokeRules);
    }
}

TEST(BattleSession, RowsOutOfSequenceOrAStopNobodyAskedForEndTheBattle) {
    for (const Any& m : {Any{Rows{2, 1}}, Any{Rows{1, 1}}, Any{End{End::Kind::Stopped}}}) {
        RawPeer p;
        p.Say(BattleCodec::OurHello());
        p.session.SetOurSetup({0, 0, 0, 0, true});
        p.Say(BattleMessage::Setup{0, 0, 0, 0, true});
        ASSERT_EQ(p.session.State(), Session::Phase::Playing);
        p.Say(Panel{0, 0, 8}); // earns the rows sent below
        if (std::holds_alternative<Rows>(m) && std::get<Rows>(m).serial == 1) p.Say(m); // once is fine
        EXPECT_EQ(p.session.State(), Session::Phase::Playing);
        p.Say(m);
        EXPECT_EQ(p.session.Why(), Session::Trouble::BrokeRules);
    }
}

// What a peer claims is held against its own setup and pictures: rows only as its cleared lines
// earn them, a goal only with the goal's lines, its level and hazard as it chose them.
TEST(BattleSession, ClaimsThePeersOwnPicturesDoNotBearOutEndTheBattle) {
    struct Case {
        const char* name;
        std::vector<Any> said;
        bool broke;
    };
    const Case cases[] = {
        {"rows with no lines cleared", {Rows{1, 4}}, true},
        {"five fours with nothing on the panel", {Panel{3, 1, 0}, Rows{1, 4}}, true},
        {"a four after a four", {Panel{3, 1, 4}, Rows{1, 4}}, false},
        {"two rows for two lines", {Panel{3, 1, 2}, Rows{1, 2}}, true},
        {"one row for two lines", {Panel{3, 1, 2}, Rows{1, 1}}, false},
        {"rows for six lines in two landings", {Panel{3, 1, 6}, Rows{1, 4}, Rows{2, 1}}, false},
        {"the same lines earning twice", {Panel{3, 1, 4}, Rows{1, 4}, Panel{3, 1, 4}, Rows{2, 4}}, true},
        {"a goal with 24 of 25 lines", {Panel{3, 1, 24}, End{End::Kind::Goal}}, true},
        {"a goal with 25 lines", {Panel{3, 1, 25}, End{End::Kind::Goal}}, false},
        {"a goal at once", {End{End::Kind::Goal}}, true},
        {"another level", {Panel{9, 1, 0}}, true},
        {"another hazard", {Panel{3, 5, 0}}, true},
        {"lines going back", {Panel{3, 1, 9}, Panel{3, 1, 8}}, true},
        {"a top-out", {Panel{3, 1, 0}, End{End::Kind::TopOut}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer p;
        p.Say(BattleCodec::OurHello());
        p.session.SetOurSetup({0, 0, 0, 0, true});
        p.Say(BattleMessage::Setup{3, 1, 2, 0, true});
        ASSERT_EQ(p.session.State(), Session::Phase::Playing);
        for (const Any& m : c.said)
            p.Say(m);
        EXPECT_EQ(p.session.Why() == Session::Trouble::BrokeRules, c.broke);
    }
}

// A peer that keeps its link up but never greets, or never answers an end, is not waited for
// without end.
TEST(BattleSession, APeerThatNeverGreetsIsGivenUpWithinItsDeadline) {
    for (const Session::Role role : {Session::Role::Host, Session::Role::Guest}) {
        int32_t now = 0;
        MemoryWire wire([&] { return now; }, {5, 0});
        const std::unique_ptr<NetLink> ours = wire.End(0);
        const std::unique_ptr<NetLink> silent = wire.End(1);
        Session s(*ours, role, now);
        while (s.State() != Session::Phase::Closed && now < 10000) {
            s.Update(++now);
            silent->Receive();
        }
        EXPECT_LE(now, Session::GREET_MS + 10);
        EXPECT_EQ(s.Why(), Session::Trouble::NoAnswer);
    }
}

TEST(BattleSession, AnEndLeftUnansweredIsSettledByOurOwnWithinThreeSeconds) {
    for (const Session::Outcome ours : {Session::Outcome::TopOut, Session::Outcome::Goal}) {
        RawPeer p;
        p.Say(BattleCodec::OurHello());
        p.session.SetOurSetup({0, 0, 0, 0, true});
        p.Say(BattleMessage::Setup{0, 0, 0, 0, true});
        p.session.EndOurs(ours);
        const int32_t endedAt = p.now;
        // The peer stays in touch but says nothing of its end.
        while (p.session.State() != Session::Phase::Closed && p.now - endedAt < 10000)
            p.Say(Alive{});
        EXPECT_LE(p.now - endedAt, Session::AGREE_MS + 10);
        EXPECT_EQ(p.session.Why(), Session::Trouble::NoEnd);
        ASSERT_TRUE(p.session.Verdict());
        EXPECT_EQ(*p.session.Verdict(), ours == Session::Outcome::Goal);
    }
}

// A link that wakes its user itself when a message comes and needs no look of its own, as the
// watched ENet link does: a loop that sleeps until the session's NextDue is woken by nothing else.
class WakingLink : public NetLink {
  public:
    explicit WakingLink(std::unique_ptr<NetLink> inner) : inner_(std::move(inner)) {}
    void Send(std::span<const uint8_t> message) override { inner_->Send(message); }
    std::optional<std::vector<uint8_t>> Receive() override { return inner_->Receive(); }
    Status State() override { return inner_->State(); }
    Reason Why() const override { return inner_->Why(); }
    void Close() override { inner_->Close(); }
    Traffic Counts() const override { return inner_->Counts(); }
    uint16_t Port() const override { return inner_->Port(); }
    bool NoticesSilence() const override { return true; }
    int32_t NextDue(int32_t now) override { return now + 60000; }

  private:
    std::unique_ptr<NetLink> inner_;
};

// Every deadline the session keeps is a time its NextDue names, so a loop that sleeps until then
// gives up a peer that never greets, or never answers an end, on time and not at a later keep-alive.
TEST(BattleSession, ALoopThatSleepsUntilNextDueMissesNoDeadline) {
    for (const bool greets : {false, true}) {
        int32_t now = 0;
        MemoryWire wire([&] { return now; }, {0, 0});
        WakingLink ours(wire.End(0));
        const std::unique_ptr<NetLink> peer = wire.End(1);
        Session s(ours, Session::Role::Host, now);
        s.Update(now);
        int32_t from = now;
        if (greets) {
            peer->Send(BattleCodec::Encode(BattleCodec::OurHello()));
            peer->Send(BattleCodec::Encode(BattleMessage::Setup{0, 0, 0, 0, true}));
            s.SetOurSetup({0, 0, 0, 0, true});
            s.Update(++now);
            ASSERT_EQ(s.State(), Session::Phase::Playing);
            s.EndOurs(Session::Outcome::TopOut);
            from = now;
        }
        while (s.State() != Session::Phase::Closed && now < 60000) {
            now = s.NextDue(now);
            s.Update(now);
            while (peer->Receive()) {
            }
        }
        EXPECT_EQ(s.Why(), greets ? Session::Trouble::NoEnd : Session::Trouble::NoAnswer);
        EXPECT_LE(now - from, (greets ? Session::AGREE_MS : Session::GREET_MS) + 1) << greets;
    }
}

} // namespace
