// Kills a process at random moments while it saves a file, to prove the save is all or nothing.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>

struct KillTally {
    int kills = 0;
    int oldSeen = 0;     // the file held the first version after the kill
    int newSeen = 0;     // the file held the second version
    int tempLeft = 0;    // a kill caught the save between its temporary file and the rename
    std::string failure; // empty when every kill left one whole version
};

// How many kills a test makes: a few in the suite; FALKRIM_KILLS asks for a long run.
inline int KillCount() {
    const char* asked = std::getenv("FALKRIM_KILLS");
    const int count = asked ? std::atoi(asked) : 0;
    return count > 0 ? count : 25;
}

// A child saves the two versions of the file by turns, without end, through save(second); the
// parent kills it with SIGKILL after a random delay of up to maxDelay and then checks that the
// file is, byte for byte, one of the two versions and that accepted(bytes) holds. The file must
// hold the first version before the call.
inline KillTally KillDuringSaves(const std::filesystem::path& file, const std::string& first,
                                 const std::string& second, const std::function<void(bool)>& save,
                                 const std::function<bool()>& accepted, int kills,
                                 std::chrono::microseconds maxDelay) {
    KillTally tally;
    std::mt19937 random(20261213);
    std::uniform_int_distribution<long long> delay(0, maxDelay.count());
    for (; tally.kills < kills; ++tally.kills) {
        const pid_t child = fork();
        if (child < 0) {
            tally.failure = "fork failed";
            break;
        }
        if (child == 0) {
            for (bool second = true;; second = !second)
                save(second);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        tally.oldSeen += bytes == first;
        tally.newSeen += bytes == second;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
            const std::string name = entry.path().filename().string();
            tally.tempLeft += name.rfind(file.filename().string() + ".", 0) == 0 && name.ends_with(".tmp");
        }
        if (bytes != first && bytes != second) {
            tally.failure = "after kill " + std::to_string(tally.kills) + " the file is neither version";
            break;
        }
        if (!accepted()) {
            tally.failure = "after kill " + std::to_string(tally.kills) + " the file is not accepted";
            break;
        }
    }
    return tally;
}
