// The folder for settings and records: the program folder when writable, else the player's own.
#include "host/DataFolder.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Sets or removes an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Choose as a player who may not write the program folder: a child process that has given up
// root for the unprivileged "nobody" account when it had it, so that permissions apply.
std::string ChooseWithoutWriteAccess(const std::string& programFolder) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        const std::string chosen = DataFolder::Choose(programFolder);
        const bool ok =
            write(pipeEnds[1], chosen.data(), chosen.size()) == static_cast<ssize_t>(chosen.size());
        _exit(ok ? 0 : 3);
    }
    close(pipeEnds[1]);
    std::string chosen;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        chosen.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return chosen;
}

TEST(DataFolder, ReadOnlyProgramFolderMovesSettingsToThePlayersOwnFolder) {
    TempFolder temp;
    // Reachable and, for the player's data, writable by the unprivileged account.
    fs::permissions(temp.Path(), fs::perms::all);
    const std::string program = temp.File("usr-lib-falkrim");
    const std::string data = temp.File("data");
    fs::create_directory(program);
    fs::create_directory(data);
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(data, fs::perms::all);
    ScopedEnv xdg("XDG_DATA_HOME", data.c_str());

    EXPECT_EQ(ChooseWithoutWriteAccess(program), data + "/falkrim");
    EXPECT_TRUE(fs::is_directory(data + "/falkrim")) << "the player's folder is created at first start";
    EXPECT_TRUE(fs::is_empty(program));
}

TEST(DataFolder, WritableProgramFolderKeepsEverything) {
    TempFolder temp;
    fs::permissions(temp.Path(), fs::perms::all);
    ScopedEnv xdg("XDG_DATA_HOME", temp.File("data").c_str());
    EXPECT_EQ(DataFolder::Choose(temp.Path()), temp.Path());
    EXPECT_EQ(ChooseWithoutWriteAccess(temp.Path()), temp.Path());
    EXPECT_FALSE(fs::exists(temp.File("data"))) << "no per-user folder when it is not needed";
}

TEST(DataFolder, PerUserFollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/srv/player/data", "/srv/player/data/falkrim"},
        {nullptr, "/home/player/.local/share/falkrim"},
        {"", "/home/player/.local/share/falkrim"},
        {"relative/data", "/home/player/.local/share/falkrim"},
    };
    ScopedEnv home("HOME", "/home/player");
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DataFolder::PerUser(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

} // namespace
