// ReplayFile: the replay's passes, delta-coded, and the file's encoder and decoder.
#include "score/ReplayFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/G_Basic.h"
#include "host/RegularFile.h"
#include "score/OtherSideTape.h"
#include "score/ReplayTexts.h"
#include "score/Varint.h"

namespace {

constexpr char kMagic[8] = {'f', 'a', 'l', 'K', 'R', 'I', 'M', 'r'};
// Magic, version, setup (7 bytes and two words), result (a byte and six words), pass count.
constexpr size_t kHeaderSize = 8 + 2 + 8 + 4 + 4 + 1 + 24 + 4;
constexpr size_t kCheckSize = 4;
// The version of every game but a network battle, whose replay also keeps the other side.
constexpr uint16_t kLocalVersion = 1;

// One record of the pass stream: a varint tag (the step in ms above three bits of kind), then
// per kind: nothing; the changed keys of well 0, of well 1, or of both; or the run's count less two.
enum Kind : uint32_t { kPlain = 0, kChange0 = 1, kChange1 = 2, kChangeBoth = 3, kRun = 4 };
constexpr uint32_t kKindBits = 3;
constexpr uint32_t kMinRun = 2;

struct Op {
    uint32_t step = 0;
    uint32_t kind = kPlain;
    std::array<uint8_t, 2> change{};
    uint32_t count = 1;
};

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Crc32(const char* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = kCrcTable[(crc ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The one reader of the pass stream. False on anything a writer never makes: a cut record, an
// unknown kind, a change that changes nothing or sets a key bit that does not exist, a run that
// does not advance the clock.
bool GetOp(const std::string& in, size_t& at, Op& op) {
    uint32_t tag = 0;
    if (!Varint::Get(in, at, tag)) return false;
    op.kind = tag & ((1u << kKindBits) - 1);
    op.step = tag >> kKindBits;
    op.change = {};
    op.count = 1;
    switch (op.kind) {
    case kPlain:
        return true;
    case kChange0:
    case kChange1:
    case kChangeBoth:
        for (size_t well = 0; well < 2; ++well) {
            if ((op.kind & (1u << well)) == 0) continue;
            if (at >= in.size()) return false;
            op.change[well] = static_cast<uint8_t>(in[at++]);
            if (op.change[well] == 0 || (op.change[well] & ~ReplayFile::KEY_ALL) != 0) return false;
        }
        return true;
    case kRun:
        if (op.step == 0 || !Varint::Get(in, at, op.count) || op.count > UINT32_MAX - kMinRun) return false;
        op.count += kMinRun;
        return true;
    default:
        return false;
    }
}

void PutOp(std::string& out, const Op& op) {
    Varint::Put(out, op.step << kKindBits | op.kind);
    for (size_t well = 0; well < 2; ++well)
        if ((op.kind & (1u << well)) != 0 && op.kind != kRun)
            out.push_back(static_cast<char>(op.change[well]));
    if (op.kind == kRun) Varint::Put(out, op.count - kMinRun);
}

// The open run of passes step apart, as the record it is stored as (nothing for none).
void PutRun(std::string& out, int32_t step, uint32_t count) {
    if (count == 0) return;
    Op op;
    op.step = static_cast<uint32_t>(step);
    op.kind = count >= kMinRun ? kRun : kPlain;
    op.count = count;
    PutOp(out, op);
}

void PutWord(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>(value >> shift & 0xFF));
}

// Reads the fixed-size header and check value, whose length was checked before.
class Reader {
  public:
    explicit Reader(const std::string& in) : in_(in) {}
    uint32_t Word() {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(in_[at_++])) << shift;
        return value;
    }
    int32_t Int() { return static_cast<int32_t>(Word()); }
    int32_t Byte() { return static_cast<uint8_t>(in_[at_++]); }
    uint32_t Half() { return static_cast<uint32_t>(Byte()) | static_cast<uint32_t>(Byte()) << 8; }
    size_t At() const { return at_; }

  private:
    const std::string& in_;
    size_t at_ = 0;
};

bool Within(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

bool SetupInRange(const ReplayFile::Setup& s) {
    return Within(s.gameType, 1, 3) && Within(s.mode, 0, 4) && Within(s.line, 0, 3) &&
           Within(s.music, 0, 8) &&
           std::all_of(s.level.begin(), s.level.end(), [](int32_t v) { return Within(v, 0, 19); }) &&
           std::all_of(s.hazard.begin(), s.hazard.end(), [](int32_t v) { return Within(v, 0, 5); });
}

// The setup, result and pass count that follow the magic and version, each in its range.
bool TakeHeader(Reader& in, ReplayFile::Setup& s, ReplayFile::Result& r, uint32_t& passCount) {
    for (int32_t* value :
         {&s.gameType, &s.mode, &s.line, &s.music, &s.level[0], &s.level[1], &s.hazard[0], &s.hazard[1]})
        *value = in.Byte();
    s.seed = in.Word();
    s.startTime = in.Int();
    r.outcome = in.Byte();
    for (int32_t* value : {&r.score, &r.lines[0], &r.lines[1], &r.level[0], &r.level[1]})
        *value = in.Int();
    r.wells = in.Word();
    passCount = in.Word();
    return SetupInRange(s) && Within(r.outcome, 0, 3);
}

std::string Hex(const std::string& bytes) {
    std::string text;
    for (const char byte : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(byte));
        text += hex;
    }
    return text;
}

// A pass stream as a writer makes it: every record readable, the keys of each well staying within
// their bits, the count of passes the header gives, no more time than a day, and no more passes
// than a game's clock allows (one a millisecond, with a second's grace for passes that key
// events bring early), so that watching never crawls through passes that take no time.
bool StreamIsSound(const std::string& stream, uint32_t passCount) {
    size_t at = 0;
    std::array<uint8_t, 2> keys{};
    uint64_t passes = 0;
    uint64_t span = 0;
    Op op;
    while (at < stream.size()) {
        if (!GetOp(stream, at, op)) return false;
        for (size_t well = 0; well < 2; ++well)
            keys[well] ^= op.change[well];
        passes += op.count;
        span += static_cast<uint64_t>(op.step) * op.count;
        if (passes > passCount || span > static_cast<uint64_t>(ReplayFile::kMaxSpan)) return false;
    }
    return passes == passCount && passes <= span + ReplayFile::kPassGrace;
}

// How far a pass stream reads: whole, run out inside a record, or broken by a record no writer makes.
enum class Walk { Whole, RanOut, Broken };
Walk WalkStream(const std::string& stream, uint64_t& passes) {
    size_t at = 0;
    passes = 0;
    Op op;
    while (at < stream.size()) {
        if (!GetOp(stream, at, op)) return at >= stream.size() ? Walk::RanOut : Walk::Broken;
        passes += op.count;
    }
    return Walk::Whole;
}

// Whether a file whose check value failed was cut short rather than changed: what follows its
// header, less the place of a check value, reads as a sound start of its passes, and all of it
// still falls short of them.
bool CutShort(const std::string& bytes, uint32_t passCount) {
    uint64_t passes = 0;
    const std::string body = bytes.substr(kHeaderSize);
    const Walk less = WalkStream(body.substr(0, body.size() - std::min(body.size(), kCheckSize)), passes);
    if (less == Walk::Broken || (less == Walk::Whole && passes == passCount)) return false;
    const Walk all = WalkStream(body, passes);
    return all == Walk::RanOut || (all == Walk::Whole && passes < passCount);
}

} // namespace

void ReplayFile::AddPass(int32_t time, std::array<uint8_t, 2> keys) {
    // The clock is compared as 32-bit values that may wrap; a clock that went back is taken as still.
    const auto elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(time) - static_cast<uint32_t>(last_.time));
    const auto step = static_cast<uint32_t>(std::max(0, elapsed));
    Op op;
    op.step = step;
    for (size_t well = 0; well < 2; ++well) {
        keys[well] &= KEY_ALL;
        op.change[well] = static_cast<uint8_t>(keys[well] ^ last_.keys[well]);
        if (op.change[well] != 0) op.kind |= 1u << well;
    }
    last_ = {static_cast<int32_t>(static_cast<uint32_t>(last_.time) + step), keys};
    ++passCount_;
    const bool joinsRun =
        op.kind == kPlain && step > 0 && (runCount_ == 0 || static_cast<uint32_t>(runStep_) == step);
    if (joinsRun) {
        runStep_ = static_cast<int32_t>(step);
        ++runCount_;
        return;
    }
    // Appended in place: copying the stream for every pass would cost a long game dearly.
    PutRun(stream_, runStep_, runCount_);
    runCount_ = 0;
    if (op.kind == kPlain && step > 0) {
        runStep_ = static_cast<int32_t>(step);
        runCount_ = 1;
        return;
    }
    PutOp(stream_, op);
}

