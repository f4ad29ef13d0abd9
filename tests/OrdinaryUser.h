// Runs part of a test as an ordinary user, for folders the program must not be able to write.
#pragma once

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

// Folder permissions do not hold the superuser back, so a process of root that must meet a
// read-only folder first gives up its rights for those of "nobody". For use in a forked child;
// an ordinary user stays as it is. False when the rights could not be given up.
inline bool BecomeOrdinaryUser() {
    if (geteuid() != 0) return true;
    const passwd* nobody = getpwnam("nobody");
    return nobody && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0;
}

// Makes the folder readable but not writable for everyone.
inline void MakeReadOnly(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

// Runs check in a forked child as an ordinary user, with the folder made read-only; the child
// makes sure it really cannot write there. Returns an empty text when the check held, else what
// went wrong. The folder is writable for its owner again afterwards.
inline std::string RunAsOrdinaryUser(const std::filesystem::path& folder,
                                     const std::function<bool()>& check) {
    MakeReadOnly(folder);
    const pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        if (!BecomeOrdinaryUser()) _exit(3);
        if (access(folder.c_str(), W_OK) == 0) _exit(4);
        _exit(check() ? 0 : 5);
    }
    int status = 0;
    const bool ended = waitpid(child, &status, 0) == child;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    if (!ended || !WIFEXITED(status)) return "the child did not end normally";
    switch (WEXITSTATUS(status)) {
    case 0:
        return "";
    case 3:
        return "could not drop the superuser's rights";
    case 4:
        return "the folder is still writable";
    default:
        return "the check failed";
    }
}
