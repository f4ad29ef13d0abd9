// ReplayShelf: the index that ties each record entry to its replay, saving and clearing out.
#include "score/ReplayShelf.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "base/G_Basic.h"
#include "host/RegularFile.h"
#include "score/ReplayTexts.h"
#include "score/clsScore.h"

namespace {

namespace fs = std::filesystem;

// A-Style tables hold ten ranks and mission tables three; Ranks picks between them, and Put and
// Match walk exactly that many entries.
constexpr int32_t kRanksA = 10;
constexpr int32_t kRanksB = 3;
// With these bounds AllTables yields 5 + 20 * 6 = 125 tables, the set Tidy walks.
constexpr int32_t kColumns = 5;
constexpr int32_t kLevels = 20;
constexpr int32_t kHazards = 6;
constexpr const char* kSuffix = ".rpl";
// ReadIndex treats a file whose first line differs from this as an empty index, and the next Tidy
// then removes every entry replay on the shelf.
constexpr const char* kIndexHeader = "falKRIM replays 1";
// A real index has a line per entry at most, 5 * 10 + 20 * 6 * 3 of them, and for a moment during
// a save the line of a new entry beside that of the one it pushes out.
constexpr size_t kMostLines = 2 * 410;
// The bound handed to RegularFile::ReadWhole; when it gives no bytes, the index reads as empty.
constexpr size_t kLargestIndex = 64 * 1024;
// Check values are eight hex digits; CheckText and EntryFileName both rely on this length.
constexpr size_t kCheckLength = 8;

int32_t Ranks(const ReplayShelf::Table& table) {
    return table.gameType == 1 ? kRanksA : kRanksB;
}

// What a table shows of an entry: score and lines in A-Style, the score of a mission.
std::pair<int32_t, int32_t> KeyOf(const ReplayShelf::Table& table, int32_t rank, const clsScore& records) {
    // A mission has no line count to show, so its key carries 0, the same 0 LineOf writes into a
    // mission's line; the two must agree for Match to pair them.
    if (table.gameType == 1)
        return {records.GetScoreA(rank, table.column), records.GetLineA(rank, table.column)};
    return {records.GetScoreB(rank, table.level, table.hazard), 0};
}

// Every table of the records.
std::vector<ReplayShelf::Table> AllTables() {
    // A-Style columns come first, then missions by level and hazard; Tidy rebuilds the index in
    // this order, so a tidied index is grouped by table.
    std::vector<ReplayShelf::Table> tables;
    for (int32_t column = 0; column < kColumns; ++column)
        tables.push_back({1, column, 0, 0});
    for (int32_t level = 0; level < kLevels; ++level)
        for (int32_t hazard = 0; hazard < kHazards; ++hazard)
            tables.push_back({2, 0, level, hazard});
    return tables;
}

// A name an entry's replay could have: a table's letter, digits and dashes, a check value.
bool EntryFileName(const std::string& name) {
    // The shortest entry name, "A0-" plus eight digits plus ".rpl", is 15 characters, over the 12
    // required; "last.rpl" starts with 'l', so Tidy never removes the last game.
    return (name[0] == 'A' || name[0] == 'B') && name.size() > kCheckLength + 4 &&
           name.compare(name.size() - 4, 4, kSuffix) == 0;
}

// The cast to unsigned char keeps bytes above 127 out of std::isxdigit as negative values; upper
// and lower case digits both pass.
bool CheckText(const std::string& text) {
    return text.size() == kCheckLength && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

} // namespace

// Both paths sit in the record file's folder: for "data/score.dat" the shelf is "data/replays/"
// and the index "data/replays.idx"; folder_ ends in a slash so PathOf and LastPath append names
// directly.
ReplayShelf::ReplayShelf(const std::string& scorePath)
    : folder_((fs::path(scorePath).parent_path() / "replays").string() + "/"),
      indexPath_((fs::path(scorePath).parent_path() / "replays.idx").string()) {}

// An A-Style game enters the column of its mode whatever its outcome; only well 0's level and
// hazard place a mission, and game type 3 never has a table.
std::optional<ReplayShelf::Table> ReplayShelf::TableOf(const ReplayFile::Setup& setup,
                                                       const ReplayFile::Result& result) {
    if (setup.gameType == 1) return Table{1, setup.mode, 0, 0};
    // Only a cleared mission enters its table.
    if (setup.gameType == 2 && result.outcome == 3) return Table{2, 0, setup.level[0], setup.hazard[0]};
    return std::nullopt;
}

std::string ReplayShelf::Prefix(const Table& table) {
    // The trailing dash parts the table from the check value in a file name, as in "B12-3-"
    // followed by the check and ".rpl".
    if (table.gameType == 1) return "A" + std::to_string(table.column) + "-";
    return "B" + std::to_string(table.level) + "-" + std::to_string(table.hazard) + "-";
}

std::optional<ReplayShelf::Line> ReplayShelf::LineOf(const ReplayFile::Peeked& header) {
    const std::optional<Table> table = TableOf(header.setup, header.result);
    if (!table) return std::nullopt;
    return Line{Prefix(*table), header.result.score, table->gameType == 1 ? header.result.lines[0] : 0,
                header.check};
}

// The error from create_directories is not looked at; the caller gets only the write's result.
AtomicFile::Result ReplayShelf::KeepLast(const ReplayFile& replay) const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    return AtomicFile::Write(LastPath(), replay.Encode());
}

