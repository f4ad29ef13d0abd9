// ReplayShelf: finding each record entry's replay by its result, saving and clearing out.
#include "score/ReplayShelf.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/AtomicFile.h"
#include "score/clsScore.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRanksA = 10;
constexpr int32_t kRanksB = 3;
constexpr const char* kSuffix = ".rpl";

// What a table shows of an entry: score and lines in A-Style, the score of a mission.
struct EntryKey {
    int32_t score;
    int32_t lines;
};

EntryKey KeyOf(const ReplayShelf::Table& table, int32_t rank, const clsScore& records) {
    if (table.gameType == 1)
        return {records.GetScoreA(rank, table.column), records.GetLineA(rank, table.column)};
    return {records.GetScoreB(rank, table.level, table.hazard), 0};
}

bool Matches(const ReplayShelf::Table& table, const EntryKey& key, const ReplayFile& replay) {
    const ReplayFile::Result& result = replay.GetResult();
    return result.score == key.score && (table.gameType != 1 || result.lines[0] == key.lines);
}

int32_t Ranks(const ReplayShelf::Table& table) {
    return table.gameType == 1 ? kRanksA : kRanksB;
}

} // namespace

ReplayShelf::ReplayShelf(const std::string& scorePath)
    : folder_((fs::path(scorePath).parent_path() / "replays").string() + "/") {}

std::optional<ReplayShelf::Table> ReplayShelf::TableOf(const ReplayFile& replay) {
    const ReplayFile::Setup& setup = replay.GetSetup();
    if (setup.gameType == 1) return Table{1, setup.mode, 0, 0};
    // Only a cleared mission enters its table.
    if (setup.gameType == 2 && replay.GetResult().outcome == 3)
        return Table{2, 0, setup.level[0], setup.hazard[0]};
    return std::nullopt;
}

std::string ReplayShelf::Prefix(const Table& table) {
    if (table.gameType == 1) return "A" + std::to_string(table.column) + "-";
    return "B" + std::to_string(table.level) + "-" + std::to_string(table.hazard) + "-";
}

std::vector<ReplayShelf::Shelved> ReplayShelf::OnShelf(const Table& table) const {
    std::vector<Shelved> shelved;
    const std::string prefix = Prefix(table);
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || entry.path().extension() != kSuffix) continue;
        ReplayFile::Decoded decoded = ReplayFile::Read(entry.path().string());
        if (decoded.replay) shelved.push_back({entry.path().string(), std::move(*decoded.replay)});
    }
    return shelved;
}

// Each entry, best first, takes the first replay not yet taken whose result is the entry's.
std::vector<std::optional<size_t>> ReplayShelf::Match(const Table& table, const std::vector<Shelved>& shelved,
                                                      const clsScore& records) {
    std::vector<std::optional<size_t>> matched;
    std::vector<bool> taken(shelved.size(), false);
    for (int32_t rank = 0; rank < Ranks(table); ++rank) {
        const EntryKey key = KeyOf(table, rank, records);
        std::optional<size_t> found;
        for (size_t i = 0; i < shelved.size() && !found; ++i)
            if (!taken[i] && Matches(table, key, shelved[i].replay)) found = i;
        if (found) taken[*found] = true;
        matched.push_back(found);
    }
    return matched;
}

bool ReplayShelf::Keep(const ReplayFile& replay, const clsScore& records) const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const std::string bytes = replay.Encode();
    if (!AtomicFile::Write(LastPath(), bytes)) return false;
    const std::optional<Table> table = TableOf(replay);
    if (!table) return true;
    bool entered = false;
    for (int32_t rank = 0; rank < Ranks(*table) && !entered; ++rank)
        entered = Matches(*table, KeyOf(*table, rank, records), replay);
    if (entered) {
        // Named by its check value, the file's last four bytes, so two games hardly share a name.
        std::string name;
        for (size_t i = bytes.size() - 4; i < bytes.size(); ++i) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(bytes[i]));
            name += hex;
        }
        if (!AtomicFile::Write(folder_ + Prefix(*table) + name + kSuffix, bytes)) return false;
    }
    const std::vector<Shelved> shelved = OnShelf(*table);
    std::vector<bool> kept(shelved.size(), false);
    for (const std::optional<size_t>& index : Match(*table, shelved, records))
        if (index) kept[*index] = true;
    for (size_t i = 0; i < shelved.size(); ++i)
        if (!kept[i]) fs::remove(shelved[i].path, ec);
    return true;
}

std::optional<ReplayFile> ReplayShelf::Entry(const Table& table, int32_t rank,
                                             const clsScore& records) const {
    std::vector<Shelved> shelved = OnShelf(table);
    const std::vector<std::optional<size_t>> matched = Match(table, shelved, records);
    if (rank < 0 || rank >= static_cast<int32_t>(matched.size()) || !matched[static_cast<size_t>(rank)])
        return std::nullopt;
    return std::move(shelved[*matched[static_cast<size_t>(rank)]].replay);
}

ReplayFile::Decoded ReplayShelf::Last() const {
    return ReplayFile::Read(LastPath());
}
