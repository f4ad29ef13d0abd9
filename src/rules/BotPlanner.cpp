// BotPlanner: the timed search over the piece's moves, the well's features and the choice.
#include "rules/BotPlanner.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "rules/clsMap.h"

namespace {

// The loop reads a well's keys again in the first pass past its pace: 85 ms after a move, 150
// after a turn, 48 after a soft-drop row.
constexpr int32_t kMoveRead = 86;
constexpr int32_t kTurnRead = 151;
constexpr int32_t kDropRead = 49;
// Rows a battle clear of 0..4 rows sends.
constexpr std::array<int32_t, 5> kSent = {0, 0, 1, 2, 4};
// A well whose entry rows are taken ends the game: worse than any other.
constexpr double kDead = -1e9;

BotPlanner::Piece Moved(BotPlanner::Piece p, BotPlanner::Key key) {
    switch (key) {
    case BotPlanner::Key::Left:
        --p.x;
        break;
    case BotPlanner::Key::Right:
        ++p.x;
        break;
    case BotPlanner::Key::LTurn:
        p.turn = (p.turn + 1) & 3;
        break;
    case BotPlanner::Key::RTurn:
        p.turn = (p.turn + 3) & 3;
        break;
    default:
        --p.y;
        break;
    }
    return p;
}

// The columns a new piece enters, in the well's top two rows.
bool EntryTaken(const BotWell& well) {
    const int32_t h = well.Height();
    const uint32_t entry = 0xFu << (clsMap::SpawnX(well.Width()) - 1);
    return ((well.Row(h - 1) | well.Row(h - 2)) & entry) != 0;
}

} // namespace

BotPlanner::Piece BotPlanner::PieceOf(int32_t type, int32_t index) {
    return {type, index & 3, index / 4 / kYs - 2, (index / 4) % kYs};
}

void BotPlanner::Reach(const Piece& p, int32_t t, int32_t g, int32_t parent, Key key, bool landed) {
    const int32_t index = IndexOf(p);
    Node& n = nodes_[static_cast<size_t>(index)];
    if (n.seen == stamp_ && (n.closed || n.t <= t)) return;
    n = {stamp_, t, g, parent, key, false, landed};
    open_.emplace_back(-t, index);
    std::push_heap(open_.begin(), open_.end());
}

void BotPlanner::Expand(const BotWell& well, int32_t index, const Timing& timing) {
    const Node node = nodes_[static_cast<size_t>(index)];
    const Piece p = PieceOf(type_, index);
    for (Key key : {Key::Left, Key::Right, Key::LTurn, Key::RTurn, Key::Down}) {
        Piece q = Moved(p, key);
        if (!well.Fits(BotWell::ShapeOf(q.type, q.turn), q.x, q.y)) continue;
        const BotWell::Shape& s = BotWell::ShapeOf(q.type, q.turn);
        const int32_t read = key == Key::Down ? kDropRead : key >= Key::LTurn ? kTurnRead : kMoveRead;
        const int32_t next = node.t + std::max(read, timing.keyGap);
        // A soft-drop row starts the gravity step over.
        int32_t g = key == Key::Down ? node.t + timing.fallMs : node.g;
        bool landed = false;
        while (g + 1 < next) {
            if (!well.Fits(s, q.x, q.y - 1)) {
                landed = true;
                break;
            }
            --q.y;
            g += timing.fallMs;
        }
        Reach(q, landed ? g + 1 : next, g, index, key, landed);
    }
}

