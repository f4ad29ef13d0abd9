// Network battles between two whole programs in one test, in virtual time, over an in-memory wire.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "ProgramPair.h"

namespace {

using P = clsPlayer;

// Each program leaves its demo for the title at a time of its own and closes there a while later.
// Whenever either runs, the other's clock is not behind it: neither can see what the other does
// later. Both runs of the pair go the same way.
TEST(NetworkBattleProgram, TwoProgramsKeepOneTimeToTheTitleAndClose) {
    const auto runPair = [] {
        ProgramPair pair({0, 0});
        std::array<std::vector<int32_t>, 2> trace;
        std::array<int, 2> behind{};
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
                        if (other && other->TimeGetTime() - run.host.TimeGetTime() < 0) ++behind[s];
                    });
                EXPECT_EQ(run.Run(), 0);
                EXPECT_TRUE(run.AllStepsDone());
                trace[s] = run.Trace;
                trace[s].push_back(run.host.TimeGetTime() - start);
            };
        };
        pair.Play(side(0, 300), side(1, 900));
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

} // namespace
