// Reading the arguments against the option table; --name VALUE and --name=VALUE alike.
#include "flow/CommandLine.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace {

// Option help starts at this column; a left part that reaches it gets one space instead, so a
// 12-character left part is padded with 18 spaces.
constexpr size_t kHelpColumn = 30;

// A value placeholder that begins with '[' marks the value as optional; an empty placeholder means
// the option takes no value at all.
bool Optional(const CommandLine::Option& option) {
    return !option.value.empty() && option.value.front() == '[';
}

} // namespace

CommandLine::CommandLine(std::string program, std::string summary, std::vector<Option> options)
    : program_(std::move(program)), summary_(std::move(summary)), options_(std::move(options)) {}

// The first option in table order whose long name, or non-empty short name, equals the name wins.
const CommandLine::Option* CommandLine::Find(const std::string& name) const {
    const auto found = std::find_if(options_.begin(), options_.end(), [&](const Option& o) {
        return o.name == name || (!o.shortName.empty() && o.shortName == name);
    });
    return found == options_.end() ? nullptr : &*found;
}

std::optional<int> CommandLine::Read(const std::vector<std::string>& arguments, std::ostream& err) const {
    const auto refuse = [&](const std::string& why) {
        err << program_ << ": " << why << "\n" << Usage();
        return USAGE_ERROR;
    };
    // The whole line is checked before any option acts.
    std::vector<std::pair<const Option*, std::string>> chosen;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only the first '=' splits, so "--port=80=1" gives the name "--port" and the value
        // "80=1".
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const Option* option = Find(name);
        if (!option)
            return refuse(argument.starts_with("-") ? "unknown option '" + name + "'"
                                                    : "unexpected argument '" + argument + "'");
        std::string value;
        if (equals != std::string::npos) {
            if (option->value.empty()) return refuse("option '" + name + "' takes no value");
            value = argument.substr(equals + 1);
        } else if (!option->value.empty() && i + 1 < arguments.size() && !arguments[i + 1].starts_with("-")) {
            // The next word is the value unless it is an option itself.
            value = arguments[++i];
        }
        // A required value that is absent or empty, as in "--name=" or an option last on the line,
        // is refused; an optional one passes on as an empty string.
        if (!option->value.empty() && !Optional(*option) && value.empty())
            return refuse("option '" + name + "' needs " + option->value);
        chosen.emplace_back(option, value);
    }
    // Actions run in the order given, only after every argument parsed; the first status an action
    // returns ends the run and is handed back.
    for (const auto& [option, value] : chosen)
        if (const std::optional<int> status = option->action(value)) return status;
    return std::nullopt;
}

std::string CommandLine::Usage() const {
    std::ostringstream text;
    text << "Usage: " << program_ << " [OPTION]...\n" << summary_ << "\n\nOptions:\n";
    for (const Option& option : options_) {
        // Without a short name, four spaces stand in for "-x, " so every long name lines up.
        std::string left = "  " + (option.shortName.empty() ? "    " : option.shortName + ", ") + option.name;
        if (!option.value.empty()) left += " " + option.value;
        text << left << std::string(left.size() < kHelpColumn ? kHelpColumn - left.size() : 1, ' ')
             << option.help << "\n";
    }
    return text.str();
}
