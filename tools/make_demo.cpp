// make_demo: lays the attract demo's picture out in pieces and an entry order, and writes the script.
//
// It tiles the picture with pieces, finds an order of entry that the grid rules play out frame
// by frame, checks the whole pass and the finale, and writes the table.
//
// Usage: make_demo <output .cpp>. The picture comes from DemoLetters.h. The search is
// deterministic: the same picture always gives the same table.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "DemoLetters.h"
#include "rules/DemoPiece.h"
#include "rules/clsMap.h"

namespace {

constexpr int32_t kWidth = DemoLetters::WIDTH;
constexpr int32_t kHeight = 30;
constexpr int32_t kPieces = 120;
constexpr int32_t kEntryRow = 30;
constexpr int32_t kLastFrame = 130; // every piece rests by this frame
constexpr int32_t kTypeI = 5;
constexpr int32_t kTypeO = 6;
constexpr size_t kPlainShapes = 3;
constexpr uint32_t kRounds = 200; // tilings tried before giving up

struct Cell {
    int32_t col, row;
    bool operator==(const Cell&) const = default;
};

// A fixed shape: a type and turn with its cells relative to the box corner (column, row upward).
struct Shape {
    int32_t type, turn;
    std::array<Cell, 4> cells;
};

struct Piece {
    int32_t type, turn, x, y;
    std::array<Cell, 4> cells; // grid cells at rest
};

bool RowFirst(Cell a, Cell b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
}

// The distinct shapes of the grid's table, each under its lowest turn, cells in search order.
std::vector<Shape> FixedShapes(const clsMap& map) {
    std::vector<Shape> shapes;
    for (int32_t type = 0; type < 7; ++type)
        for (int32_t turn = 0; turn < 4; ++turn) {
            Shape s{type, turn, {}};
            int n = 0;
            for (int32_t r = 0; r < 4; ++r)
                for (int32_t c = 0; c < 4; ++c)
                    if (map.Shapes(type, turn, r, c) == 1) s.cells[n++] = {c, -r};
            std::sort(s.cells.begin(), s.cells.end(), RowFirst);
            const bool seen = std::any_of(shapes.begin(), shapes.end(), [&](const Shape& o) {
                return o.type == type && o.cells == s.cells;
            });
            if (!seen) shapes.push_back(s);
        }
    // The letters are built mostly of upright I and O pieces, so that few colours break their
    // strokes up: those two and the flat I come first.
    const auto rank = [](const Shape& s) {
        const std::array<std::pair<int32_t, int32_t>, kPlainShapes> plain{
            {{kTypeI, 1}, {kTypeO, 0}, {kTypeI, 0}}};
        return std::find(plain.begin(), plain.end(), std::make_pair(s.type, s.turn)) - plain.begin();
    };
    std::stable_sort(shapes.begin(), shapes.end(),
                     [&](const Shape& a, const Shape& b) { return rank(a) < rank(b); });
    return shapes;
}

using Board = std::array<std::array<int32_t, kHeight + 1>, kWidth + 2>; // piece id + 1, 0 free

bool InPicture(Cell c) {
    return DemoLetters::Filled(c.col, c.row);
}

// Splits the picture into parts tiled on their own: the base and each letter, so that no piece
// straddles two of them.
std::vector<std::vector<Cell>> Parts() {
    std::vector<std::vector<Cell>> parts;
    std::array<std::array<bool, kHeight + 1>, kWidth + 2> seen{};
    for (int32_t row = 1; row <= DemoLetters::TOP_ROW; ++row)
        for (int32_t col = 1; col <= kWidth; ++col) {
            if (!InPicture({col, row}) || seen[col][row]) continue;
            const bool base = row <= DemoLetters::BASE_TOP;
            std::vector<Cell> part{{col, row}}, todo{{col, row}};
            seen[col][row] = true;
            while (!todo.empty()) {
                const Cell c = todo.back();
                todo.pop_back();
                for (const Cell n : {Cell{c.col + 1, c.row}, Cell{c.col - 1, c.row}, Cell{c.col, c.row + 1},
                                     Cell{c.col, c.row - 1}}) {
                    if (!InPicture(n) || seen[n.col][n.row] || (n.row <= DemoLetters::BASE_TOP) != base)
                        continue;
                    seen[n.col][n.row] = true;
                    part.push_back(n);
                    todo.push_back(n);
                }
            }
            std::sort(part.begin(), part.end(), RowFirst);
            parts.push_back(part);
        }
    return parts;
}

// True when a must rest before b: they share a column and a lies lower in it.
bool Lower(const Piece& a, const Piece& b) {
    for (const Cell ca : a.cells)
        for (const Cell cb : b.cells)
            if (ca.col == cb.col && ca.row < cb.row) return true;
    return false;
}

// For each piece, the pieces that must rest before it.
std::vector<std::vector<int>> BelowLinks(const std::vector<Piece>& pieces) {
    std::vector<std::vector<int>> below(pieces.size());
    for (size_t a = 0; a < pieces.size(); ++a)
        for (size_t b = 0; b < pieces.size(); ++b)
            if (a != b && Lower(pieces[a], pieces[b])) below[b].push_back(static_cast<int>(a));
    return below;
}

// True when the pieces can rest one after another, each only on pieces that rest before it.
bool HasDropOrder(const std::vector<Piece>& pieces) {
    const auto below = BelowLinks(pieces);
    std::vector<bool> done(pieces.size(), false);
    for (size_t placed = 0; placed < pieces.size(); ++placed) {
        size_t next = 0;
        while (next < pieces.size() && (done[next] || std::any_of(below[next].begin(), below[next].end(),
                                                                  [&](int a) { return !done[a]; })))
            ++next;
        if (next == pieces.size()) return false;
        done[next] = true;
    }
    return true;
}

// Covers one part with pieces, always at the first free cell of the part: row by row for the
// narrow letters, column by column for the long flat base, so that the free edge stays short. A
// piece must stand on the floor or on a cell of the picture outside itself, since nothing in the
// well holds a piece from the side.
class Tiler {
  public:
    // A letter tries the plain shapes first most of the time; the base never uses them, so that
    // the letters stand out from it in colour.
    Tiler(const std::vector<Shape>& shapes, uint32_t seed, bool letter)
        : shapes_(shapes), random_(seed), letter_(letter) {}