std::span<const BotPlanner::Option> BotPlanner::Consider(const BotWell& well, const Piece& piece,
                                                         const Timing& timing, const Outlook& outlook) {
    type_ = piece.type;
    if (++stamp_ == 0) {
        nodes_.fill({});
        optionSeen_.fill(0);
        stamp_ = 1;
    }
    open_.clear();
    options_.clear();
    const int32_t distinct = BotWell::DistinctTurns(piece.type);
    Reach(piece, timing.now, std::max(timing.fallAt, timing.now - 1), -1, Key::Fall, false);
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end());
        const auto [negT, index] = open_.back();
        open_.pop_back();
        Node& node = nodes_[static_cast<size_t>(index)];
        if (node.closed || node.t != -negT) continue;
        node.closed = true;
        const Piece p = PieceOf(type_, index);
        const BotWell::Shape& s = BotWell::ShapeOf(p.type, p.turn);
        // Where the piece rests, or where a hard drop read in this pass lands it: the search
        // itself goes down by soft-drop rows only, which would leave them between the moves, and
        // a piece resting on the floor may still slide.
        if (node.landed || !well.Fits(s, p.x, p.y - 1))
            Offer(p, index, false, distinct);
        else
            Offer({p.type, p.turn, p.x, well.DropY(s, p.x, p.y)}, index, true, distinct);
        if (!node.landed) Expand(well, index, timing);
    }
    for (Option& o : options_)
        o.score = Value(well, o.at, outlook);
    std::stable_sort(options_.begin(), options_.end(),
                     [](const Option& a, const Option& b) { return a.score > b.score; });
    return options_;
}

// Turns with the same cells rest in the same place; the first to get there is offered.
void BotPlanner::Offer(const Piece& at, int32_t node, bool dropped, int32_t distinct) {
    Piece same = at;
    same.turn = at.turn % distinct;
    uint32_t& seen = optionSeen_[static_cast<size_t>(IndexOf(same))];
    if (seen == stamp_) return;
    seen = stamp_;
    options_.push_back({at, 0, node, dropped});
}

std::vector<BotPlanner::Step> BotPlanner::PathTo(const Option& option) const {
    std::vector<Step> path;
    const Node& last = nodes_[static_cast<size_t>(option.node)];
    for (int32_t i = option.node; nodes_[static_cast<size_t>(i)].parent >= 0;) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        path.push_back({PieceOf(type_, n.parent), n.key});
        i = n.parent;
    }
    std::reverse(path.begin(), path.end());
    if (last.landed) return path;
    // Soft-drop rows straight down to the resting place are one hard drop.
    Piece from = PieceOf(type_, option.node);
    while (!path.empty() && path.back().key == Key::Down) {
        from = path.back().before;
        path.pop_back();
    }
    path.push_back({from, Key::Fall});
    return path;
}

double BotPlanner::Rate(const BotWell& well, double landing, int32_t eroded) const {
    const int32_t w = well.Width();
    const int32_t top = well.Top();
    const uint32_t full = well.Full();
    const uint32_t walls = 1u | (1u << (w + 1));
    const uint32_t rowBits = (1u << (w + 1)) - 1;
    int32_t rowTrans = 2 * std::max(0, well.Height() - top);
    int32_t colTrans = 0, holes = 0, holeRows = 0, holeDepth = 0, wells = 0;
    uint32_t above = 0, covered = 0, prevWell = 0;
    // Blocks above each column so far, counted in binary across the planes.
    std::array<uint32_t, 5> planes{};
    std::array<int32_t, BotWell::MAX_WIDTH> run{};
    for (int32_t r = top - 1; r >= 0; --r) {
        const uint32_t row = well.Row(r);
        colTrans += std::popcount(row ^ above);
        above = row;
        const uint32_t v = (row << 1) | walls;
        rowTrans += std::popcount((v ^ (v >> 1)) & rowBits);
        const uint32_t hole = ~row & covered & full;
        if (hole != 0) {
            holes += std::popcount(hole);
            ++holeRows;
            for (size_t k = 0; k < planes.size(); ++k)
                holeDepth += std::popcount(hole & planes[k]) << k;
        }
        for (uint32_t carry = row, k = 0; carry != 0 && k < planes.size(); ++k) {
            const uint32_t next = planes[k] & carry;
            planes[k] ^= carry;
            carry = next;
        }
        covered |= row;
        const uint32_t wellCells = ~row & full & ((row << 1) | 1u) & ((row >> 1) | (1u << (w - 1)));
        for (uint32_t bits = wellCells; bits != 0; bits &= bits - 1) {
            const auto c = static_cast<size_t>(std::countr_zero(bits));
            run[c] = (prevWell >> c & 1u) != 0 ? run[c] + 1 : 1;
            wells += run[c];
        }
        prevWell = wellCells;
    }
    colTrans += std::popcount(above ^ full);
    const auto& f = weights_.feature;
    return f[BotWeights::LANDING] * landing + f[BotWeights::ERODED] * eroded +
           f[BotWeights::ROW_TRANS] * rowTrans + f[BotWeights::COL_TRANS] * colTrans +
           f[BotWeights::HOLES] * holes + f[BotWeights::WELLS] * wells +
           f[BotWeights::HOLE_DEPTH] * holeDepth + f[BotWeights::HOLE_ROWS] * holeRows;
}

