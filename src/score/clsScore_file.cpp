// The scorer's record file: the record image, its encoding, loading in stages and atomic saving.
#include "score/clsScore.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "base/G_Basic.h"
#include "host/AtomicFile.h"
#include "host/FolderLock.h"
#include "host/RegularFile.h"
#include "score/ReplayShelf.h"

namespace {

constexpr const char* kCaption = "Falkrim2";
std::string NotFound() {
    return G_Basic::Tr("スコアデータが見つかりません");
}
std::string CannotWrite() {
    return G_Basic::Tr("スコアデータを書き込めません") + "\r\n" +
           G_Basic::Tr("(開いている場合は閉じてください)");
}
std::string Damaged(int type) {
    return "TYPE-" + std::to_string(type) + ":" + G_Basic::Tr("スコアデータが破損しました");
}

constexpr int32_t kUnpackBuffer = 4096;
// Every unit of a packed stream that yields bytes takes at most four per byte (with the byte
// that leaves the run state before it), so a stream of more than 4 * work area + 1 bytes cannot
// unpack into the work area unless padded with units of no bytes, which no save writes. Lines
// that would decode to such a stream are refused as damaged.
constexpr size_t kWorkArea = 3 * kUnpackBuffer + 1;
constexpr size_t kLongestPacked = 4 * kWorkArea + 1;
constexpr size_t kLongestLine = 4 * (kLongestPacked / 3 + 1);

void Report(const std::string& text) {
    G_Basic::MsgBox(text, kCaption, Host::Buttons::Ok, Host::Icon::Error);
}

// The failed save's message, with the system's reason on a line of its own.
void ReportCannotWrite(const AtomicFile::Result& failure) {
    Report(CannotWrite() + "\r\n" + failure.Reason());
}

// A real record file is about 11,100 bytes; one this large is no record file and is treated as
// unreadable without being read.
constexpr size_t kLargestFile = 1 << 20;

enum class FirstLine { Read, Missing, TooLong };

// The first line without its line break; a file that is missing, empty, unreadable, larger than
// kLargestFile or no regular file at all counts as missing.
FirstLine ReadFirstLine(const std::string& path, std::string& line) {
    RegularFile::Error error = 0;
    const auto bytes = RegularFile::ReadWhole(path, kLargestFile, error);
    if (!bytes || bytes->empty()) return FirstLine::Missing;
    const auto end =
        std::find_if(bytes->begin(), bytes->end(), [](uint8_t c) { return c == '\r' || c == '\n'; });
    if (end - bytes->begin() > static_cast<std::ptrdiff_t>(kLongestLine)) return FirstLine::TooLong;
    line.assign(bytes->begin(), end);
    return FirstLine::Read;
}

} // namespace

template <class Self, class Visit> void clsScore::Records::ForEachImageValue(Self& r, Visit visit) {
    visit(r.modeA);
    for (size_t c = 0; c < 5; ++c)
        for (size_t rank = 0; rank < 10; ++rank)
            visit(r.lineA[rank][c]);
    for (auto& v : r.sumLineA)
        visit(v);
    for (auto& v : r.sumRankA)
        visit(v);
    for (size_t c = 0; c < 5; ++c)
        for (size_t rank = 0; rank < 10; ++rank)
            visit(r.scoreA[rank][c]);
    for (auto& v : r.sumScoreA)
        visit(v);
    for (auto& v : r.emblemB)
        visit(v);
    visit(r.sumEmblemB);
    for (size_t lv = 0; lv < 20; ++lv)
        for (size_t hz = 0; hz < 6; ++hz)
            for (size_t rank = 0; rank < 3; ++rank)
                visit(r.scoreB[rank][hz][lv]);
    for (auto& v : r.sumLevelB)
        visit(v);
}

std::vector<int32_t> clsScore::Records::Image() const {
    std::vector<int32_t> image;
    image.reserve(kImageSize);
    ForEachImageValue(*this, [&](int32_t v) { image.push_back(v); });
    return image;
}

void clsScore::Records::SetImage(const std::vector<int32_t>& image) {
    size_t i = 0;
    ForEachImageValue(*this, [&](int32_t& v) { v = image.at(i++); });
}