// Bytes that do not decode, have no table or match no rank return a default result and write
// nothing.
AtomicFile::Result ReplayShelf::Put(const std::string& bytes, const clsScore& records) const {
    const ReplayFile::Decoded decoded = ReplayFile::Decode(bytes);
    if (!decoded.replay) return {};
    const std::optional<Table> table = TableOf(decoded.replay->GetSetup(), decoded.replay->GetResult());
    if (!table) return {};
    const ReplayFile::Peeked header{decoded.replay->GetSetup(), decoded.replay->GetResult(),
                                    ReplayFile::CheckOf(bytes)};
    // Never empty here: LineOf runs TableOf on the same setup and result that just gave a table.
    const Line line = *LineOf(header);
    bool stands = false;
    // The game stands when any rank of its table shows exactly its key, for example (12000, 40) in
    // an A-Style column.
    for (int32_t rank = 0; rank < Ranks(*table) && !stands; ++rank)
        stands = KeyOf(*table, rank, records) == std::make_pair(line.score, line.lines);
    if (!stands) return {};
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // The file goes down before its index line; a file left without a line by a killed save is
    // removed by the next Tidy.
    const AtomicFile::Result written = AtomicFile::Write(PathOf(line), bytes);
    if (!written) return written;
    // Indexed before the records are written, so that a record never stands without its line.
    std::vector<Line> index = ReadIndex();
    // Putting the same bytes again gives the same line and adds none; two replays with the same
    // result but different checks get a line each.
    if (std::find(index.begin(), index.end(), line) == index.end()) index.push_back(line);
    return WriteIndex(index);
}

AtomicFile::Result ReplayShelf::WriteIndex(const std::vector<Line>& index) const {
    // Each line is the prefix, score, lines and check separated by single spaces, the fields
    // ReadIndex splits on whitespace.
    std::string text = std::string(kIndexHeader) + "\n";
    for (const Line& line : index)
        text += line.prefix + " " + std::to_string(line.score) + " " + std::to_string(line.lines) + " " +
                line.check + "\n";
    return AtomicFile::Write(indexPath_, text);
}

std::vector<ReplayShelf::Line> ReplayShelf::ReadIndex() const {
    std::vector<Line> index;
    RegularFile::Error error = 0;
    const auto bytes = RegularFile::ReadWhole(indexPath_, kLargestIndex, error);
    if (!bytes) return index;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    std::string text;
    if (!std::getline(in, text) || text != kIndexHeader) return index;
    // Lines past kMostLines are not read, and a malformed line is skipped without ending the read,
    // so the lines kept keep their file order.
    while (index.size() < kMostLines && std::getline(in, text)) {
        std::istringstream fields(text);
        Line line;
        // A table's prefix is letters, digits and dashes: no line can name a file outside the shelf.
        if (fields >> line.prefix >> line.score >> line.lines >> line.check && CheckText(line.check) &&
            line.prefix.find_first_not_of("AB0123456789-") == std::string::npos &&
            EntryFileName(line.prefix + line.check + kSuffix))
            index.push_back(line);
    }
    return index;
}