std::string ReplayFile::Stream() const {
    std::string stream = stream_;
    PutRun(stream, runStep_, runCount_);
    return stream;
}

std::string ReplayFile::Encode() const {
    std::string out(kMagic, sizeof kMagic);
    const uint16_t version = otherSide_.empty() ? kLocalVersion : VERSION;
    out.push_back(static_cast<char>(version & 0xFF));
    out.push_back(static_cast<char>(version >> 8));
    for (int32_t value : {setup_.gameType, setup_.mode, setup_.line, setup_.music, setup_.level[0],
                          setup_.level[1], setup_.hazard[0], setup_.hazard[1]})
        out.push_back(static_cast<char>(value));
    PutWord(out, setup_.seed);
    PutWord(out, static_cast<uint32_t>(setup_.startTime));
    out.push_back(static_cast<char>(result_.outcome));
    for (int32_t value :
         {result_.score, result_.lines[0], result_.lines[1], result_.level[0], result_.level[1]})
        PutWord(out, static_cast<uint32_t>(value));
    PutWord(out, result_.wells);
    PutWord(out, passCount_);
    out += Stream();
    if (!otherSide_.empty()) {
        out += otherSide_;
        PutWord(out, static_cast<uint32_t>(otherSide_.size()));
    }
    return Sealed(std::move(out));
}

