// ReplayCheck: a replay played again headless, to see that it reaches the result it keeps.
#pragma once

#include <ostream>
#include <string>

#include "host/Catalog.h"
#include "score/ReplayFile.h"

// The check runs the whole program's objects on a virtual host of its own (no window, no sound,
// virtual time) and plays the replay as fast as the machine goes. It leaves the screen state as
// it found it, so a running program may check the games it has just played.
class ReplayCheck {
  public:
    static constexpr int MATCH = 0;
    static constexpr int MISMATCH = 1;
    static constexpr int UNREADABLE = 2;

    // Checks the file at path: one line on out with what the game reached, and on err why the
    // file was refused or what it keeps instead. The status is one of the three above.
    static int Verify(const std::string& path, std::ostream& out, std::ostream& err);
    // The catalog of the player's language, chosen before any window as the game chooses it: the
    // setting in the folder the game keeps its settings in, else the environment.
    static Catalog PlayersLanguage();
    // Plays a replay headless; true when it reached its stored result. Reached gets the result.
    static bool Matches(const ReplayFile& replay, ReplayFile::Result& reached);
    // The game type, mode or mission, level, score and lines, in one line.
    static std::string Summary(const ReplayFile::Setup& setup, const ReplayFile::Result& result);
};
