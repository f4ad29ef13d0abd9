// BattleCodec: the byte layout of each battle message, and its checks.
#include "net/BattleCodec.h"

#include <algorithm>

#include "base/WellPicture.h"

namespace {

using namespace BattleMessage;

// The replay keeps the other side's well in the same terms as these messages.
static_assert(WELL_WIDTH == WellPicture::WIDTH && WELL_HEIGHT == WellPicture::HEIGHT &&
              MAX_LINES == WellPicture::MAX_LINES);

// Kind bytes, in the order of the variant; the hello's is fixed for good.
constexpr uint8_t kHello = 1;

class Writer {
  public:
    explicit Writer(uint8_t kind) { bytes_.push_back(kind); }
    void U8(uint8_t v) { bytes_.push_back(v); }
    // Big-endian: 0x1234 goes out as 0x12 then 0x34.
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v >> 8));
        U8(static_cast<uint8_t>(v));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v >> 16));
        U16(static_cast<uint16_t>(v));
    }
    std::vector<uint8_t> Done() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

// Reads fields in turn; past the end every read fails, and the message counts as too short.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool U8(uint8_t& v) {
        if (at_ >= bytes_.size()) return false;
        v = bytes_[at_++];
        return true;
    }
    bool U16(uint16_t& v) {
        uint8_t hi = 0, lo = 0;
        if (!U8(hi) || !U8(lo)) return false;
        // The high byte comes first, matching Writer::U16.
        v = static_cast<uint16_t>(hi << 8 | lo);
        return true;
    }
    bool U32(uint32_t& v) {
        uint16_t hi = 0, lo = 0;
        if (!U16(hi) || !U16(lo)) return false;
        v = static_cast<uint32_t>(hi) << 16 | lo;
        return true;
    }
    // Decode demands this, so trailing bytes are refused as surely as missing ones.
    bool AtEnd() const { return at_ == bytes_.size(); }

  private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

uint8_t KindOf(const Any& message) {
    // The kind byte is the variant index plus one: Setup, index 1, is 2, and Alive, index 9, is
    // 10.
    return static_cast<uint8_t>(kHello + message.index());
}

void Put(Writer& w, const Hello& m) {
    w.U16(m.protocol);
    // A longer version text is cut to MAX_VERSION_TEXT characters with the length byte to match;
    // "1.0" makes a 7-byte message: kind, two protocol bytes, length 3 and the text.
    w.U8(static_cast<uint8_t>(std::min(m.game.size(), MAX_VERSION_TEXT)));
    for (size_t i = 0; i < m.game.size() && i < MAX_VERSION_TEXT; ++i)
        w.U8(static_cast<uint8_t>(m.game[i]));
}
void Put(Writer& w, const Setup& m) {
    for (uint8_t v : {m.level, m.hazard, m.goal, m.music, static_cast<uint8_t>(m.ready)})
        w.U8(v);
}
void Put(Writer& w, const Well& m) {
    for (uint8_t cell : m.cells)
        w.U8(cell);
}
void Put(Writer& w, const Piece& m) {
    for (uint8_t v : {m.type, m.turn, static_cast<uint8_t>(m.x), static_cast<uint8_t>(m.y), m.next})
        w.U8(v);
}
void Put(Writer& w, const Panel& m) {
    w.U8(m.level);
    w.U8(m.hazard);
    w.U32(static_cast<uint32_t>(m.lines));
}
void Put(Writer& w, const Rows& m) {
    w.U32(m.serial);
    w.U8(m.count);
}
void Put(Writer& w, const End& m) {
    w.U8(static_cast<uint8_t>(m.kind));
}
void Put(Writer&, const Start&) {}
void Put(Writer&, const Rematch&) {}
void Put(Writer&, const Alive&) {}

