// Two copies of the real executable in one folder, each finishing a game: both records are kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "base/G_Basic.h"
#include "base/ScreenStates.h"
#include "host/VirtualHost.h"
#include "score/clsScore.h"
// Xlib's macros clash with ordinary names, so they come last.
#include "Showing.h"
#include "SmokeProcess.h"

using namespace std::chrono_literals;

namespace {

// The record file's last change, in nanoseconds; 0 when there is none.
long long Changed(const std::filesystem::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return 0;
    return st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec;
}

// From the demo through the title and the A-Style setup into a game, each key once its screen
// shows, then hard drops until the well is full; true once the game has written the record file.
::testing::AssertionResult PlayUntilSaved(SmokeProcess& game, Window window,
                                          const std::filesystem::path& records) {
    using S = ScreenStates;
    const long long before = Changed(records);
    for (const auto& [screen, key] :
         {std::pair{S::STATE_DEMO, "z"}, std::pair{S::STATE_TITLE, "Return"},
          std::pair{S::STATE_SETUP_A, "Return"}, std::pair{S::STATE_GAME_RUN, "space"}}) {
        if (const ::testing::AssertionResult shown = Showing(game, window, screen); !shown) return shown;
        if (!SmokeProcess::Keys(window, key)) return ::testing::AssertionFailure() << "xdotool failed";
    }
    if (SmokeProcess::WaitUpTo(120s, [&] {
            return Changed(records) != before || !SmokeProcess::Keys(window, "space space space space");
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the game wrote no records";
}

// ctest: TIMEOUT 120 COST 30
TEST(Smoke, TwoCopiesInOneFolderEachFinishingAGameKeepBothRecords) {
    SmokeProcess first;
    ASSERT_TRUE(first.Start());
    const std::optional<Window> firstWindow = first.FindWindow();
    ASSERT_TRUE(firstWindow);
    SmokeProcess second(first.Folder());
    ASSERT_TRUE(second.Start());
    const std::optional<Window> secondWindow = second.FindWindow("falKRIM", firstWindow);
    ASSERT_TRUE(secondWindow);
    // Both have read the (empty) records before either plays: each shows its demo.
    ASSERT_TRUE(Showing(first, *firstWindow, ScreenStates::STATE_DEMO));
    ASSERT_TRUE(Showing(second, *secondWindow, ScreenStates::STATE_DEMO));

    const auto records = first.Folder() / "score.dat";
    ASSERT_TRUE(PlayUntilSaved(first, *firstWindow, records)) << first.ErrorOutput();
    ASSERT_TRUE(PlayUntilSaved(second, *secondWindow, records)) << second.ErrorOutput();
    first.SendDeleteWindow(*firstWindow);
    second.SendDeleteWindow(*secondWindow);
    EXPECT_TRUE(first.WaitExit(10s));
    EXPECT_TRUE(second.WaitExit(10s));

    VirtualHost host(first.Folder().string() + "/");
    const G_Basic::HostScope scope(host);
    clsScore fresh;
    ASSERT_TRUE(fresh.LoadScore(records.string()));
    EXPECT_GT(fresh.GetScoreA(0, 0), 0);
    EXPECT_GT(fresh.GetScoreA(1, 0), 0) << "the second copy's save lost the first copy's record";
    EXPECT_GE(fresh.GetScoreA(0, 0), fresh.GetScoreA(1, 0));
    EXPECT_EQ(fresh.GetScoreA(2, 0), 0);
}

} // namespace
