// The option table: one line per option, its action beside it.
#include "flow/ProgramOptions.h"

ProgramOptions::ProgramOptions()
    : commandLine_("falkrim", "A falling-block puzzle for one player, or two in battle.",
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
                   }) {}

std::optional<int> ProgramOptions::Read(const std::vector<std::string>& arguments, std::ostream& out,
                                        std::ostream& err) {
    out_ = &out;
    return commandLine_.Read(arguments, err);
}

std::string ProgramOptions::Version() {
    return FALKRIM_VERSION;
}