// Each Take reads its fields and says whether they are all there and in range.
bool Take(Reader& r, Hello& m) {
    uint8_t length = 0;
    // An empty version text is refused, as is any byte outside printable ASCII 0x20..0x7e.
    if (!r.U16(m.protocol) || !r.U8(length) || length == 0 || length > MAX_VERSION_TEXT) return false;
    for (uint8_t i = 0; i < length; ++i) {
        uint8_t c = 0;
        if (!r.U8(c) || c < 0x20 || c > 0x7e) return false;
        m.game.push_back(static_cast<char>(c));
    }
    return true;
}
bool Take(Reader& r, Setup& m) {
    uint8_t ready = 0;
    return r.U8(m.level) && r.U8(m.hazard) && r.U8(m.goal) && r.U8(m.music) && r.U8(ready) && m.level <= 9 &&
           m.hazard <= 5 && m.goal <= 3 && m.music <= 8 && ready <= 1 && ((m.ready = ready == 1), true);
}
bool Take(Reader& r, Well& m) {
    for (uint8_t& cell : m.cells)
        if (!r.U8(cell) || !BattleCodec::CellMayExist(cell)) return false;
    return true;
}
bool Take(Reader& r, Piece& m) {
    uint8_t x = 0, y = 0;
    if (!r.U8(m.type) || !r.U8(m.turn) || !r.U8(x) || !r.U8(y) || !r.U8(m.next)) return false;
    // Coordinates travel as single bytes and are read back signed, so 0xFF becomes -1.
    m.x = static_cast<int8_t>(x);
    m.y = static_cast<int8_t>(y);
    return WellPicture::PieceMayExist(m.type, m.turn, m.x, m.y, m.next);
}
bool Take(Reader& r, Panel& m) {
    uint32_t lines = 0;
    if (!r.U8(m.level) || !r.U8(m.hazard) || !r.U32(lines)) return false;
    // The top bit is masked off so lines stays non-negative as an int32_t, while PanelMayExist
    // judges the full value received.
    m.lines = static_cast<int32_t>(lines & 0x7fffffff);
    return WellPicture::PanelMayExist(m.level, m.hazard, lines);
}
bool Take(Reader& r, Rows& m) {
    // Serial 0 is refused because serials count from 1.
    return r.U32(m.serial) && r.U8(m.count) && m.serial > 0 && (m.count == 1 || m.count == 2 || m.count == 4);
}
bool Take(Reader& r, End& m) {
    uint8_t kind = 0;
    if (!r.U8(kind) || kind > 2) return false;
    m.kind = static_cast<End::Kind>(kind);
    return true;
}
bool Take(Reader&, Start&) {
    return true;
}
bool Take(Reader&, Rematch&) {
    return true;
}
bool Take(Reader&, Alive&) {
    return true;
}

// The message of the variant's index, default-made, for Take to fill.
template <size_t I = 0> std::optional<Any> Blank(size_t index) {
    // The recursion walks the variant's indices at compile time; an index past the last kind ends
    // in nullopt.
    if constexpr (I < std::variant_size_v<Any>) {
        if (index == I) return Any{std::in_place_index<I>};
        return Blank<I + 1>(index);
    } else {
        return std::nullopt;
    }
}

} // namespace

Hello BattleCodec::OurHello() {
    return {PROTOCOL, FALKRIM_VERSION};
}

std::vector<uint8_t> BattleCodec::Encode(const Any& message) {
    Writer w(KindOf(message));
    std::visit([&w](const auto& m) { Put(w, m); }, message);
    return w.Done();
}

std::optional<Any> BattleCodec::Decode(std::span<const uint8_t> bytes) {
    // Kind 0 lies below every message; bytes[0] - kHello turns the kind back into the variant
    // index, and kind 11 finds none.
    if (bytes.empty() || bytes[0] < kHello) return std::nullopt;
    std::optional<Any> message = Blank(bytes[0] - kHello);
    if (!message) return std::nullopt;
    Reader r(bytes.subspan(1));
    // Both the field checks and the end test must pass: a Well message is one kind byte and 200
    // cells, and one byte more or fewer is refused.
    if (!std::visit([&r](auto& m) { return Take(r, m); }, *message) || !r.AtEnd()) return std::nullopt;
    return message;
}

bool BattleCodec::CellMayExist(uint8_t cell) {
    return WellPicture::CellMayExist(cell);
}
