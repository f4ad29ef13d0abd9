// Two copies of the whole program in one folder, each in a process of its own: saves keep what the
// other copy saved meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include "MediaFiles.h"
#include "ProgramRun.h"
#include "flow/clsRequire.h"
#include "score/ReplayShelf.h"
#include "score/clsScore.h"
#include "settings/IniFiler.h"
#include "sound/clsBGM.h"

namespace {

using P = clsPlayer;

// One copy in a forked child on a virtual host of its own. It starts (loading the records and
// the settings), says so, and waits for its turn; then act adds the steps of its part, which put
// what the parent should know into report and close the window.
class Copy {
  public:
    using Act = std::function<void(ProgramRun&, std::string& report)>;

    Copy(const std::string& folder, uint32_t seed, const Act& act) {
        if (pipe(ready_) != 0 || pipe(go_) != 0 || pipe(report_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) _exit(Child(folder, seed, act));
    }
    ~Copy() {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int* p : {ready_, go_, report_})
            for (int i : {0, 1})
                if (p[i] >= 0) close(p[i]);
    }

    // True once the copy has started and is waiting for its turn.
    bool Started() {
        char c = 0;
        return pid_ > 0 && read(ready_[0], &c, 1) == 1;
    }
    // Lets it play its part to the end; its report, or "failed" and its screens when it did not
    // end well. The
    // report is read once the copy has ended (it fits the pipe's buffer): the other copy holds the
    // pipe's write end too, so no end of file comes while it waits.
    std::string Finish() {
        if (pid_ <= 0 || write(go_[1], "g", 1) != 1) return "failed";
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        fcntl(report_[0], F_SETFL, O_NONBLOCK);
        std::string report;
        char buffer[256];
        for (ssize_t n; (n = read(report_[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<size_t>(n));
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? report : "failed" + report;
    }

  private:
    int Child(const std::string& folder, uint32_t seed, const Act& act) {
        std::string report;
        bool ended = false;
        {
            ProgramRun run(folder, seed);
            run.When(P::STATE_DEMO, [&] {
                char c = 0;
                if (write(ready_[1], "r", 1) != 1 || read(go_[0], &c, 1) != 1) return run.CloseNow();
                act(run, report);
            });
            ended = run.Run() == 0 && run.AllStepsDone();
            if (!ended) // the screens it went through, for the parent's failure message
                for (int32_t state : run.Trace)
                    report += " " + std::to_string(state);
        }
        const bool sent =
            write(report_[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        return ended && sent ? 0 : 1;
    }

    int ready_[2] = {-1, -1};
    int go_[2] = {-1, -1};
    int report_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// An A-Style game lost by hard drops; the report is its score and the rank the setup screen then
// marks.
void PlayAStyle(ProgramRun& run, std::string& report) {
    run.Press(vk::Z);
    run.When(P::STATE_TITLE, [&run] { run.Press(vk::Enter); });
    run.When(P::STATE_SETUP_A, [&run] { run.Press(vk::Enter); });
    run.When(P::STATE_GAME_RUN, [&run] { run.DropPieces(); });
    run.When(P::STATE_RESULT, [&run] { run.Press(vk::Enter); });
    run.When(P::STATE_SETUP_A, [&run, &report] {
        report = std::to_string(run.Player().Score()->Score()) + " " +
                 std::to_string(run.Player().Require()->OldRank());
        run.CloseNow();
    });
}

struct Result {
    int32_t score = -1;
    int32_t rank = -1;
};

Result Parse(const std::string& report) {
    Result r;
    if (std::sscanf(report.c_str(), "%d %d", &r.score, &r.rank) != 2) return {};
    return r;
}

class TwoCopies : public ::testing::TestWithParam<bool> {
  protected:
    // Both copies start before either saves; then they save in the order of the parameter.
    std::pair<std::string, std::string> Run(const Copy::Act& first, const Copy::Act& second) {
        Copy a(dir.Path(), 1, first), b(dir.Path(), 2, second);
        if (!a.Started() || !b.Started()) return {"failed", "failed"};
        if (GetParam()) {
            const std::string ra = a.Finish();
            return {ra, b.Finish()};
        }
        const std::string rb = b.Finish();
        return {a.Finish(), rb};
    }
    TempFolder dir;
    // For reading the files afterwards.
    VirtualHost host{dir.Path()};
    G_Basic::HostScope hostScope{host};
};

TEST_P(TwoCopies, BothGamesAreInTheRecordFileRankedAndEachCopyMarksItsOwnPlace) {
    const auto [reportA, reportB] = Run(PlayAStyle, PlayAStyle);
    const Result a = Parse(reportA), b = Parse(reportB);
    ASSERT_GE(a.rank, 1) << reportA;
    ASSERT_GE(b.rank, 1) << reportB;
    ASSERT_NE(a.score, b.score) << "the two seeds should give two games";
    clsScore records;
    ASSERT_TRUE(records.LoadScore(dir.File("score.dat")));
    const int32_t high = std::max(a.score, b.score), low = std::min(a.score, b.score);
    EXPECT_EQ(records.GetScoreA(0, 0), high);
    EXPECT_EQ(records.GetScoreA(1, 0), low);
    EXPECT_EQ(records.GetScoreA(2, 0), 0);
    // Each has its replay: neither copy's save took the other's temporary or cleared its replay.
    const ReplayShelf shelf(dir.File("score.dat"));
    for (const int32_t rank : {0, 1}) {
        const std::optional<ReplayFile> replay = shelf.Entry({1, 0, 0, 0}, rank, records);
        ASSERT_TRUE(replay) << "rank " << rank;
        EXPECT_EQ(replay->GetResult().score, records.GetScoreA(rank, 0));
    }
    // The copy that saved second saw both games and marks its own where it landed.
    const Result later = GetParam() ? b : a;
    EXPECT_EQ(later.rank, later.score == high ? 1 : 2);
}

TEST_P(TwoCopies, AKeyMapSaveAndAMusicSaveKeepEachOther) {
    MediaFiles::Write(dir.Dir() / "a.wav", MediaFiles::Wav(10));
    const Copy::Act keys = [](ProgramRun& run, std::string&) {
        run.Press(vk::Z);
        run.When(P::STATE_TITLE, [&run] {
            for (int i = 0; i < 3; ++i)
                run.Press(vk::Down, 50 * i);
            run.Press(vk::Enter, 150);
        });
        run.When(P::STATE_KEYCONFIG, [&run] {
            run.Press(vk::Up, 100);    // the cursor wraps to player 2's drop
            run.Press(vk::Space, 150); // wait for its key
            run.Press(vk::A, 200);     // A
            run.Press(vk::Down, 250);  // back to the first slot
            run.Press(vk::Enter, 300); // saved, back to the title
        });
        run.When(P::STATE_TITLE, [&run] { run.CloseNow(); });
    };
    const Copy::Act music = [](ProgramRun& run, std::string&) {
        run.Player().BGM()->SetBGMPath(1, ".\\a.wav");
        run.Player().BGM()->IniFileSave();
        run.CloseNow();
    };
    const auto [reportKeys, reportMusic] = Run(keys, music);
    EXPECT_NE(reportKeys, "failed");
    EXPECT_NE(reportMusic, "failed");
    IniFiler ini;
    ini.FilePath(dir.File("falKRIM.ini"));
    EXPECT_EQ(ini.GetValueA("KEY", "P2_FALL"), 65);
    EXPECT_EQ(ini.GetValueA("KEY", "P1_LEFT"), 86);
    EXPECT_EQ(ini.GetStringA("BGM", "TypeA"), ".\\a.wav");
}

INSTANTIATE_TEST_SUITE_P(Flow, TwoCopies, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "FirstSavesFirst" : "SecondSavesFirst");
});

} // namespace
