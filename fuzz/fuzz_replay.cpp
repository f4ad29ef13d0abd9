// Fuzzes the replay decoder: any bytes at all as a replay file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "score/ReplayFile.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_replay: %s\n", what);
    std::abort();
}

// Enough passes to go through every record of a seed, few enough to keep the pace up.
constexpr size_t kPassesWalked = 4096;

void CheckOne(const std::string& bytes) {
    const ReplayFile::Decoded decoded = ReplayFile::Decode(bytes);
    if (!decoded.replay) {
        Require(!ReplayFile::Describe(decoded.refusal).empty(), "a refusal has a message");
        return;
    }
    const ReplayFile& replay = *decoded.replay;
    Require(replay.Encode() == bytes, "an accepted file encodes back to the same bytes");

    // The passes read back from the file are recorded again and read back alike.
    ReplayFile again(replay.GetSetup());
    std::vector<ReplayFile::Pass> passes;
    ReplayFile::Cursor cursor(replay);
    for (ReplayFile::Pass pass; passes.size() < kPassesWalked && cursor.Next(pass);) {
        Require((pass.keys[0] | pass.keys[1]) <= ReplayFile::KEY_ALL, "keys stay within their bits");
        passes.push_back(pass);
        again.AddPass(pass.time, pass.keys);
    }
    Require(passes.size() == std::min<size_t>(kPassesWalked, replay.PassCount()),
            "the cursor gives every pass");
    ReplayFile::Cursor reread(again);
    for (const ReplayFile::Pass& pass : passes) {
        ReplayFile::Pass back;
        Require(reread.Next(back) && back == pass, "passes recorded again read back alike");
    }
}

} // namespace

// The input as it is, and sealed with its right check value, so that mutations reach past the
// check into the header and the passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckOne(bytes);
    CheckOne(ReplayFile::Sealed(bytes));
    return 0;
}
