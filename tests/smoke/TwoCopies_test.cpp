// Two copies of the real executable in one folder, each finishing a game: both records are kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "base/G_Basic.h"
#include "host/VirtualHost.h"
#include "score/clsScore.h"
// Xlib's macros clash with ordinary names, so it comes last.
#include "SmokeProcess.h"

using namespace std::chrono_literals;

namespace {

// The record file's last change, in nanoseconds; 0 when there is none.
long long Changed(const std::filesystem::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return 0;
    return st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec;
}

// From the demo through the title and the A-Style setup into a game, then hard drops until the
// well is full; true once the game has written the record file.
bool PlayUntilSaved(Window window, const std::filesystem::path& records) {
    const long long before = Changed(records);
    std::string keys =
        "xdotool windowfocus --sync " + std::to_string(window) + " key --delay 300 z Return Return";
    keys += " key --delay 150";
    for (int i = 0; i < 80; ++i)
        keys += " space";
    if (std::system((keys + " >/dev/null 2>&1").c_str()) != 0) return false;
    for (int i = 0; i < 300 && Changed(records) == before; ++i)
        std::this_thread::sleep_for(100ms);
    return Changed(records) != before;
}

TEST(Smoke, TwoCopiesInOneFolderEachFinishingAGameKeepBothRecords) {
    SmokeProcess first;
    ASSERT_TRUE(first.Start());
    const std::optional<Window> firstWindow = first.FindWindow();
    ASSERT_TRUE(firstWindow);
    SmokeProcess second(first.Folder());
    ASSERT_TRUE(second.Start());
    const std::optional<Window> secondWindow = second.FindWindow("falKRIM", firstWindow);
    ASSERT_TRUE(secondWindow);
    // Both have read the (empty) records before either plays.
    std::this_thread::sleep_for(2s);

    const auto records = first.Folder() / "score.dat";
    ASSERT_TRUE(PlayUntilSaved(*firstWindow, records)) << first.ErrorOutput();
    ASSERT_TRUE(PlayUntilSaved(*secondWindow, records)) << second.ErrorOutput();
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
