// Reading a well's cells from its picture and placing pieces in it by keys.
#include "WellBot.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int kCell = 16;
constexpr int kPictureWidth = WellBot::COLUMNS * kCell;
// Pieces enter here and take some seconds to fall out of these rows at the slowest level.
constexpr int kEntryRows = 4;
// Column heights that add up to less than this leave room to wait for a piece that clears several
// rows at once.
constexpr int kLowStack = 50;

// The stack's shape after a landing: the sum of the column heights, the covered empty cells and
// the steps between neighbouring columns.
struct Surface {
    int heights = 0;
    int holes = 0;
    int bumps = 0;
};

Surface Measure(const WellBot::Cells& cells) {
    Surface s;
    int previous = -1;
    for (int c = 0; c < WellBot::COLUMNS; ++c) {
        int height = 0;
        for (int r = 0; r < WellBot::ROWS; ++r) {
            if (cells[r][c] && height == 0) height = WellBot::ROWS - r;
            if (!cells[r][c] && height > 0) ++s.holes;
        }
        s.heights += height;
        if (previous >= 0) s.bumps += std::abs(height - previous);
        previous = height;
    }
    return s;
}

// Removes the full rows; how many there were.
int Clear(WellBot::Cells& cells) {
    int cleared = 0;
    for (int r = WellBot::ROWS - 1; r >= 0;) {
        if (std::all_of(cells[r].begin(), cells[r].end(), [](bool filled) { return filled; })) {
            for (int above = r; above > 0; --above)
                cells[above] = cells[above - 1];
            cells[0].fill(false);
            ++cleared;
        } else {
            --r;
        }
    }
    return cleared;
}

int LeftColumn(const WellBot::Shape& shape) {
    int left = WellBot::COLUMNS;
    for (const auto& [row, column] : shape)
        left = std::min(left, column);
    return left;
}

// The shape moved to the top-left corner, its cells in order.
WellBot::Shape Normal(WellBot::Shape shape) {
    int top = WellBot::ROWS;
    for (const auto& [row, column] : shape)
        top = std::min(top, row);
    const int left = LeftColumn(shape);
    for (auto& [row, column] : shape) {
        row -= top;
        column -= left;
    }
    std::sort(shape.begin(), shape.end());
    return shape;
}

} // namespace

WellBot::WellBot(std::function<std::vector<unsigned long>()> look,
                 std::function<bool(const std::string&)> keys)
    : look_(std::move(look)), keys_(std::move(keys)) {}

WellBot::Cells WellBot::Read(const std::vector<unsigned long>& picture) {
    Cells cells{};
    if (picture.size() != static_cast<size_t>(kPictureWidth * ROWS * kCell)) return cells;
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            const unsigned long first = picture[static_cast<size_t>(r * kCell * kPictureWidth + c * kCell)];
            for (int y = 0; y < kCell && !cells[r][c]; ++y)
                for (int x = 0; x < kCell; ++x)
                    if (picture[static_cast<size_t>((r * kCell + y) * kPictureWidth + c * kCell + x)] !=
                        first) {
                        cells[r][c] = true;
                        break;
                    }
        }
    return cells;
}

