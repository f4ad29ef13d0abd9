// ReplayFile: one game as the play loop observed it, and its file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// A replay holds what makes a game repeatable (the setup, the random seed and the clock at the
// start) and every pass of the loop: the time it observed and the keys it saw held per well. The
// result the game reached is kept too, so a replay can be checked by playing it again.
//
// Passes are stored as they are added, delta-coded: each is the milliseconds since the previous
// one and the keys that changed; a run of passes that are equally far apart without a key change
// takes a few bytes however long it is. The whole file ends in a CRC-32 of everything before it.
// Decode is the one way in from outside: it checks the length, the header, every value's range
// and every pass before it accepts anything, and refuses anything else with a reason.
//
// A network battle's replay (version 2) also keeps the other side's tape (OtherSideTape) after
// the passes, followed by its length as a word: well 0 was played here, and well 1 shows what the
// other computer sent. Every other game is written as version 1.
class ReplayFile {
  public:
    // The keys of one well in a pass, one bit each.
    static constexpr uint8_t KEY_LEFT = 1;
    static constexpr uint8_t KEY_RIGHT = 2;
    static constexpr uint8_t KEY_LTURN = 4;
    static constexpr uint8_t KEY_RTURN = 8;
    static constexpr uint8_t KEY_DOWN = 16;
    static constexpr uint8_t KEY_FALL = 32;
    static constexpr uint8_t KEY_ALL = 63;

    static constexpr uint16_t VERSION = 2;
    // Bounds a file must keep: its size, and the time its passes span (a day of play).
    static constexpr size_t kMaxFileSize = 4 * 1024 * 1024;
    static constexpr int64_t kMaxSpan = 24LL * 60 * 60 * 1000;
    // Passes a file may hold beyond one for each millisecond its passes span.
    static constexpr uint64_t kPassGrace = 1000;

    // The choices a game was started with: game type 1..3, A-Style mode 0..4, battle line goal
    // 0..3, music 0..8, and per well the level 0..19 and hazard 0..5.
    struct Setup {
        int32_t gameType = 1;
        int32_t mode = 0;
        int32_t line = 0;
        int32_t music = 0;
        std::array<int32_t, 2> level{};
        std::array<int32_t, 2> hazard{};
        uint32_t seed = 0;
        // The clock when the first pass is due to be compared with; passes count from it.
        int32_t startTime = 0;
        bool operator==(const Setup&) const = default;
    };

    // Where a game ended: how (0..3, as the player controller's results), the score, per well
    // the lines and the level, and a digest of the final wells.
    struct Result {
        int32_t outcome = 0;
        int32_t score = 0;
        std::array<int32_t, 2> lines{};
        std::array<int32_t, 2> level{};
        uint32_t wells = 0;
        bool operator==(const Result&) const = default;
    };

    struct Pass {
        int32_t time = 0;
        std::array<uint8_t, 2> keys{};
        bool operator==(const Pass&) const = default;
    };

    // Why a file was refused.
    enum class Refusal { Cut, Foreign, NewerVersion, Damaged, TooLarge, Unreadable };

    ReplayFile() = default;
    explicit ReplayFile(const Setup& setup) : setup_(setup), last_{setup.startTime, {}} {}

    const Setup& GetSetup() const { return setup_; }
    const Result& GetResult() const { return result_; }
    void SetResult(const Result& result) { result_ = result; }
    uint32_t PassCount() const { return passCount_; }
    // A network battle's other side (empty for any other game).
    const std::string& OtherSide() const { return otherSide_; }
    void SetOtherSide(std::string tape) { otherSide_ = std::move(tape); }

    // Appends the next pass. Times never go back; keys keep only their KEY_ALL bits.
    void AddPass(int32_t time, std::array<uint8_t, 2> keys);

    // The file's bytes, and the replay they hold or why they hold none.
    std::string Encode() const;
    struct Decoded;
    static Decoded Decode(const std::string& bytes);
    // A replay file from disk: only a regular file within the size bound is read.
    static Decoded Read(const std::string& path);
    // What a file's header and check value say, read without the passes between them: enough to
    // tell which entry a file belongs to. Nothing when the header is not one of ours.
    struct Peeked {
        Setup setup;
        Result result;
        std::string check;
    };
    static std::optional<Peeked> Peek(const std::string& path);
    // A file's check value (its last four bytes) as text, as Peek gives it.
    static std::string CheckOf(const std::string& bytes);
    // Bytes with their check value appended, as a file ends.
    static std::string Sealed(std::string bytes);
    // The sentence that tells the player why a file was refused.
    static std::string Describe(Refusal refusal);

    // Reads the passes back in order, each run expanded.
    class Cursor {
      public:
        explicit Cursor(const ReplayFile& replay);
        // The next pass, or false after the last.
        bool Next(Pass& pass);

      private:
        std::string stream_;
        size_t at_ = 0;
        Pass pass_;
        int32_t runStep_ = 0;
        uint32_t runLeft_ = 0;
    };

  private:
    // The passes as stored: the stream plus the run that is still open.
    std::string Stream() const;

    Setup setup_;
    Result result_;
    std::string stream_;
    std::string otherSide_;
    uint32_t passCount_ = 0;
    Pass last_;
    // The open run: passes runStep_ apart without a key change, not yet in the stream.
    int32_t runStep_ = 0;
    uint32_t runCount_ = 0;
};

struct ReplayFile::Decoded {
    std::optional<ReplayFile> replay;
    Refusal refusal = Refusal::Cut;
};
