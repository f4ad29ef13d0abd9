// What the command line asks of this run: the table of the program's options.
#pragma once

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

  private:
    std::ostream* out_ = nullptr;
    std::ostream* err_ = nullptr;
    std::optional<ReplayFile> watch_;
    CommandLine commandLine_;
};
