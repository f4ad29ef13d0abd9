// The real executable's command line, with no display at all: whatever it answers, it answers
// without trying to open a window (which would fail with status 1 and say so).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>

#include "TempFolder.h"
#include "flow/ProgramOptions.h"

namespace {

struct Answer {
    int status = -1;
    std::string out;
    std::string err;
};

// The program (this build's unless another copy is named), with these environment variables set.
Answer RunWithoutDisplay(const std::string& arguments, const std::string& program = FALKRIM_EXE,
                         const std::string& settings = "") {
    const TempFolder dir;
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + settings + " " +
                                program + " " + arguments + " >" + dir.File("out") + " 2>" + dir.File("err");
    Answer answer;
    const int raw = std::system(command.c_str());
    if (WIFEXITED(raw)) answer.status = WEXITSTATUS(raw);
    answer.out = dir.Read("out");
    answer.err = dir.Read("err");
    return answer;
}

TEST(ProgramOptions, HelpAndVersionAnswerOnStandardOutput) {
    for (const char* spelling : {"--help", "-h"}) {
        const Answer help = RunWithoutDisplay(spelling);
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with("Usage: falkrim [OPTION]...\n")) << help.out;
        EXPECT_NE(help.out.find("\n  -V, --version "), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "");
    }
    for (const char* spelling : {"--version", "-V"}) {
        const Answer version = RunWithoutDisplay(spelling);
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, "falKRIM " FALKRIM_VERSION "\n");
        EXPECT_EQ(version.err, "");
    }
}

TEST(ProgramOptions, MistakesGiveTheUsageOnStandardErrorAndStatus2) {
    const std::string usage = RunWithoutDisplay("--help").out;
    for (const auto& [arguments, reason] : {std::pair{"--frobnicate", "unknown option '--frobnicate'"},
                                            std::pair{"--help extra", "unexpected argument 'extra'"}}) {
        const Answer answer = RunWithoutDisplay(arguments);
        EXPECT_EQ(answer.status, 2) << arguments;
        EXPECT_EQ(answer.out, "") << arguments;
        EXPECT_EQ(answer.err, "falkrim: " + std::string(reason) + "\n" + usage) << arguments;
    }
}

// Every option the usage lists with a value that must be given (--replay FILE, --join HOST...),
// given without it.
TEST(ProgramOptions, EveryOptionThatNeedsAValueRefusesToGoWithout) {
    const std::string usage = RunWithoutDisplay("--help").out;
    const std::regex line(R"(\n  (?:-[a-zA-Z], |    )(--[a-z-]+) ([A-Z][^ ]*) )");
    const std::sregex_iterator first(usage.begin(), usage.end(), line), end;
    if (first == end) GTEST_SKIP() << "no option needs a value";
    for (std::sregex_iterator it = first; it != end; ++it) {
        const std::string name = (*it)[1];
        const Answer answer = RunWithoutDisplay(name);
        EXPECT_EQ(answer.status, 2) << name;
        EXPECT_EQ(answer.err, "falkrim: option '" + name + "' needs " + std::string((*it)[2]) + "\n" + usage);
    }
}

// A replay that cannot be watched or checked is refused in the player's language.
TEST(ProgramOptions, ARefusedReplayIsToldInThePlayersLanguage) {
    TempFolder dir;
    setenv("LANGUAGE", "en_GB:ja", 1);
    for (const char* option : {"--replay", "--verify-replay"}) {
        ProgramOptions options;
        std::ostringstream out, err;
        EXPECT_EQ(options.Read({option, dir.File("missing.rpl")}, out, err), 2);
        EXPECT_NE(err.str().find("The replay file cannot be read."), std::string::npos)
            << option << err.str();
    }
    setenv("LANGUAGE", "ja", 1);
}

// The setting in falKRIM.ini beside the program wins over the player's environment, either way.
TEST(ProgramOptions, ARefusedReplayFollowsTheLanguageSetInTheProgramsFolder) {
    for (const auto& [setting, environment, told] :
         {std::tuple{"en", "LANGUAGE=ja LANG=ja_JP.UTF-8", "The replay file cannot be read."},
          std::tuple{"ja", "LANGUAGE=en LANG=en_US.UTF-8", "リプレイファイルを読み込めません"}}) {
        const TempFolder dir;
        std::filesystem::copy_file(FALKRIM_EXE, dir.File("falkrim"));
        dir.Write("falKRIM.ini", "[UI]\r\nLanguage=" + std::string(setting) + "\r\n");
        for (const std::string option : {"--replay", "--verify-replay"}) {
            const Answer answer =
                RunWithoutDisplay(option + " " + dir.File("missing.rpl"), dir.File("falkrim"), environment);
            EXPECT_EQ(answer.status, 2) << option << " " << setting;
            EXPECT_EQ(answer.err, "falkrim: " + dir.File("missing.rpl") + ": " + told + "\n")
                << option << " " << setting;
        }
    }
}

// A port or an address that is none, and hosting and joining at once, are refused before any
// window is tried.
TEST(ProgramOptions, ANetworkBattleNeedsOnePortOrOneAddress) {
    const std::string usage = RunWithoutDisplay("--help").out;
    for (const auto& [arguments, reason] :
         {std::pair{"--host 70000", "'70000' is no port (1 to 65535)"},
          std::pair{"--join host:0", "'host:0' is no address (HOST or HOST:PORT)"},
          std::pair{"--join=:26026", "':26026' is no address (HOST or HOST:PORT)"},
          std::pair{"--host --join 127.0.0.1", "--host and --join do not go together"}}) {
        const Answer answer = RunWithoutDisplay(arguments);
        EXPECT_EQ(answer.status, 2) << arguments;
        EXPECT_EQ(answer.err, "falkrim: " + std::string(reason) + "\n" + usage) << arguments;
    }
}

// A strength out of 1..9 is refused before any window; a good one, or none, goes on to the window,
// which without a display fails as it always does.
TEST(ProgramOptions, TheComputerOpponentsStrengthIsOneDigitFrom1To9) {
    const std::string usage = RunWithoutDisplay("--help").out;
    EXPECT_NE(usage.find("--versus-computer [STRENGTH]"), std::string::npos);
    for (const char* strength : {"0", "10", "x", "5x", "-3"}) {
        const Answer answer = RunWithoutDisplay(std::string("--versus-computer ") + strength);
        EXPECT_EQ(answer.status, 2) << strength;
        EXPECT_EQ(answer.err.rfind("falkrim: ", 0), 0u) << strength;
        EXPECT_NE(answer.err.find(usage), std::string::npos) << strength;
    }
    const Answer both = RunWithoutDisplay("--versus-computer 3 --host");
    EXPECT_EQ(both.status, 2);
    for (const char* arguments : {"--versus-computer", "--versus-computer 1", "--versus-computer 9"}) {
        const Answer answer = RunWithoutDisplay(arguments);
        EXPECT_EQ(answer.status, 1) << arguments;
        EXPECT_NE(answer.err.find("display"), std::string::npos) << arguments;
    }
}

} // namespace
