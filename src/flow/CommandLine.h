// The command line's options as one table: reading the arguments against it, and its usage text.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class CommandLine {
  public:
    // What an option does with its value (empty when it takes none or was given none): nothing
    // to return goes on to the game, a status ends the program with it at once.
    using Action = std::function<std::optional<int>(const std::string& value)>;

    struct Option {
        std::string name;
        // The value's name as the usage shows it: empty for none, in brackets when it may be left
        // out ("[PORT]").
        std::string value;
        std::string help;
        Action action;
        // A one-letter spelling ("-h"), or empty.
        std::string shortName = {};
    };

    // The status of a command line the program cannot follow.
    static constexpr int USAGE_ERROR = 2;

    CommandLine(std::string program, std::string summary, std::vector<Option> options);

    // Checks the whole line, then runs the options in the order given. A status when the program
    // ends at once: the one an option returned, or USAGE_ERROR with the reason and the usage on
    // err (and no option run).
    std::optional<int> Read(const std::vector<std::string>& arguments, std::ostream& err) const;
    std::string Usage() const;

  private:
    const Option* Find(const std::string& name) const;

    std::string program_;
    std::string summary_;
    std::vector<Option> options_;
};
