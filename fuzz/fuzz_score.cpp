// Fuzzes the whole loading of the record file: any bytes at all as "score.dat".
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "base/G_Basic.h"
#include "host/VirtualHost.h"
#include "score/clsScore.h"

namespace {

// Every outcome of a load: a verified file or one of these boxes.
const std::set<std::string> kReports = {
    "スコアデータが見つかりません",      "TYPE-1:スコアデータが破損しました",
    "TYPE-2:スコアデータが破損しました", "TYPE-3:スコアデータが破損しました",
    "TYPE-4:スコアデータが破損しました", "TYPE-5:スコアデータが破損しました",
};

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_score: %s\n", what);
    std::abort();
}

std::vector<int32_t> AllRecords(const clsScore& s) {
    std::vector<int32_t> values;
    values.reserve(481);
    values.push_back(s.GetModeA());
    for (int32_t rank = 0; rank < 10; ++rank)
        for (int32_t col = 0; col < 5; ++col)
            values.insert(values.end(), {s.GetScoreA(rank, col), s.GetLineA(rank, col)});
    for (int32_t lv = 0; lv < 20; ++lv) {
        values.push_back(s.GetEmblemB(lv));
        for (int32_t hz = 0; hz < 6; ++hz)
            for (int32_t rank = 0; rank < 3; ++rank)
                values.push_back(s.GetScoreB(rank, lv, hz));
    }
    return values;
}

// Message boxes are counted and the last text kept, without piling them up: memory that grows
// from one input to the next makes libFuzzer run a leak check after each, at a hundredth of the pace.
class CountingHost : public VirtualHost {
  public:
    explicit CountingHost(const std::string& folder) : VirtualHost(folder) { lastText.reserve(256); }
    Answer MessageBox(const std::string& text, const std::string&, Buttons, Icon) override {
        ++boxes;
        lastText = text;
        return Answer::Ok;
    }
    long boxes = 0;
    std::string lastText;
};

struct Setup {
    std::string folder;
    std::unique_ptr<CountingHost> host;
    std::unique_ptr<G_Basic::HostScope> hostScope;
    // In memory-backed storage where there is one: there a save's sync to disk costs nothing,
    // and the file round trip no longer dominates the run time.
    Setup() {
        std::string name =
            std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/fuzz_score_XXXXXX";
        Require(mkdtemp(name.data()) != nullptr, "no temporary folder");
        folder = name;
        host = std::make_unique<CountingHost>(folder);
        hostScope = std::make_unique<G_Basic::HostScope>(*host);
    }
    ~Setup() {
        std::remove((folder + "/score.dat").c_str());
        std::remove((folder + "/again.dat").c_str());
        rmdir(folder.c_str());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    CountingHost& host = *setup.host;
    const std::string path = setup.folder + "/score.dat";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Require(f != nullptr, "cannot write the input file");
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    const long boxes = host.boxes;
    static const std::vector<int32_t> empty = AllRecords(clsScore());
    clsScore s;
    if (!s.LoadScore(path)) {
        Require(host.boxes == boxes + 1, "a failed load shows exactly one box");
        Require(kReports.count(host.lastText) == 1, "a failed load shows one of its reports");
        Require(AllRecords(s) == empty, "a failed load leaves the records as they were");
        return 0;
    }
    Require(host.boxes == boxes, "a good load shows nothing");
    // Whatever was accepted is written back and read again unchanged.
    const std::string again = setup.folder + "/again.dat";
    s.SaveScore(again);
    Require(host.boxes == boxes, "a save of what was accepted shows nothing");
    clsScore reloaded;
    Require(reloaded.LoadScore(again), "a saved file loads again");
    Require(AllRecords(reloaded) == AllRecords(s), "a saved file restores every value");
    return 0;
}
