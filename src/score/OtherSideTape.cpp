// OtherSideTape: the other side's answers and pictures, written and read back.
#include "score/OtherSideTape.h"

#include "score/Varint.h"

namespace {

using Ask = OtherSideTape::Ask;

constexpr char kVersion = 1;
constexpr uint8_t kCells = 1;
constexpr uint8_t kPiece = 2;
constexpr uint8_t kPanel = 4;
// Pictures shown while one answer is given: far more than the other side's pace allows while an
// end is agreed, and few enough that an answer holds little.
constexpr uint32_t kMaxPictures = 4096;
constexpr uint32_t kCellCount = WellPicture::WIDTH * WellPicture::HEIGHT;

// Writes picture as its changes from last. The mask byte is reserved first and filled in at the
// end, once the changed parts are known, so a picture equal to last costs a single zero byte and
// one where only the piece moved costs the mask (2) and five bytes.
void PutPicture(std::string& out, const WellPicture& picture, const WellPicture& last) {
    const size_t maskAt = out.size();
    out.push_back(0);
    uint8_t mask = 0;
    if (picture.cells != last.cells) {
        mask |= kCells;
        // The changed cells are counted before they are written because the reader needs the count
        // first; the pairs then follow in rising index order, which TakePicture requires.
        uint32_t changed = 0;
        for (uint32_t i = 0; i < kCellCount; ++i)
            changed += picture.cells[i] != last.cells[i] ? 1 : 0;
        Varint::Put(out, changed);
        for (uint32_t i = 0; i < kCellCount; ++i)
            if (picture.cells[i] != last.cells[i]) {
                out.push_back(static_cast<char>(i));
                out.push_back(static_cast<char>(picture.cells[i]));
            }
    }
    if (picture.type != last.type || picture.turn != last.turn || picture.x != last.x ||
        picture.y != last.y || picture.next != last.next) {
        mask |= kPiece;
        // x and y go out as their bit patterns, and TakePicture casts them back to int8_t, so a
        // position of -1 travels as 0xFF and returns as -1.
        for (const auto value : {picture.type, picture.turn, static_cast<uint8_t>(picture.x),
                                 static_cast<uint8_t>(picture.y), picture.next})
            out.push_back(static_cast<char>(value));
    }
    if (picture.level != last.level || picture.hazard != last.hazard || picture.lines != last.lines) {
        mask |= kPanel;
        out.push_back(static_cast<char>(picture.level));
        out.push_back(static_cast<char>(picture.hazard));
        Varint::Put(out, static_cast<uint32_t>(picture.lines));
    }
    out[maskAt] = static_cast<char>(mask);
}

// Advances at only when a byte is there, so a cut tape fails here instead of reading past its end.
bool GetByte(const std::string& in, size_t& at, uint8_t& value) {
    if (at >= in.size()) return false;
    value = static_cast<uint8_t>(in[at++]);
    return true;
}

// The picture that follows last, checked as it is read.
bool TakePicture(const std::string& in, size_t& at, WellPicture& picture) {
    // Parts the mask leaves out keep the values picture already holds, which is why the caller
    // passes the previous picture in.
    uint8_t mask = 0;
    if (!GetByte(in, at, mask) || (mask & ~(kCells | kPiece | kPanel)) != 0) return false;
    if ((mask & kCells) != 0) {
        uint32_t changed = 0;
        // A count of 0 is refused because the writer sets kCells only when at least one cell
        // differs.
        if (!Varint::Get(in, at, changed) || changed == 0 || changed > kCellCount) return false;
        int32_t previous = -1;
        for (uint32_t n = 0; n < changed; ++n) {
            uint8_t index = 0, cell = 0;
            // Requiring each index above the one before rejects duplicates and disorder; previous
            // starts at -1, so index 0 may come first.
            if (!GetByte(in, at, index) || !GetByte(in, at, cell) || index <= previous ||
                index >= kCellCount || !WellPicture::CellMayExist(cell))
                return false;
            picture.cells[index] = cell;
            previous = index;
        }
    }
    if ((mask & kPiece) != 0) {
        uint8_t x = 0, y = 0;
        if (!GetByte(in, at, picture.type) || !GetByte(in, at, picture.turn) || !GetByte(in, at, x) ||
            !GetByte(in, at, y) || !GetByte(in, at, picture.next))
            return false;
        picture.x = static_cast<int8_t>(x);
        picture.y = static_cast<int8_t>(y);
        // No piece at all, as before the other side's first one arrived, is shown too.
        if (!WellPicture::PieceMayExist(picture.type, picture.turn, picture.x, picture.y, picture.next) &&
            (picture.type | picture.turn | x | y | picture.next) != 0)
            return false;
    }
    if ((mask & kPanel) != 0) {
        uint32_t lines = 0;
        if (!GetByte(in, at, picture.level) || !GetByte(in, at, picture.hazard) ||
            !Varint::Get(in, at, lines) || !WellPicture::PanelMayExist(picture.level, picture.hazard, lines))
            return false;
        picture.lines = static_cast<int32_t>(lines);
    }
    return true;
}

// Decided allows 0 to 3 and TakeRows 0 to 1024; every other question allows only 0 or 1.
bool ValueMayBe(Ask ask, uint32_t value) {
    switch (ask) {
    case Ask::Decided:
        return value <= OtherSideTape::MAX_DECISION;
    case Ask::TakeRows:
        return value <= OtherSideTape::MAX_ROWS;
    default:
        return value <= 1;
    }
}

// One record after its count of plain answers: the question, the pictures (each applied to last
// in turn) and the answer.
bool TakeRecord(const std::string& in, size_t& at, WellPicture& last, Ask& ask,
                OtherSideTape::Answer& answer) {
    uint8_t kind = 0;
    uint32_t pictures = 0, value = 0;
    // The picture count is bounded before any picture is read, so a large count cannot run the
    // loop far past what a Writer makes.
    if (!GetByte(in, at, kind) || kind > static_cast<uint8_t>(Ask::ReportTopOut) ||
        !Varint::Get(in, at, pictures) || pictures > kMaxPictures)
        return false;
    ask = static_cast<Ask>(kind);
    answer.pictures.clear();
    // Each picture is applied on top of last, and last carries over into later records, following
    // the order the Writer's last_ was updated in.
    for (uint32_t n = 0; n < pictures; ++n) {
        if (!TakePicture(in, at, last)) return false;
        answer.pictures.push_back(last);
    }
    if (!Varint::Get(in, at, value) || !ValueMayBe(ask, value)) return false;
    answer.value = static_cast<int32_t>(value);
    return true;
}

// ReportGoal and ReportTopOut are never plain, even with a value of 0, so every answer to them is
// written as a record.
bool Plain(Ask ask, int32_t value) {
    return value == 0 && (ask == Ask::Refresh || ask == Ask::Decided || ask == Ask::TakeRows);
}

} // namespace