// Each entry, best first, takes the first line of its table not yet taken with its result.
std::vector<std::optional<size_t>> ReplayShelf::Match(const Table& table, const std::vector<Line>& index,
                                                      const clsScore& records) {
    // Greedy in index order: when ranks 2 and 3 both show 5000 and one line of 5000 exists, rank 2
    // takes it and rank 3 gets none; taken keeps one line from serving two entries.
    std::vector<std::optional<size_t>> matched;
    std::vector<bool> taken(index.size(), false);
    const std::string prefix = Prefix(table);
    for (int32_t rank = 0; rank < Ranks(table); ++rank) {
        const auto key = KeyOf(table, rank, records);
        std::optional<size_t> found;
        for (size_t i = 0; i < index.size() && !found; ++i)
            if (!taken[i] && index[i].prefix == prefix &&
                std::make_pair(index[i].score, index[i].lines) == key)
                found = i;
        if (found) taken[*found] = true;
        matched.push_back(found);
    }
    return matched;
}

void ReplayShelf::Tidy(const clsScore& records) const {
    const std::vector<Line> index = ReadIndex();
    std::vector<Line> kept;
    for (const Table& table : AllTables())
        for (const std::optional<size_t>& i : Match(table, index, records))
            if (i) kept.push_back(index[*i]);
    // The index is rewritten only when lines were dropped or it was missing; the result of that
    // write is not looked at.
    if (kept != index || !fs::exists(indexPath_)) WriteIndex(kept);
    std::vector<std::string> names;
    for (const Line& line : kept)
        names.push_back(line.prefix + line.check + kSuffix);
    // Temporaries are cleared before the scan, so they do not use up the SCAN_LIMIT names counted
    // below.
    AtomicFile::ClearStale(folder_);
    std::error_code ec;
    size_t looked = 0;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end && looked < SCAN_LIMIT;
         it.increment(ec)) {
        ++looked;
        const std::string name = it->path().filename().string();
        // Only names shaped like an entry's and absent from the kept lines are removed; last.rpl
        // and any other file stay, and a failed removal is ignored.
        if (EntryFileName(name) && std::find(names.begin(), names.end(), name) == names.end()) {
            std::error_code removed;
            fs::remove(it->path(), removed);
        }
    }
}

std::optional<ReplayShelf::Line> ReplayShelf::Found(const Table& table, int32_t rank,
                                                    const clsScore& records) const {
    const std::vector<Line> index = ReadIndex();
    const std::vector<std::optional<size_t>> matched = Match(table, index, records);
    if (rank < 0 || rank >= static_cast<int32_t>(matched.size()) || !matched[static_cast<size_t>(rank)])
        return std::nullopt;
    const Line& line = index[*matched[static_cast<size_t>(rank)]];
    const std::optional<ReplayFile::Peeked> header = ReplayFile::Peek(PathOf(line));
    // The header is read again and must give back the very same line, so a file replaced under the
    // name or damaged in its header or check is no entry's.
    if (!header || LineOf(*header) != line) return std::nullopt;
    return line;
}

bool ReplayShelf::HasEntry(const Table& table, int32_t rank, const clsScore& records) const {
    return Found(table, rank, records).has_value();
}

std::optional<ReplayFile> ReplayShelf::Entry(const Table& table, int32_t rank,
                                             const clsScore& records) const {
    const std::optional<Line> line = Found(table, rank, records);
    if (!line) return std::nullopt;
    // Only here is the file decoded whole; a refusal is dropped and shows as no replay.
    ReplayFile::Decoded decoded = ReplayFile::Read(PathOf(*line));
    return std::move(decoded.replay);
}

// Unlike Entry, the refusal is passed on, so the caller can tell the player why the last game
// cannot be watched.
ReplayFile::Decoded ReplayShelf::Last() const {
    return ReplayFile::Read(LastPath());
}

void ReplayShelf::TellNotSaved(const std::string& path, const AtomicFile::Result& failure) {
    G_Basic::MsgBox(G_Basic::Tr(ReplayTexts::kNotSaved) + "\r\n" + path + "\r\n" + failure.Reason(),
                    "falKRIM", Host::Buttons::Ok, Host::Icon::Error);
}
