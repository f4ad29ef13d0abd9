// The option table: one line per option, its action beside it.
#include "flow/ProgramOptions.h"

#include "base/G_Basic.h"
#include "flow/ReplayCheck.h"
#include "net/BattleAddress.h"
#include "rules/ComputerKeys.h"

// Each action returns a status that ends the program, or nullopt to go on reading. The actions
// write through out_ and err_, which only Read sets, so the table must run them from Read alone.
ProgramOptions::ProgramOptions()
    : commandLine_(
          "falkrim", "A falling-block puzzle for one player, or two in battle.",
          {
              {"--help", "", "show this help and exit",
               [this](const std::string&) {
                   *out_ << commandLine_.Usage();
                   return 0;
               },
               "-h"},
              {"--version", "", "show the version and exit",
               [this](const std::string&) {
                   *out_ << "falKRIM " << Version() << "\n";
                   return 0;
               },
               "-V"},
              {"--replay", "FILE", "watch a recorded game in the window",
               [this](const std::string& path) -> std::optional<int> {
                   ReplayFile::Decoded decoded = ReplayFile::Read(path);
                   if (!decoded.replay) {
                       // The program has no window yet, so the player's language is chosen here,
                       // held only while the refusal is written.
                       const G_Basic::CatalogScope catalog(ReplayCheck::PlayersLanguage());
                       *err_ << "falkrim: " << path << ": " << ReplayFile::Describe(decoded.refusal) << "\n";
                       // The same status that --verify-replay gives for a file it cannot read.
                       return ReplayCheck::UNREADABLE;
                   }
                   watch_ = std::move(decoded.replay);
                   // Going on lets the program open its window on this replay instead of the demo.
                   return std::nullopt;
               }},
              {"--host", "[PORT]", "host a network battle on UDP port PORT (26026 unless set)",
               [this](const std::string& port) { return HostOn(port); }},
              {"--join", "HOST[:PORT]", "join the network battle hosted at HOST",
               [this](const std::string& address) { return JoinAt(address); }},
              {"--versus-computer", "[STRENGTH]",
               "open the 2P-Battle setup with the computer as player 2, at STRENGTH 1 (easiest) to 9 "
               "(5 unless set)",
               [this](const std::string& strength) { return BattleComputer(strength); }},
              {"--verify-replay", "FILE",
               "play a recorded game headless and check its result (exit 0 match, 1 not, 2 unreadable)",
               [this](const std::string& path) { return ReplayCheck::Verify(path, *out_, *err_); }},
          }) {}

std::optional<int> ProgramOptions::Read(const std::vector<std::string>& arguments, std::ostream& out,
                                        std::ostream& err) {
    // Set before the table runs, since every action writes through these.
    out_ = &out;
    err_ = &err;
    return commandLine_.Read(arguments, err);
}

// The reason comes first, then the usage, and the status ends the program without a window.
std::optional<int> ProgramOptions::Refuse(const std::string& why) {
    *err_ << "falkrim: " << why << "\n" << commandLine_.Usage();
    return CommandLine::USAGE_ERROR;
}

// No port after --host hosts on the one set (0).
std::optional<int> ProgramOptions::HostOn(const std::string& port) {
    // The optionals are tested for presence, not value, so a --host that asked for port 0 (the
    // setting) still clashes with --join, in either order.
    if (join_) return Refuse("--host and --join do not go together");
    if (computer_) return Refuse("--versus-computer does not go with a network battle");
    const std::optional<uint16_t> parsed = BattleAddress::ParsePort(port);
    // An empty text means no port was given and is allowed; text that ParsePort rejects, such as
    // "abc", is refused.
    if (!port.empty() && !parsed) return Refuse("'" + port + "' is no port (1 to 65535)");
    // With no port given, the 0 stored here asks for the Port setting later.
    host_ = parsed.value_or(0);
    return std::nullopt;
}

std::optional<int> ProgramOptions::JoinAt(const std::string& address) {
    if (host_) return Refuse("--host and --join do not go together");
    if (computer_) return Refuse("--versus-computer does not go with a network battle");
    // The address is only checked here; the text itself is what is kept.
    if (!BattleAddress::Parse(address)) return Refuse("'" + address + "' is no address (HOST or HOST:PORT)");
    join_ = address;
    return std::nullopt;
}

std::optional<int> ProgramOptions::BattleComputer(const std::string& strength) {
    if (host_ || join_) return Refuse("--versus-computer does not go with a network battle");
    // A bare --versus-computer takes the default strength.
    if (strength.empty()) {
        computer_ = ComputerKeys::STRENGTH_DEFAULT;
        return std::nullopt;
    }
    // Only a single digit between the two limits passes, so "10" or "05" is refused; "7" passes
    // and gives '7' - '0' = 7.
    if (strength.size() != 1 || strength[0] < '0' + ComputerKeys::STRENGTH_MIN ||
        strength[0] > '0' + ComputerKeys::STRENGTH_MAX)
        return Refuse("'" + strength + "' is no strength (1 to 9)");
    computer_ = strength[0] - '0';
    return std::nullopt;
}

std::string ProgramOptions::Version() {
    return FALKRIM_VERSION;
}
