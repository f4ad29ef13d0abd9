// ReplayShelf: the replays kept with the record tables, and the last game's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "score/ReplayFile.h"

class clsScore;

// The folder "replays" beside the record file holds one replay per record entry and the last
// game ("last.rpl"). An entry's replay is the one of its table whose result is the entry's
// (score and lines in A-Style, the score of a mission), so it stays with its entry however the
// ranks shift, whoever shifted them; a replay whose entry has left the table is removed. The
// record file itself knows nothing of replays, and a table without them is fine.
class ReplayShelf {
  public:
    // Beside the record file at scorePath.
    explicit ReplayShelf(const std::string& scorePath);

    // A record table: A-Style by column 0..4, or a mission by level and hazard.
    struct Table {
        int32_t gameType = 1;
        int32_t column = 0;
        int32_t level = 0;
        int32_t hazard = 0;
    };
    // The table a replay's game is entered in; none for a battle.
    static std::optional<Table> TableOf(const ReplayFile& replay);

    // Saves the game as the last game and, when its result stands in its table of records, with
    // its entry; then removes the replays of that table that no entry has any more. False when a
    // save failed (nothing else is changed then).
    bool Keep(const ReplayFile& replay, const clsScore& records) const;
    // The replay of the entry at rank (0 the best) of a table, if it has one.
    std::optional<ReplayFile> Entry(const Table& table, int32_t rank, const clsScore& records) const;
    ReplayFile::Decoded Last() const;
    std::string LastPath() const { return folder_ + "last.rpl"; }
    const std::string& Folder() const { return folder_; }

  private:
    struct Shelved {
        std::string path;
        ReplayFile replay;
    };
    // The table's readable replays, and for each of its entries the index of its replay among
    // them (or none).
    std::vector<Shelved> OnShelf(const Table& table) const;
    static std::vector<std::optional<size_t>> Match(const Table& table, const std::vector<Shelved>& shelved,
                                                    const clsScore& records);
    static std::string Prefix(const Table& table);

    std::string folder_;
};
