// What the command line asks of this run: the table of the program's options.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "flow/CommandLine.h"
#include "score/ReplayFile.h"

class ProgramOptions {
  public:
    ProgramOptions();

    // Reads the arguments after the program's name. A status when the program ends without
    // opening its window: 0 after --help or --version (on out), CommandLine::USAGE_ERROR after a
    // mistake (on err).
    std::optional<int> Read(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

    static std::string Version();
    // The recorded game that --replay asked to watch instead of the demo, if any.
    std::optional<ReplayFile>& Watch() { return watch_; }
    // The port --host asked to host a network battle on (0: the one set), and the HOST[:PORT]
    // --join asked to join.
    const std::optional<uint16_t>& HostPort() const { return host_; }
    const std::optional<std::string>& JoinAddress() const { return join_; }
    // The strength 1..9 --versus-computer asked the computer to battle at.
    const std::optional<int32_t>& VersusComputer() const { return computer_; }

  private:
    std::optional<int> HostOn(const std::string& port);
    std::optional<int> JoinAt(const std::string& address);
    std::optional<int> BattleComputer(const std::string& strength);
    // A mistake on the command line that the table cannot see.
    std::optional<int> Refuse(const std::string& why);

    std::ostream* out_ = nullptr;
    std::ostream* err_ = nullptr;
    std::optional<ReplayFile> watch_;
    std::optional<uint16_t> host_;
    std::optional<std::string> join_;
    std::optional<int32_t> computer_;
    CommandLine commandLine_;
};
