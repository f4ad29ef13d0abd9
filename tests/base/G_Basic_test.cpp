// The wait functions in virtual time, the program folder and the random source.
#include "base/G_Basic.h"

#include <gtest/gtest.h>

#include <vector>

#include "TempFolder.h"
#include "host/HostEvents.h"
#include "host/VirtualHost.h"

namespace {

// Members are built in declaration order: the folder, then a virtual host rooted at it, then
// HostScope, which routes G_Basic to that host for the test's lifetime.
class G_BasicTest : public ::testing::Test {
  protected:
    TempFolder folder;
    VirtualHost host{folder.Path()};
    G_Basic::HostScope hostScope{host};
};

TEST_F(G_BasicTest, WaitForNothingProcessesNoMessage) {
    // A zero or negative wait must return at once, with no message pass and no advance of virtual
    // time.
    for (int32_t ms : {0, -1, -5000}) {
        const int32_t before = host.TimeGetTime();
        G_Basic::WaitFor(ms);
        EXPECT_EQ(host.DoEventsCalls(), 0) << ms;
        EXPECT_EQ(host.TimeGetTime(), before) << ms;
    }
}

// A wait ends with the 5 ms slice that reaches its end; messages are let in only at the start of
// the slice they came in before (a key at +7 at +10, one at +13 not before the wait is over), and
// the slices without a message are slept through.
TEST_F(G_BasicTest, WaitForLetsMessagesInAtTheirSliceAndSleepsThroughTheRest) {
    // Stamps each key-down with the virtual time at which the wait delivers it.
    struct Recorder : HostEvents {
        VirtualHost& host;
        std::vector<int32_t> at;
        explicit Recorder(VirtualHost& h) : host(h) {}
        void KeyDown(int16_t, int16_t) override { at.push_back(host.TimeGetTime()); }
        void KeyUp(int16_t, int16_t) override {}
        void CloseRequested() override {}
        void Resized() override {}
        void Repaint() override {}
    } recorder(host);
    host.SetEvents(&recorder);
    const int32_t start = host.TimeGetTime();
    // Even a 1 ms wait takes one whole 5 ms slice with one message pass.
    G_Basic::WaitFor(1);
    EXPECT_EQ(host.DoEventsCalls(), 1);
    EXPECT_EQ(host.TimeGetTime(), start + 5);
    host.KeyDownAt(start + 5 + 7, 13);
    host.KeyDownAt(start + 5 + 13, 13);
    G_Basic::WaitFor(12);
    EXPECT_EQ(host.DoEventsCalls(), 1 + 2);
    // The 12 ms wait rounds up to three slices, 15 ms in all, and only two of them process
    // messages.
    EXPECT_EQ(host.TimeGetTime(), start + 5 + 15);
    EXPECT_EQ(recorder.at, std::vector<int32_t>{start + 5 + 10});
}

TEST_F(G_BasicTest, WaitUntilNonPositiveTimeReturnsAtOnce) {
    G_Basic::WaitUntil(0);
    G_Basic::WaitUntil(-100);
    EXPECT_EQ(host.DoEventsCalls(), 0);
    EXPECT_EQ(host.SleepCalls(), 0);
}

// A deadline already past still costs one slice: one message pass and 5 ms.
TEST_F(G_BasicTest, WaitUntilPastTimeStillProcessesOnceAndSleeps) {
    const int32_t now = host.TimeGetTime();
    G_Basic::WaitUntil(now - 1000);
    EXPECT_EQ(host.DoEventsCalls(), 1);
    EXPECT_EQ(host.TimeGetTime(), now + 5);
}

TEST_F(G_BasicTest, WaitUntilReachesItsDeadline) {
    // Forty milliseconds is eight whole slices, so time ends exactly on the deadline and only one
    // message pass is made.
    const int32_t deadline = host.TimeGetTime() + 40;
    G_Basic::WaitUntil(deadline);
    EXPECT_EQ(host.TimeGetTime(), deadline);
    EXPECT_EQ(host.DoEventsCalls(), 1);
}

TEST_F(G_BasicTest, KeyArrivesOnlyInsideAWait) {
    struct Recorder : HostEvents {
        int keys = 0;
        void KeyDown(int16_t, int16_t) override { ++keys; }
        void KeyUp(int16_t, int16_t) override {}
        void CloseRequested() override {}
        void Resized() override {}
        void Repaint() override {}
    } recorder;
    host.SetEvents(&recorder);
    // SleepFor moves time past the key's moment without processing messages, so the key stays
    // queued until the next wait.
    host.KeyDownAt(host.TimeGetTime() + 10, 13);
    G_Basic::SleepFor(50);
    EXPECT_EQ(recorder.keys, 0);
    G_Basic::WaitFor(1);
    EXPECT_EQ(recorder.keys, 1);
}

TEST(G_BasicAppPath, EndsInExactlyOneSeparator) {
    // Covers a path with and without a trailing separator, and the root, which must not become
    // "//".
    for (const char* folder : {"/opt/falkrim", "/opt/falkrim/", "/"}) {
        VirtualHost host{folder};
        const G_Basic::HostScope hostScope{host};
        const std::string path = G_Basic::AppPath();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), '/') << folder;
        // This compares the last two characters; min keeps substr valid for the one-character path
        // "/".
        EXPECT_NE(path.substr(path.size() - std::min<size_t>(2, path.size())), "//") << folder;
    }
}

TEST(G_BasicRandom, SameSeedSameDrawsAllInRange) {
    const TempFolder folder;
    VirtualHost host{folder.Path(), 7};
    const G_Basic::HostScope hostScope{host};
    G_Basic::Randomize();
    std::vector<double> first;
    for (int i = 0; i < 1000; ++i)
        first.push_back(G_Basic::Rnd());
    // Calling Randomize again on the same host must restart the same sequence. Each later draw
    // must equal the stored one and lie in [0, 1).
    G_Basic::Randomize();
    for (double d : first) {
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
        EXPECT_EQ(G_Basic::Rnd(), d);
    }
}

} // namespace