std::string clsScore::EncodeRecords(const Records& records) {
    std::vector<uint8_t> bytes, packed;
    std::string line;
    if (!Encryption::LongsToBytes(records.Image(), bytes) || !Encryption::Compress(bytes, packed))
        return line;
    codec_.BytesToBASE64(packed, line);
    return line;
}

bool clsScore::DecodeRecords(const std::string& line, Records& loaded, std::string& failure) {
    std::vector<uint8_t> packed, bytes;
    std::vector<int32_t> values;
    if (!codec_.BASE64ToBytes(packed, line))
        failure = Damaged(2);
    else if (!Encryption::DeCompress(bytes, packed, kUnpackBuffer))
        failure = Damaged(3);
    else if (!Encryption::BytesToLongs(values, bytes) || values.empty())
        failure = Damaged(4);
    else if (values.size() != kImageSize)
        failure = Damaged(1);
    else {
        loaded.SetImage(values);
        if (!loaded.ChecksAgree()) failure = Damaged(5);
    }
    return failure.empty();
}

clsScore::Records clsScore::Merged(const std::string& FilePath, int32_t& rank) {
    std::string line, failure;
    Records merged;
    switch (ReadFirstLine(FilePath, line)) {
    case FirstLine::Missing:
        return records_;
    case FirstLine::Read:
        if (DecodeRecords(line, merged, failure)) {
            rank = 0;
            for (const Entry& game : unsaved_)
                rank = merged.Enter(game);
            return merged;
        }
        break;
    case FirstLine::TooLong:
        break;
    }
    // Whatever records the damaged file still holds may yet be rescued by hand; the save must
    // not wipe them out.
    std::error_code ec;
    std::filesystem::rename(FilePath, FilePath + ".bad", ec);
    return records_;
}

void clsScore::AttachReplay(std::string bytes) {
    if (waitingReplays_.size() >= kMostWaiting) waitingReplays_.erase(waitingReplays_.begin());
    waitingReplays_.push_back(std::move(bytes));
}

void clsScore::SaveScore(const std::string& FilePath) {
    const FolderLock lock(FilePath);
    // Refused before anything is read or put aside, so a protected file stays as it is.
    if (const auto refused = AtomicFile::Replaceable(FilePath); !refused) {
        ReportCannotWrite(refused);
        return;
    }
    int32_t rank = entryRank_;
    const Records before = records_;
    records_ = Merged(FilePath, rank);
    // A kill between the files leaves a replay that no entry has yet, which a later save clears
    // out, rather than an entry without its replay.
    const ReplayShelf shelf(FilePath);
    std::vector<bool> placed;
    for (const std::string& replay : waitingReplays_) {
        const AtomicFile::Result put = shelf.Put(replay, *this);
        if (!put) ReplayShelf::TellNotSaved(shelf.Folder(), put);
        placed.push_back(static_cast<bool>(put));
    }
    const std::string line = EncodeRecords(records_);
    const auto written = line.empty() ? AtomicFile::Result{EIO} : AtomicFile::Write(FilePath, line + "\r\n");
    if (!written) {
        records_ = before;
        ReportCannotWrite(written);
        return;
    }
    std::vector<std::string> stillWaiting;
    for (size_t i = 0; i < waitingReplays_.size(); ++i)
        if (!placed[i]) stillWaiting.push_back(std::move(waitingReplays_[i]));
    waitingReplays_ = std::move(stillWaiting);
    entryRank_ = rank;
    unsaved_.clear();
    shelf.Tidy(*this);
}

bool clsScore::LoadScore(const std::string& FilePath) {
    std::string line, failure;
    Records loaded;
    switch (ReadFirstLine(FilePath, line)) {
    case FirstLine::Missing:
        failure = NotFound();
        break;
    case FirstLine::TooLong:
        failure = Damaged(3);
        break;
    case FirstLine::Read:
        DecodeRecords(line, loaded, failure);
        break;
    }
    if (!failure.empty()) {
        Report(failure);
        return false;
    }
    records_ = loaded;
    return true;
}
