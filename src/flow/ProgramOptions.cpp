// The option table: one line per option, its action beside it.
#include "flow/ProgramOptions.h"

#include "flow/ReplayCheck.h"

ProgramOptions::ProgramOptions()
    : commandLine_(
          "falkrim", "A falling-block puzzle for one player, or two in battle.",
          {
              {"--help", "", "show this help and exit",
               [this](const std::string&) {
                   *out_ << commandLine_.Usage();
                   return 0;
               }},
              {"--version", "", "show the version and exit",
               [this](const std::string&) {
                   *out_ << "falKRIM " << Version() << "\n";
                   return 0;
               }},
              {"--replay", "FILE", "watch a recorded game in the window",
               [this](const std::string& path) -> std::optional<int> {
                   ReplayFile::Decoded decoded = ReplayFile::Read(path);
                   if (!decoded.replay) {
                       *err_ << "falkrim: " << path << ": " << ReplayFile::Describe(decoded.refusal) << "\n";
                       return ReplayCheck::UNREADABLE;
                   }
                   watch_ = std::move(decoded.replay);
                   return std::nullopt;
               }},
              {"--verify-replay", "FILE",
               "play a recorded game headless and check its result (exit 0 match, 1 not, 2 unreadable)",
               [this](const std::string& path) { return ReplayCheck::Verify(path, *out_, *err_); }},
          }) {}

std::optional<int> ProgramOptions::Read(const std::vector<std::string>& arguments, std::ostream& out,
                                        std::ostream& err) {
    out_ = &out;
    err_ = &err;
    return commandLine_.Read(arguments, err);
}

std::string ProgramOptions::Version() {
    return FALKRIM_VERSION;
}