// Lands the piece in the well, clears, lets the owed rows rise when lift is set, and rates it.
double BotPlanner::Settle(BotWell& well, const BotWell::Shape& s, int32_t x, int32_t y,
                          const Outlook& outlook, bool lift) const {
    const double landing = ((y - s.top) + (y - s.bottom)) / 2.0;
    int32_t eroded = 0;
    const int32_t lines = well.Place(s, x, y, eroded);
    if (lift && outlook.owed > 0) well.Lift(outlook.owed, outlook.holeColumn);
    if (EntryTaken(well)) return kDead;
    double score = Rate(well, landing, eroded);
    if (outlook.battle) {
        const int32_t over = well.Top() - well.Height() / 2;
        if (over <= 0)
            score += weights_.sent * kSent[static_cast<size_t>(lines)];
        else
            score += weights_.danger * over * over;
    }
    return score;
}

double BotPlanner::Value(const BotWell& well, const Piece& at, const Outlook& outlook) const {
    BotWell after = well;
    const double first = Settle(after, BotWell::ShapeOf(at.type, at.turn), at.x, at.y, outlook, true);
    if (outlook.nextType < 0 || first <= kDead) return first;
    // The NEXT piece must be able to enter, and is then dropped straight from the top.
    const clsMap::Position entry =
        clsMap::EntryPosition(outlook.nextType, clsMap::SpawnX(after.Width()), after.Height());
    if (!after.Fits(BotWell::ShapeOf(outlook.nextType, 0), entry.x, entry.y)) return kDead;
    double best = kDead;
    for (int32_t turn = 0; turn < BotWell::DistinctTurns(outlook.nextType); ++turn) {
        const BotWell::Shape& s = BotWell::ShapeOf(outlook.nextType, turn);
        const int32_t y0 = after.Height() + s.top;
        for (int32_t x = 1 - s.minC; x + s.maxC <= after.Width(); ++x) {
            if (!after.Fits(s, x, y0)) continue;
            BotWell second = after;
            best = std::max(best, Settle(second, s, x, after.DropY(s, x, y0), outlook, false));
        }
    }
    // The first piece's own landing and clear count beside the second's.
    const BotWell::Shape& s = BotWell::ShapeOf(at.type, at.turn);
    BotWell placed = well;
    int32_t eroded = 0;
    placed.Place(s, at.x, at.y, eroded);
    const auto& f = weights_.feature;
    return best + f[BotWeights::LANDING] * ((at.y - s.top) + (at.y - s.bottom)) / 2.0 +
           f[BotWeights::ERODED] * eroded;
}

bool BotPlanner::PlaceAlone(BotWell& well, int32_t type, int32_t& lines) const {
    double best = std::numeric_limits<double>::lowest();
    Piece choice{type, -1, 0, 0};
    const Outlook alone;
    for (int32_t turn = 0; turn < BotWell::DistinctTurns(type); ++turn) {
        const BotWell::Shape& s = BotWell::ShapeOf(type, turn);
        const int32_t y0 = well.Height() + s.top;
        for (int32_t x = 1 - s.minC; x + s.maxC <= well.Width(); ++x) {
            if (!well.Fits(s, x, y0)) continue;
            BotWell after = well;
            const int32_t y = well.DropY(s, x, y0);
            const double score = Settle(after, s, x, y, alone, false);
            if (score > best) {
                best = score;
                choice = {type, turn, x, y};
            }
        }
    }
    if (choice.turn < 0) return false;
    int32_t eroded = 0;
    lines = well.Place(BotWell::ShapeOf(type, choice.turn), choice.x, choice.y, eroded);
    return true;
}
