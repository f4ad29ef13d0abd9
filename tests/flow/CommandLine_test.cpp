// Reading arguments against an option table shaped like the program's: values required, optional
// and none, in both spellings, and every mistake refused with the usage.
#include "flow/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct ReadCase {
    std::vector<std::string> arguments;
    std::optional<int> status;
    // The actions run, as "name=value" in order.
    std::vector<std::string> ran;
    // What the error output must hold; empty when it must be empty.
    std::string error;
};

class CommandLineTest : public ::testing::TestWithParam<ReadCase> {
  protected:
    CommandLine::Action Record(const std::string& name, std::optional<int> status = std::nullopt) {
        return [this, name, status](const std::string& value) {
            ran.push_back(name + "=" + value);
            return status;
        };
    }

    std::vector<std::string> ran;
    CommandLine table{"falkrim",
                      "A test table.",
                      {
                          {"--version", "", "show the version and exit", Record("version", 0), "-V"},
                          {"--host", "[PORT]", "wait for a player", Record("host")},
                          {"--join", "HOST[:PORT]", "join a player", Record("join")},
                          {"--replay", "FILE", "play a recorded game", Record("replay")},
                      }};
};

TEST_P(CommandLineTest, ReadsOrRefuses) {
    const ReadCase& c = GetParam();
    std::ostringstream err;
    EXPECT_EQ(table.Read(c.arguments, err), c.status);
    EXPECT_EQ(ran, c.ran);
    if (c.error.empty()) {
        EXPECT_EQ(err.str(), "");
    } else {
        EXPECT_EQ(err.str(), "falkrim: " + c.error + "\n" + table.Usage());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(
        ReadCase{{}, std::nullopt, {}, ""},
        ReadCase{{"--replay", "a.rec"}, std::nullopt, {"replay=a.rec"}, ""},
        ReadCase{{"--replay=a.rec", "--join", "h:5"}, std::nullopt, {"replay=a.rec", "join=h:5"}, ""},
        ReadCase{{"--host"}, std::nullopt, {"host="}, ""},
        ReadCase{{"--host", "5000"}, std::nullopt, {"host=5000"}, ""},
        // An option after one whose value may be left out is an option, not its value.
        ReadCase{{"--host", "--replay", "f"}, std::nullopt, {"host=", "replay=f"}, ""},
        // An option that ends the program stops the reading there.
        ReadCase{{"--version", "--replay", "f"}, 0, {"version="}, ""}, ReadCase{{"-V"}, 0, {"version="}, ""},
        ReadCase{{"--replay"}, 2, {}, "option '--replay' needs FILE"},
        ReadCase{{"--replay="}, 2, {}, "option '--replay' needs FILE"},
        ReadCase{{"--replay", "--host"}, 2, {}, "option '--replay' needs FILE"},
        ReadCase{{"--join"}, 2, {}, "option '--join' needs HOST[:PORT]"},
        // A mistake anywhere refuses the whole line: nothing before it has run.
        ReadCase{{"--host", "--frobnicate"}, 2, {}, "unknown option '--frobnicate'"},
        ReadCase{{"-x"}, 2, {}, "unknown option '-x'"},
        ReadCase{{"file.rec"}, 2, {}, "unexpected argument 'file.rec'"},
        ReadCase{{"--version=2"}, 2, {}, "option '--version' takes no value"}));

TEST_F(CommandLineTest, UsageListsEveryOptionOnALineWithItsValue) {
    EXPECT_EQ(table.Usage(), "Usage: falkrim [OPTION]...\n"
                             "A test table.\n"
                             "\n"
                             "Options:\n"
                             "  -V, --version               show the version and exit\n"
                             "      --host [PORT]           wait for a player\n"
                             "      --join HOST[:PORT]      join a player\n"
                             "      --replay FILE           play a recorded game\n");
}

} // namespace