    std::optional<std::vector<Piece>> Tile(const std::vector<Cell>& part, bool columnFirst) {
        scan_ = part;
        first_ = columnFirst ? ColumnFirst : RowFirst;
        std::sort(scan_.begin(), scan_.end(), first_);
        inPart_ = {};
        for (const Cell c : part)
            inPart_[c.col][c.row] = true;
        board_ = {};
        pieces_.clear();
        budget_ = 100'000;
        if (Cover(0)) return pieces_;
        return std::nullopt;
    }

  private:
    static bool ColumnFirst(Cell a, Cell b) { return a.col != b.col ? a.col < b.col : a.row < b.row; }

    bool Cover(size_t from) {
        while (from < scan_.size() && board_[scan_[from].col][scan_[from].row] != 0)
            ++from;
        if (from == scan_.size()) return HasDropOrder(pieces_);
        if (--budget_ < 0) return false;
        const Cell at = scan_[from];
        std::vector<size_t> order;
        for (size_t i = letter_ ? 0 : kPlainShapes; i < shapes_.size(); ++i)
            order.push_back(i);
        // Now and then the plain shapes lose their lead, which gives the tops their flat pieces.
        const size_t keep = letter_ && random_() % 4 != 0 ? kPlainShapes : 0;
        for (size_t i = order.size() - 1; i > keep; --i)
            std::swap(order[i], order[keep + random_() % (i + 1 - keep)]);
        for (const size_t k : order) {
            const Shape& s = shapes_[k];
            const Cell anchor = *std::min_element(s.cells.begin(), s.cells.end(), first_);
            Piece p{s.type, s.turn, at.col - anchor.col, at.row - anchor.row, {}};
            bool fits = true, stands = false;
            for (int i = 0; i < 4; ++i) {
                const Cell c{p.x + s.cells[i].col, p.y + s.cells[i].row};
                p.cells[i] = c;
                fits = fits && c.col >= 1 && c.col <= kWidth && c.row >= 1 && c.row <= kHeight &&
                       inPart_[c.col][c.row] && board_[c.col][c.row] == 0;
            }
            if (!fits) continue;
            for (const Cell c : p.cells) {
                const Cell under{c.col, c.row - 1};
                const bool own = std::find(p.cells.begin(), p.cells.end(), under) != p.cells.end();
                stands = stands || under.row == 0 || (InPicture(under) && !own);
            }
            if (!stands) continue;
            Mark(p, static_cast<int32_t>(pieces_.size()) + 1);
            pieces_.push_back(p);
            if (Cover(from + 1)) return true;
            pieces_.pop_back();
            Mark(p, 0);
        }
        return false;
    }