std::string ReplayFile::Sealed(std::string bytes) {
    PutWord(bytes, Crc32(bytes.data(), bytes.size()));
    return bytes;
}

ReplayFile::Decoded ReplayFile::Decode(const std::string& bytes) {
    Decoded decoded;
    if (bytes.size() > kMaxFileSize) {
        decoded.refusal = Refusal::TooLarge;
        return decoded;
    }
    if (std::memcmp(bytes.data(), kMagic, std::min(bytes.size(), sizeof kMagic)) != 0) {
        decoded.refusal = Refusal::Foreign;
        return decoded;
    }
    if (bytes.size() < kHeaderSize + kCheckSize) {
        decoded.refusal = Refusal::Cut;
        return decoded;
    }
    Reader in(bytes);
    in.Word();
    in.Word();
    const uint32_t version = in.Half();
    if (version > VERSION) {
        decoded.refusal = Refusal::NewerVersion;
        return decoded;
    }
    decoded.refusal = Refusal::Damaged;
    if (version < kLocalVersion) return decoded;
    const size_t checked = bytes.size() - kCheckSize;
    if (Crc32(bytes.data(), checked) != Reader(bytes.substr(checked)).Word()) {
        Reader count(bytes);
        for (size_t skip = 0; skip < kHeaderSize - 4; ++skip)
            count.Byte();
        if (CutShort(bytes, count.Word())) decoded.refusal = Refusal::Cut;
        return decoded;
    }

    ReplayFile replay;
    if (!TakeHeader(in, replay.setup_, replay.result_, replay.passCount_)) return decoded;
    size_t streamEnd = checked;
    if (version == VERSION) {
        // The other side's tape and its length end what the check value covers.
        if (checked - in.At() < 4) return decoded;
        const uint32_t tapeSize = Reader(bytes.substr(checked - 4, 4)).Word();
        if (tapeSize == 0 || tapeSize > checked - 4 - in.At()) return decoded;
        streamEnd = checked - 4 - tapeSize;
        replay.otherSide_ = bytes.substr(streamEnd, tapeSize);
        if (!OtherSideTape::Sound(replay.otherSide_)) return decoded;
    }
    replay.stream_ = bytes.substr(in.At(), streamEnd - in.At());
    if (!StreamIsSound(replay.stream_, replay.passCount_)) return decoded;
    replay.last_ = {replay.setup_.startTime, {}};
    decoded.replay = std::move(replay);
    return decoded;
}

