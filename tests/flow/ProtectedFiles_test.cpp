// Record and settings files the player made read-only: kept as they are, and the player told why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "DefaultKeyFile.h"
#include "ProgramRun.h"
#include "score/clsScore.h"

namespace {

using P = clsPlayer;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// A key-configuration save and a game: each save fails once with its message and the system's
// reason, and neither file changes in content or mode.
TEST(ProtectedFiles, AGameAndAKeySaveLeaveReadOnlyFilesAsTheyAreAndSaySo) {
    ProgramRun run([](TempFolder& dir) {
        clsScore empty;
        empty.ResetScore();
        empty.SaveScore(dir.File("score.dat"));
        dir.Write("falKRIM.ini", kDefaultKeyFile);
        chmod(dir.File("score.dat").c_str(), 0444);
        chmod(dir.File("falKRIM.ini").c_str(), 0444);
    });
    const std::string records = run.dir.Read("score.dat");
    run.When(P::STATE_DEMO, [&] { run.Press(vk::Z); });
    run.When(P::STATE_TITLE, [&] {
        for (int i = 0; i < 3; ++i)
            run.Press(vk::Down, 50 * i);
        run.Press(vk::Enter, 150);
    });
    run.When(P::STATE_KEYCONFIG, [&] {
        run.Press(vk::Up, 100);    // the cursor wraps to player 2's drop
        run.Press(vk::Space, 150); // wait for its key
        run.Press(vk::A, 200);
        run.Press(vk::Down, 250);
        run.Press(vk::Enter, 300); // a valid map: saved, back to the title
    });
    run.When(P::STATE_TITLE, [&] {
        for (int i = 0; i < 3; ++i)
            run.Press(vk::Up, 50 * i);
        run.Press(vk::Enter, 150);
    });
    run.When(P::STATE_SETUP_A, [&] { run.Press(vk::Enter); });
    run.When(P::STATE_GAME_RUN, [&] { run.DropPieces(); });
    run.When(P::STATE_RESULT, [&] { run.Press(vk::Enter); });
    run.When(P::STATE_SETUP_A, [&] { run.CloseNow(); });
    EXPECT_EQ(run.Run(), 0);
    ASSERT_TRUE(run.AllStepsDone());

    const std::string reason = "\r\nPermission denied";
    const std::string scoreFailed =
        "スコアデータを書き込めません\r\n(開いている場合は閉じてください)" + reason;
    const std::string settingsFailed =
        "設定データを書き込めません\r\n(開いている場合は閉じてください)" + reason;
    const auto shown = [&](const std::string& text) {
        return std::count_if(
            run.host.Boxes().begin(), run.host.Boxes().end(), [&](const VirtualHost::Box& box) {
                return box.text == text && box.caption == "Falkrim2" && box.icon == Host::Icon::Error;
            });
    };
    EXPECT_EQ(shown(scoreFailed), 1);
    EXPECT_EQ(shown(settingsFailed), 1);
    EXPECT_EQ(run.dir.Read("score.dat"), records);
    EXPECT_EQ(run.dir.Read("falKRIM.ini"), kDefaultKeyFile);
    EXPECT_EQ(ModeOf(run.dir.File("score.dat")), 0444u);
    EXPECT_EQ(ModeOf(run.dir.File("falKRIM.ini")), 0444u);
}

} // namespace