    void Mark(const Piece& p, int32_t value) {
        for (const Cell c : p.cells)
            board_[c.col][c.row] = value;
    }

    const std::vector<Shape>& shapes_;
    std::mt19937 random_;
    bool letter_;
    std::vector<Cell> scan_;
    bool (*first_)(Cell, Cell) = RowFirst;
    std::array<std::array<bool, kHeight + 1>, kWidth + 2> inPart_{};
    Board board_{};
    std::vector<Piece> pieces_;
    long budget_ = 0;
};

// Finds the entry order. The pieces entered before one decide its fall alone (the later ones
// enter above it), so the order grows one index at a time, each candidate played frame by frame
// through the grid's own moves against the well as the earlier pieces leave it at that frame.
class Orderer {
  public:
    explicit Orderer(std::vector<Piece> pieces) : pieces_(std::move(pieces)), below_(BelowLinks(pieces_)) {
        clsMap empty;
        empty.EraseMap(0, 0, kWidth, kHeight);
        frames_.assign(kLastFrame + 1, empty);
        placed_.assign(pieces_.size(), false);
    }

    std::optional<std::vector<Piece>> Order() {
        budget_ = 20'000;
        if (!Extend(0)) return std::nullopt;
        std::vector<Piece> out;
        for (const int id : order_)
            out.push_back(pieces_[static_cast<size_t>(id)]);
        return out;
    }

  private:
    // Box top row while falling at frame f, for the piece with this index resting at row y.
    static int32_t RowAt(int32_t index, int32_t y, int32_t f) {
        return std::max(y, kEntryRow + 1 + index - f);
    }

    bool Extend(int32_t index) {
        if (index == static_cast<int32_t>(pieces_.size())) return true;
        if (--budget_ < 0) return false;
        for (const int id : Candidates()) {
            const Piece& p = pieces_[static_cast<size_t>(id)];
            if (!Falls(p, index)) continue;
            Write(p, index, p.type + 1);
            placed_[static_cast<size_t>(id)] = true;
            order_.push_back(id);
            if (Extend(index + 1)) return true;
            order_.pop_back();
            placed_[static_cast<size_t>(id)] = false;
            Write(p, index, clsMap::CELL_EMPTY);
        }
        return false;
    }

    // The pieces whose lower neighbours all rest already: deepest first, and among equals the
    // one farthest from the pieces entered just before, which are still falling near the top.
    std::vector<int> Candidates() const {
        std::vector<int> ready;
        for (size_t id = 0; id < pieces_.size(); ++id)
            if (!placed_[id] && std::all_of(below_[id].begin(), below_[id].end(),
                                            [&](int a) { return placed_[static_cast<size_t>(a)]; }))
                ready.push_back(static_cast<int>(id));
        auto distance = [&](int id) {
            int32_t d = kWidth;
            for (size_t k = order_.size() - std::min<size_t>(order_.size(), 3); k < order_.size(); ++k)
                d = std::min(d, std::abs(pieces_[static_cast<size_t>(id)].x -
                                         pieces_[static_cast<size_t>(order_[k])].x));
            return d;
        };
        std::stable_sort(ready.begin(), ready.end(), [&](int a, int b) {
            const int32_t ya = pieces_[static_cast<size_t>(a)].y, yb = pieces_[static_cast<size_t>(b)].y;
            if (ya != yb) return ya < yb;
            return distance(a) > distance(b);
        });
        return ready;
    }

