// The wait functions in virtual time, the program folder and the random source.
#include "base/G_Basic.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "host/HostEvents.h"
#include "host/VirtualHost.h"

namespace {

class G_BasicTest : public ::testing::Test {
  protected:
    TempFolder folder;
    VirtualHost host{folder.Path()};
    G_Basic::HostScope hostScope{host};
};

TEST_F(G_BasicTest, WaitForNothingProcessesNoMessage) {
    for (int32_t ms : {0, -1, -5000}) {
        const int32_t before = host.TimeGetTime();
        G_Basic::WaitFor(ms);
        EXPECT_EQ(host.DoEventsCalls(), 0) << ms;
        EXPECT_EQ(host.TimeGetTime(), before) << ms;
    }
}

TEST_F(G_BasicTest, WaitForSleepsInFiveMillisecondSlices) {
    G_Basic::WaitFor(1);
    EXPECT_EQ(host.DoEventsCalls(), 1);
    G_Basic::WaitFor(12);
    EXPECT_EQ(host.DoEventsCalls(), 1 + 3);
}

TEST_F(G_BasicTest, WaitUntilNonPositiveTimeReturnsAtOnce) {
    G_Basic::WaitUntil(0);
    G_Basic::WaitUntil(-100);
    EXPECT_EQ(host.DoEventsCalls(), 0);
    EXPECT_EQ(host.SleepCalls(), 0);
}

TEST_F(G_BasicTest, WaitUntilPastTimeStillProcessesOnceAndSleeps) {
    const int32_t now = host.TimeGetTime();
    G_Basic::WaitUntil(now - 1000);
    EXPECT_EQ(host.DoEventsCalls(), 1);
    EXPECT_EQ(host.TimeGetTime(), now + 5);
}

TEST_F(G_BasicTest, WaitUntilReachesItsDeadline) {
    const int32_t deadline = host.TimeGetTime() + 40;
    G_Basic::WaitUntil(deadline);
    EXPECT_EQ(host.TimeGetTime(), deadline);
    EXPECT_EQ(host.DoEventsCalls(), 8);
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
    host.KeyDownAt(host.TimeGetTime() + 10, 13);
    G_Basic::SleepFor(50);
    EXPECT_EQ(recorder.keys, 0);
    G_Basic::WaitFor(1);
    EXPECT_EQ(recorder.keys, 1);
}

TEST(G_BasicAppPath, EndsInExactlyOneSeparator) {
    for (const char* folder : {"/opt/falkrim", "/opt/falkrim/", "/"}) {
        VirtualHost host{folder};
        const G_Basic::HostScope hostScope{host};
        const std::string path = G_Basic::AppPath();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), '/') << folder;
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
    G_Basic::Randomize();
    for (double d : first) {
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
        EXPECT_EQ(G_Basic::Rnd(), d);
    }
}

} // namespace