std::optional<ReplayFile::Peeked> ReplayFile::Peek(const std::string& path) {
    RegularFile::Error error = 0;
    const auto ends = RegularFile::ReadEnds(path, kHeaderSize, kCheckSize, kMaxFileSize, error);
    if (!ends || ends->size < kHeaderSize + kCheckSize) return std::nullopt;
    const std::string head(ends->head.begin(), ends->head.end());
    if (head.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) return std::nullopt;
    Reader in(head);
    in.Word();
    in.Word();
    if (const uint32_t version = in.Half(); version < kLocalVersion || version > VERSION) return std::nullopt;
    Peeked peeked;
    uint32_t passCount = 0;
    if (!TakeHeader(in, peeked.setup, peeked.result, passCount)) return std::nullopt;
    peeked.check = Hex(std::string(ends->tail.begin(), ends->tail.end()));
    return peeked;
}

std::string ReplayFile::CheckOf(const std::string& bytes) {
    return Hex(bytes.substr(bytes.size() - std::min(bytes.size(), kCheckSize)));
}

ReplayFile::Decoded ReplayFile::Read(const std::string& path) {
    RegularFile::Error error = 0;
    const std::optional<std::vector<uint8_t>> bytes = RegularFile::ReadWhole(path, kMaxFileSize, error);
    if (bytes) return Decode(std::string(bytes->begin(), bytes->end()));
    Decoded decoded;
    decoded.refusal = error == EFBIG ? Refusal::TooLarge : Refusal::Unreadable;
    return decoded;
}

std::string ReplayFile::Describe(Refusal refusal) {
    switch (refusal) {
    case Refusal::Unreadable:
        return G_Basic::Tr(ReplayTexts::kUnreadable);
    case Refusal::Cut:
        return G_Basic::Tr(ReplayTexts::kCut);
    case Refusal::Foreign:
        return G_Basic::Tr(ReplayTexts::kForeign);
    case Refusal::NewerVersion:
        return G_Basic::Tr(ReplayTexts::kNewerVersion);
    case Refusal::TooLarge:
        return G_Basic::Tr(ReplayTexts::kTooLarge);
    case Refusal::Damaged:
        break;
    }
    return G_Basic::Tr(ReplayTexts::kDamaged);
}

ReplayFile::Cursor::Cursor(const ReplayFile& replay)
    : stream_(replay.Stream()), pass_{replay.setup_.startTime, {}} {}

bool ReplayFile::Cursor::Next(Pass& pass) {
    if (runLeft_ == 0) {
        Op op;
        if (at_ >= stream_.size() || !GetOp(stream_, at_, op)) return false;
        for (size_t well = 0; well < 2; ++well)
            pass_.keys[well] ^= op.change[well];
        runStep_ = static_cast<int32_t>(op.step);
        runLeft_ = op.count;
    }
    --runLeft_;
    pass_.time = static_cast<int32_t>(static_cast<uint32_t>(pass_.time) + static_cast<uint32_t>(runStep_));
    pass = pass_;
    return true;
}