std::optional<WellBot::Shape> WellBot::Piece(const Cells& cells) {
    Shape piece;
    for (int r = 0; r < ROWS && piece.empty(); ++r)
        for (int c = 0; c < COLUMNS && piece.empty(); ++c)
            if (cells[r][c]) piece.push_back({r, c});
    for (size_t next = 0; next < piece.size() && piece.size() <= 4; ++next) {
        const auto [r, c] = piece[next];
        for (const auto& [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nr = r + dr, nc = c + dc;
            if (nr < 0 || nr >= ROWS || nc < 0 || nc >= COLUMNS || !cells[nr][nc]) continue;
            if (std::find(piece.begin(), piece.end(), std::pair{nr, nc}) == piece.end())
                piece.push_back({nr, nc});
        }
    }
    if (piece.size() != 4) return std::nullopt;
    return piece;
}

int WellBot::RisingRows(const Cells& cells, int& gapColumn) {
    int rows = 0;
    for (int r = ROWS - 1; r >= 0; --r) {
        const auto gap = std::find(cells[r].begin(), cells[r].end(), false);
        const int column = static_cast<int>(gap - cells[r].begin());
        if (std::count(cells[r].begin(), cells[r].end(), true) != COLUMNS - 1 ||
            (rows > 0 && column != gapColumn))
            break;
        gapColumn = column;
        ++rows;
    }
    return rows;
}

std::vector<WellBot::Plan> WellBot::Landings(const Cells& stack, const Shape& shape) {
    std::vector<Plan> landings;
    const bool stackIsLow = Measure(stack).heights < kLowStack;
    int width = 0;
    const int left = LeftColumn(shape);
    for (const auto& [row, column] : shape)
        width = std::max(width, column - left + 1);
    for (int target = 0; target + width <= COLUMNS; ++target) {
        Shape moved = shape;
        for (auto& [row, column] : moved)
            column += target - left;
        auto fits = [&](int down) {
            return std::all_of(moved.begin(), moved.end(), [&](const std::pair<int, int>& cell) {
                return cell.first + down < ROWS && !stack[cell.first + down][cell.second];
            });
        };
        if (!fits(0)) continue;
        int down = 0;
        while (fits(down + 1))
            ++down;
        Plan landing{Normal(shape), target, 0, 0, stack};
        for (const auto& [row, column] : moved)
            landing.after[row + down][column] = true;
        const bool inWell = std::any_of(moved.begin(), moved.end(), [](const std::pair<int, int>& cell) {
            return cell.second == COLUMNS - 1;
        });
        landing.cleared = Clear(landing.after);
        const Surface s = Measure(landing.after);
        // Weights of the usual hand-tuned kind; while the stack is low, the last column is kept
        // open for the clears of several rows at once, which are the ones that send rows.
        landing.score = -0.51 * s.heights + 0.76 * landing.cleared - 0.36 * s.holes - 0.18 * s.bumps +
                        (landing.cleared >= 2   ? 5.0 * landing.cleared
                         : inWell && stackIsLow ? -10.0
                                                : 0.0);
        landings.push_back(landing);
    }
    return landings;
}

std::optional<WellBot::Shape> WellBot::LookAtPiece(Cells& stack) {
    // A piece just entered may still stand partly above the well: gravity brings it in. Until the
    // next piece shows, the one just landed may stand alone at the bottom.
    for (int attempt = 0; attempt < 30; ++attempt) {
        const Cells cells = Read(look_());
        const std::optional<Shape> piece = Piece(cells);
        if (piece && piece->front().first < kEntryRows) {
            stack = cells;
            for (const auto& [row, column] : *piece)
                stack[row][column] = false;
            known_ = stack;
            return piece;
        }
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

std::optional<int> WellBot::PlaceOne(bool clearNone) {
    std::optional<Shape> piece = FallingPiece();
    if (!piece) return std::nullopt;
    const Cells stack = known_;
    // Every turn of the piece, as seen, and where each could land.
    std::vector<Plan> landings = Landings(stack, *piece);
    for (int turns = 1; turns <= 3; ++turns) {
        if (!keys_("z") || !(piece = FallingPiece())) return std::nullopt;
        const std::vector<Plan> more = Landings(stack, *piece);
        landings.insert(landings.end(), more.begin(), more.end());
    }
    const auto better = [&](const Plan& a, const Plan& b) {
        const auto allowed = [&](const Plan& p) { return !clearNone || p.cleared == 0; };
        return allowed(a) != allowed(b) ? allowed(b) : a.score < b.score;
    };
    if (landings.empty()) return std::nullopt;
    const Plan best = *std::max_element(landings.begin(), landings.end(), better);
    // A key pressed again before the game reads keys again is lost, so every turn and every step
    // is looked at before the next.
    for (int tries = 0; tries < 8 && piece && Normal(*piece) != best.shape; ++tries)
        if (keys_("z")) piece = FallingPiece();
    for (int tries = 0; tries < 2 * COLUMNS && piece && LeftColumn(*piece) != best.left; ++tries)
        if (keys_(LeftColumn(*piece) > best.left ? "v" : "n")) piece = FallingPiece();
    if (!piece || !Drop(*piece)) return std::nullopt;
    // Which landing it was, whether the keys took it where planned or not.
    const auto landed =
        std::find_if(landings.begin(), landings.end(), [&](const Plan& p) { return p.after == known_; });
    if (landed == landings.end()) return std::nullopt;
    return landed->cleared;
}

std::optional<WellBot::Shape> WellBot::Above(const Cells& cells) const {
    Shape piece;
    bool kept = true;
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            if (cells[r][c] && !known_[r][c]) piece.push_back({r, c});
            kept &= cells[r][c] || !known_[r][c];
        }
    if (!kept || piece.size() != 4) return std::nullopt;
    return piece;
}

std::optional<WellBot::Shape> WellBot::FallingPiece() {
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (const std::optional<Shape> piece = Above(Read(look_()))) return piece;
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

bool WellBot::Drop(const Shape& piece) {
    // The drop may be lost like any key: it is pressed again while the piece still falls where it
    // was, a row lower at most.
    for (int tries = 0; tries < 3; ++tries) {
        if (!keys_("space")) return false;
        std::this_thread::sleep_for(300ms);
        const std::optional<Shape> still = Above(Read(look_()));
        if (!still || Normal(*still) != Normal(piece) || LeftColumn(*still) != LeftColumn(piece) ||
            still->front().first > piece.front().first + 1)
            break;
    }
    // The flash of cleared rows and the next piece, under which the stack is known again.
    std::this_thread::sleep_for(900ms);
    Cells stack{};
    return LookAtPiece(stack).has_value();
}