    // Plays the piece's fall from its entry frame: it must enter free and come to rest at its
    // place by the last frame.
    bool Falls(const Piece& p, int32_t index) const {
        int32_t y = kEntryRow;
        for (int32_t f = index + 1; f <= kLastFrame; ++f) {
            clsMap well = frames_[static_cast<size_t>(f)];
            if (f == index + 1) {
                if (!well.MovePiece(p.type, p.turn, p.x, y, clsMap::PIECE_APPEAR)) return false;
                continue;
            }
            well.MovePiece(p.type, p.turn, p.x, y, clsMap::PIECE_APPEAR);
            if (!well.MovePiece(p.type, p.turn, p.x, y, clsMap::MOVE_DOWN)) return y == p.y;
            if (--y < p.y) return false;
        }
        return false;
    }

    // Writes (or erases) the piece into the well of every frame from its entry on.
    void Write(const Piece& p, int32_t index, int32_t code) {
        for (int32_t f = index + 1; f <= kLastFrame; ++f) {
            const int32_t dy = RowAt(index, p.y, f) - p.y;
            for (const Cell c : p.cells)
                frames_[static_cast<size_t>(f)].Grid(c.col, c.row + dy) = code;
        }
    }

    std::vector<Piece> pieces_;
    std::vector<std::vector<int>> below_;
    std::vector<clsMap> frames_;
    std::vector<bool> placed_;
    std::vector<int> order_;
    long budget_ = 0;
};

// Tiles every part of the picture on its own; each round tries the shapes in other orders.
std::optional<std::vector<Piece>> TilePicture(const std::vector<Shape>& shapes, uint32_t round) {
    std::vector<Piece> pieces;
    uint32_t seed = round * 1000 + 1;
    for (const auto& part : Parts()) {
        const bool letter = part[0].row > DemoLetters::BASE_TOP;
        Tiler tiler(shapes, seed++, letter);
        const auto tiles = part.size() % 4 == 0 ? tiler.Tile(part, !letter) : std::nullopt;
        if (!tiles) {
            std::cerr << "no tiling for the part at column " << part[0].col << ", row " << part[0].row << " ("
                      << part.size() << " cells)\n";
            return std::nullopt;
        }
        pieces.insert(pieces.end(), tiles->begin(), tiles->end());
    }
    if (pieces.size() != kPieces) {
        std::cerr << "the picture takes " << pieces.size() << " pieces, not " << kPieces << "\n";
        return std::nullopt;
    }
    return pieces;
}

// The lowest box top at which the piece entering at frame index + 1 still rests by the last
// frame: it drops a row a frame and finds itself at rest one frame after its last drop.
int32_t LowestTop(int32_t index) {
    return index + 2 + kEntryRow - kLastFrame;
}

// The pieces that enter last have the fewest frames to fall: sorted from the highest down, the
// tops must leave every index a place it can reach in time.
bool HighEnough(const std::vector<Piece>& pieces) {
    std::vector<int32_t> tops;
    for (const Piece& p : pieces)
        tops.push_back(p.y);
    std::sort(tops.rbegin(), tops.rend());
    for (int32_t k = 0; k < kPieces; ++k)
        if (tops[static_cast<size_t>(k)] < LowestTop(kPieces - 1 - k)) return false;
    return true;
}

// Plays the script as the demo does, then the finale, and reports the first rule it breaks.
std::string Verify(const std::vector<Piece>& script) {
    clsMap well;
    well.EraseMap(0, 0, kWidth, kHeight);
    std::vector<DemoPiece> demo;
    for (const Piece& p : script)
        demo.push_back({p.type, p.turn, p.x, kEntryRow, DemoPiece::WAITING});
    for (int32_t f = 1; f <= kLastFrame; ++f)
        for (int32_t i = 0; i < std::min<int32_t>(f, kPieces); ++i) {
            DemoPiece& d = demo[static_cast<size_t>(i)];
            if (d.DemoState == DemoPiece::WAITING) {
                if (!well.MovePiece(d.PieceType, d.PieceTurn, d.PieceX, d.PieceY, clsMap::PIECE_APPEAR))
                    return "piece " + std::to_string(i) + " cannot enter";
                d.DemoState = DemoPiece::FALLING;
            } else if (d.DemoState == DemoPiece::FALLING) {
                if (well.MovePiece(d.PieceType, d.PieceTurn, d.PieceX, d.PieceY, clsMap::MOVE_DOWN))
                    --d.PieceY;
                else
                    d.DemoState = DemoPiece::AT_REST;
            }
        }
    for (size_t i = 0; i < demo.size(); ++i)
        if (demo[i].DemoState != DemoPiece::AT_REST) return "piece " + std::to_string(i) + " still falls";
    for (int32_t row = 1; row <= kHeight; ++row)
        for (int32_t col = 1; col <= kWidth; ++col) {
            if ((well.Grid(col, row) != 0) != DemoLetters::Filled(col, row))
                return "cell " + std::to_string(col) + "," + std::to_string(row) +
                       " differs from the picture";
            if (well.Grid(col, row) != 0 && DemoLetters::OnFinalePath(col, row))
                return "the finale path is blocked";
        }
    // The finale: enter flat, drop, stand up, step down the staircase, drop into the gap.
    int32_t x = 14, y = kEntryRow, turn = 0;
    if (!well.MovePiece(kTypeI, turn, x, y, clsMap::PIECE_APPEAR)) return "the finale cannot enter";
    std::vector<int32_t> moves(6, clsMap::MOVE_DOWN);
    moves.push_back(clsMap::TURN_LEFT);
    for (int32_t f = 139; f <= 149; ++f)
        moves.push_back(f % 2 == 1 ? clsMap::MOVE_DOWN : clsMap::MOVE_RIGHT);
    moves.insert(moves.end(), 14, clsMap::MOVE_DOWN);
    for (const int32_t m : moves) {
        if (!well.MovePiece(kTypeI, turn, x, y, m)) return "a finale move is refused";
        if (m == clsMap::MOVE_DOWN) --y;
        if (m == clsMap::MOVE_RIGHT) ++x;
        if (m == clsMap::TURN_LEFT) turn = 1;
    }
    if (well.LineCheck() != 4) return "the finale does not fill four rows";
    return {};
}

void Print(const std::vector<Piece>& script) {
    std::array<std::array<char, kWidth + 1>, kHeight + 1> art{};
    for (auto& row : art)
        row.fill('.');
    const char* names = "LJTSZIO";
    for (const Piece& p : script)
        for (const Cell c : p.cells)
            art[c.row][c.col] = names[p.type];
    for (int32_t row = DemoLetters::TOP_ROW; row >= 1; --row) {
        std::printf("%2d ", row);
        for (int32_t col = 1; col <= kWidth; ++col)
            std::putchar(art[row][col]);
        std::putchar('\n');
    }
}

bool Emit(const std::vector<Piece>& script, const std::string& path) {
    std::ofstream out(path);
    out << "// The attract demo's pieces in entry order: made by tools/make_demo from tools/DemoLetters.h.\n"
           "#include \"rules/DemoScriptTable.h\"\n\n"
           "// PieceType, PieceTurn, PieceX; each enters at row 30.\n"
           "const std::array<DemoPiece, DemoScriptTable::COUNT> DemoScriptTable::Pieces = {{\n";
    for (const Piece& p : script)
        out << "    {" << p.type << ", " << p.turn << ", " << p.x << "},\n";
    out << "}};\n";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_demo <output .cpp>\n";
        return 2;
    }
    const clsMap map;
    const std::vector<Shape> shapes = FixedShapes(map);
    std::optional<std::vector<Piece>> script;
    for (uint32_t round = 0; round < kRounds && !script; ++round) {
        const auto pieces = TilePicture(shapes, round);
        if (pieces && HighEnough(*pieces)) script = Orderer(*pieces).Order();
    }
    if (!script) {
        std::cerr << "no tiling found plays out\n";
        return 1;
    }
    Print(*script);
    if (const std::string fault = Verify(*script); !fault.empty()) {
        std::cerr << "the script fails: " << fault << "\n";
        return 1;
    }
    return Emit(*script, argv[1]) ? 0 : 1;
}