OtherSideTape::Writer::Writer() : bytes_(1, kVersion) {}

void OtherSideTape::Writer::Note(Ask ask, int32_t value) {
    // A plain answer is only counted when no pictures were shown. For example, three plain Refresh
    // answers and then Decided 2 with no pictures write 3, 1, 0, 2.
    if (shown_.empty() && Plain(ask, value)) {
        ++plain_;
        return;
    }
    Varint::Put(bytes_, plain_);
    plain_ = 0;
    bytes_.push_back(static_cast<char>(ask));
    Varint::Put(bytes_, static_cast<uint32_t>(shown_.size()));
    for (const WellPicture& picture : shown_) {
        PutPicture(bytes_, picture, last_);
        last_ = picture;
    }
    shown_.clear();
    Varint::Put(bytes_, static_cast<uint32_t>(value));
}

OtherSideTape::Reader::Reader(std::string bytes) : bytes_(std::move(bytes)) {}

// Once the tape has strayed or is used up, every question gets the plain answer; the second case
// matches the Writer, which never stores the plain answers after its last record.
OtherSideTape::Answer OtherSideTape::Reader::Next(Ask ask) {
    if (strayed_ || at_ >= bytes_.size()) return {};
    // counted_ makes the count ahead of a record be read once, however many calls use it up.
    if (!counted_) {
        Varint::Get(bytes_, at_, plain_);
        counted_ = true;
    }
    if (plain_ > 0) {
        --plain_;
        // Here the tape holds a plain answer, so a question that cannot be answered plainly means
        // the replay has left the recorded path.
        if (!Plain(ask, 0)) strayed_ = true;
        return {};
    }
    Ask noted = Ask::Refresh;
    Answer answer;
    counted_ = false;
    if (!TakeRecord(bytes_, at_, last_, noted, answer) || noted != ask) {
        strayed_ = true;
        return {};
    }
    return answer;
}

// Walks the records from a blank picture, as a Reader does; leftover bytes are read as one more
// record, so they fail unless they are whole.
bool OtherSideTape::Sound(const std::string& bytes) {
    if (bytes.empty() || bytes[0] != kVersion) return false;
    size_t at = 1;
    WellPicture last;
    Answer answer;
    while (at < bytes.size()) {
        uint32_t plain = 0;
        Ask ask = Ask::Refresh;
        if (!Varint::Get(bytes, at, plain) || !TakeRecord(bytes, at, last, ask, answer)) return false;
    }
    return true;
}
