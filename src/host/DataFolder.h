// Where the player's settings and records live: the program folder, or a folder of the player's own.
#pragma once

#include <string>

// A copy of the game in a folder the player may write keeps everything beside the executable.
// Installed where the player cannot write (under /usr by a package, say), the settings and
// records move to the per-user data folder instead (on Windows, for a copy installed under Program
// Files say, %APPDATA%\falkrim). The sound archive is read beside the executable, or where an
// install puts architecture-independent data.
class DataFolder {
  public:
    // The program folder when this process may create files in it, else PerUser(), which is
    // created when missing.
    static std::string Choose(const std::string& programFolder);
    // $XDG_DATA_HOME/falkrim, or ~/.local/share/falkrim when XDG_DATA_HOME is unset or not an
    // absolute path; on Windows %APPDATA%\falkrim, the roaming application data folder.
    static std::string PerUser();
    // The folder of the running executable (the working folder when it cannot be told).
    static std::string ProgramFolder();

    // "sound.dat" in the program folder (which ends in a separator), or else in the folder the
    // install gave it (/usr/share/games/falkrim beside /usr/libexec/falkrim) when it is there.
    static std::string SoundArchive(const std::string& programFolder);
};
