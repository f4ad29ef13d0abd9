// ReplayShelf: the replays kept with the record tables, and the last game's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/AtomicFile.h"
#include "score/ReplayFile.h"

class clsScore;

// The folder "replays" beside the record file holds the last game ("last.rpl") and one replay per
// record entry, named by its table and its check value. Which file is an entry's is written in a
// small index beside the record file ("replays.idx"): a line per replay with its table, the result
// its entry shows (score and lines in A-Style, the score of a mission) and its check value. An
// entry takes the first line of its table with its result, so a replay stays with its entry however
// the ranks shift, whoever shifted them; a file the index does not name, or whose header and check
// value are not what its line says, is no entry's replay, however its result reads. The record file
// itself knows nothing of replays, and its format stays as it is.
//
// The record save (clsScore::SaveScore) drives the entries' side under the data folder's lock: it
// puts the replays of its new entries and their index lines first, then writes the records, then
// tidies: the index keeps the lines the tables as saved still match, and any other entry replay
// on the shelf is removed. A save killed anywhere thus leaves no record without its replay.
// Matching reads only the index and a file's header and check value; a replay is decoded whole
// only when it is watched, one at a time.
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
    static std::optional<Table> TableOf(const ReplayFile::Setup& setup, const ReplayFile::Result& result);

    // The last game, whatever it was, saved on its own.
    AtomicFile::Result KeepLast(const ReplayFile& replay) const;
    // Puts a replay file (its bytes) on the shelf and its line in the index, when its game stands
    // in its table of the records.
    AtomicFile::Result Put(const std::string& bytes, const clsScore& records) const;
    // The index keeps the lines the records as saved match; replays no entry has are removed, and
    // temporaries killed saves left (at most SCAN_LIMIT names are looked at).
    void Tidy(const clsScore& records) const;

    // The replay of the entry at rank (0 the best) of a table, if it has one; HasEntry reads only
    // the file's header and check value.
    std::optional<ReplayFile> Entry(const Table& table, int32_t rank, const clsScore& records) const;
    bool HasEntry(const Table& table, int32_t rank, const clsScore& records) const;
    ReplayFile::Decoded Last() const;
    std::string LastPath() const { return folder_ + "last.rpl"; }
    const std::string& Folder() const { return folder_; }
    const std::string& IndexPath() const { return indexPath_; }

    // The box that says a replay could not be saved, and why.
    static void TellNotSaved(const std::string& path, const AtomicFile::Result& failure);

    static constexpr size_t SCAN_LIMIT = 4096;

  private:
    // One line of the index.
    struct Line {
        std::string prefix;
        int32_t score = 0;
        int32_t lines = 0;
        std::string check;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> ReadIndex() const;
    AtomicFile::Result WriteIndex(const std::vector<Line>& index) const;
    static std::optional<Line> LineOf(const ReplayFile::Peeked& header);
    // For each entry of the table, best first, the index of its line (or none).
    static std::vector<std::optional<size_t>> Match(const Table& table, const std::vector<Line>& index,
                                                    const clsScore& records);
    // The entry's line, when its file's header and check value agree with it.
    std::optional<Line> Found(const Table& table, int32_t rank, const clsScore& records) const;
    std::string PathOf(const Line& line) const { return folder_ + line.prefix + line.check + ".rpl"; }
    static std::string Prefix(const Table& table);

    std::string folder_;
    std::string indexPath_;
};
