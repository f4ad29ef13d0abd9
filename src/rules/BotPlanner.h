// BotPlanner: where the computer player puts a piece, and by which keys it gets there.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/BotWeights.h"
#include "rules/BotWell.h"

// Finds every place the falling piece can come to rest by the keys a person has, at the paces
// the play loop reads them and with gravity stepping meanwhile, and rates the well each would
// leave. Nothing is allocated per plan once the planner has run a first time.
class BotPlanner {
  public:
    enum class Key : uint8_t { Left, Right, LTurn, RTurn, Down, Fall };
    // A piece by the rules' coordinates: type, turn and its shape box's top-left grid cell.
    struct Piece {
        int32_t type = 0;
        int32_t turn = 0;
        int32_t x = 0;
        int32_t y = 0;
        bool operator==(const Piece&) const = default;
    };
    // When the keys are read and gravity steps: the time of the read the plan starts at, the
    // gravity deadline then (a step comes in the first pass past it), milliseconds per row, and
    // the least time between two of the player's keys (a slower hand than the loop's paces).
    struct Timing {
        int32_t now = 0;
        int32_t fallAt = 0;
        int32_t fallMs = 1000;
        int32_t keyGap = 0;
    };
    // What else the choice weighs: the NEXT piece (-1: not looked at), and in a battle the rows
    // that will rise after this landing and their open column.
    struct Outlook {
        int32_t nextType = -1;
        bool battle = false;
        int32_t owed = 0;
        int32_t holeColumn = 1;
    };
    // A place to rest, its rating, and how the search reached it: at its node, or by a hard drop
    // from there.
    struct Option {
        Piece at;
        double score = 0;
        int32_t node = -1;
        bool dropped = false;
    };
    struct Step {
        Piece before;
        Key key;
    };

    explicit BotPlanner(const BotWeights& weights = BotWeights::Searched()) : weights_(weights) {}

    // Every reachable resting place of the piece, best first.
    std::span<const Option> Consider(const BotWell& well, const Piece& piece, const Timing& timing,
                                     const Outlook& outlook);
    // The keys from the piece as given to Consider to an option of its last answer; the last
    // key lands the piece (none when gravity lands it first).
    std::vector<Step> PathTo(const Option& option) const;

    // Placement alone: puts a piece of type by the best straight drop from the top of the well,
    // one piece known. False when it fits nowhere (the game is over); lines gets the rows cleared.
    bool PlaceAlone(BotWell& well, int32_t type, int32_t& lines) const;

    // The rating of a well that a piece has just left, landing at the height given (in rows,
    // its middle) and taking eroded of its own cells along with the rows it cleared.
    double Rate(const BotWell& well, double landing, int32_t eroded) const;
    const BotWeights& Weights() const { return weights_; }

  private:
    static constexpr int32_t kXs = 36;
    static constexpr int32_t kYs = 36;
    static constexpr int32_t kNodes = kXs * kYs * 4;
    struct Node {
        uint32_t seen = 0;
        int32_t t = 0;
        int32_t g = 0;
        int32_t parent = -1;
        Key key = Key::Fall;
        bool closed = false;
        bool landed = false;
    };
    static int32_t IndexOf(const Piece& p) { return ((p.x + 2) * kYs + p.y) * 4 + p.turn; }
    static Piece PieceOf(int32_t type, int32_t index);

    // Opens or improves the node reached at time t with gravity deadline g.
    void Reach(const Piece& p, int32_t t, int32_t g, int32_t parent, Key key, bool landed);
    void Offer(const Piece& at, int32_t node, bool dropped, int32_t distinct);
    // The key's move from a closed node, with gravity stepping until the next read.
    void Expand(const BotWell& well, int32_t index, const Timing& timing);
    // The rating of a resting place, with the NEXT piece's best drop when looked at.
    double Value(const BotWell& well, const Piece& at, const Outlook& outlook) const;
    double Settle(BotWell& well, const BotWell::Shape& s, int32_t x, int32_t y, const Outlook& outlook,
                  bool lift) const;

    BotWeights weights_;
    int32_t type_ = 0;
    uint32_t stamp_ = 0;
    std::array<Node, kNodes> nodes_{};
    // Open nodes as (time, index), a heap on time.
    std::vector<std::pair<int32_t, int32_t>> open_;
    std::vector<Option> options_;
    std::array<uint32_t, kNodes> optionSeen_{};
};
