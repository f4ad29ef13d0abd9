// Choosing the folder for settings and records by whether the program folder may be written.
#include "host/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "InstallLayout.h"

namespace {

// HOME as the shell sets it, else the account's home from the password database.
std::string Home() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* account = getpwuid(geteuid());
    return account && account->pw_dir ? account->pw_dir : "";
}

} // namespace

std::string DataFolder::Choose(const std::string& programFolder) {
    // Asked with the effective ids, as the file calls that follow will be.
    if (faccessat(AT_FDCWD, programFolder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return programFolder;
    const std::string own = PerUser();
    std::error_code ec;
    std::filesystem::create_directories(own, ec);
    return own;
}

std::string DataFolder::PerUser() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base directory rules ignore a relative XDG_DATA_HOME.
    const std::string base = xdg && *xdg == '/' ? std::string(xdg) : Home() + "/.local/share";
    return base + "/falkrim";
}

std::string DataFolder::ProgramFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

std::string DataFolder::SoundArchive(const std::string& programFolder) {
    const std::string beside = programFolder + "sound.dat";
    std::error_code ec;
    if (std::filesystem::exists(beside, ec)) return beside;
    const std::string installed = programFolder + FALKRIM_SOUND_FROM_PROGRAM + "/sound.dat";
    // Missing in both, the archive is reported where a build keeps it.
    return std::filesystem::exists(installed, ec) ? installed : beside;
}
