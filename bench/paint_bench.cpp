// Frame composition against a bare full-screen copy, the present, and allocations per frame.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "TempFolder.h"
#include "flow/FormMain.h"
#include "flow/ModuleMain.h"
#include "flow/clsRequire.h"
#include "host/SdlHost.h"
#include "host/Surface.h"
#include "host/VirtualHost.h"
#include "render/clsSP.h"
#include "rules/clsField.h"
#include "score/clsScore.h"

// Every allocation of the process is counted, so a benchmark can report how many happen per frame.
namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The replacement pair itself is what the compiler's new/delete pairing check sees.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// The virtual host, except that a flip costs nothing: composing is measured here, the present
// on its own below.
class ComposeHost : public VirtualHost {
  public:
    using VirtualHost::VirtualHost;
    void Present(const Surface&) override { ++flips; }
    long flips = 0;
};

// The painter with the window's surfaces and the built-in art.
struct Stage {
    Stage() {
        form.SetPictureBox(surfaces);
        sp.SetPictureBox(surfaces);
        sp.WallIndex(0);
        sp.PaintWall();
    }
    Surface& Back() { return *surfaces[1]; }
    const Surface& Wall(int i) { return *surfaces[static_cast<size_t>(3 + i)]; }

    TempFolder folder;
    ComposeHost host{folder.Path()};
    ModuleMain module{host};
    FormMain form{module};
    std::array<Surface*, 10> surfaces{};
    clsSP sp;
};

Stage& TheStage() {
    static Stage stage;
    return stage;
}

// Right-aligned in a field of the given width, without touching the heap.
void PaintNumber(clsSP& sp, int value, int columns, int x, int y, int size) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%*d", columns, value);
    sp.PaintString(clsSP::BOXTYPE_DISABLE, text.data(), x, y, size);
}

// A 30 x 20 well full of blocks, the NEXT box with a piece, and a panel with three labels and
// three numbers: the busiest frame of the endless game.
void ComposePlayFrame(clsSP& sp, int frame) {
    const int wellX = 20, wellY = 80;
    sp.PaintBoxArea(clsSP::BOXTYPE_DISABLE, wellX, wellY, 30 * 16, 20 * 16);
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 30; ++col)
            sp.PaintPiece(1 + (row + col + frame) % 8, wellX, wellY, col, row);
    sp.PaintBoxArea(clsSP::BOXTYPE_DISABLE, 520, 80, 80, 112);
    sp.PaintTexture(clsSP::TEXTURE_NEXT, 535, 88);
    for (int c = 0; c < 4; ++c)
        sp.PaintPiece(6, 528, 128, c, 1);
    sp.PaintBoxArea(clsSP::BOXTYPE_DISABLE, 520, 250, 80, 150);
    sp.PaintTexture(clsSP::TEXTURE_LEVEL, 530, 260);
    PaintNumber(sp, 12, 3, 560, 277, 16);
    sp.PaintTexture(clsSP::TEXTURE_LINE, 530, 305);
    PaintNumber(sp, 123 + frame % 7, 3, 560, 322, 16);
    sp.PaintTexture(clsSP::TEXTURE_SCORE, 530, 350);
    PaintNumber(sp, 9876543 + frame % 100, 8, 525, 367, 12);
}

void BM_BareCopy(benchmark::State& state) {
    Stage& s = TheStage();
    for (auto _ : state) {
        s.Back().Blit(s.Wall(1), 0, 0, 640, 480, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareCopy);

// The present's enlargement of a whole frame by 2 (fullscreen or Scale=2): four times the pixels
// of the bare copy above, each written from a 2 x 2 square.
void BM_ScaleFrameBy2(benchmark::State& state) {
    Stage& s = TheStage();
    Surface window(1280, 960);
    for (auto _ : state) {
        window.BlitScaled(s.Wall(1), 2, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScaleFrameBy2);

void BM_ComposePlayFrame(benchmark::State& state) {
    Stage& s = TheStage();
    ComposePlayFrame(s.sp, 0); // fills the glyph cache
    int frame = 0;
    const long before = g_allocations;
    for (auto _ : state) {
        ComposePlayFrame(s.sp, ++frame);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
    s.Back().SavePng(BENCH_OUTPUT "frame.png");
}
BENCHMARK(BM_ComposePlayFrame);

// One mixed Japanese and English line of text, as the menus draw many of them, glyphs cached.
void BM_PaintTextLine(benchmark::State& state) {
    Stage& s = TheStage();
    const auto size = static_cast<int32_t>(state.range(0));
    s.sp.PaintString(clsSP::BOXTYPE_ENABLE, "キー設定 Key Config 12345", 40, 200, size);
    const long before = g_allocations;
    for (auto _ : state)
        s.sp.PaintString(clsSP::BOXTYPE_ENABLE, "キー設定 Key Config 12345", 40, 200, size);
    state.counters["allocs/line"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintTextLine)->Arg(9)->Arg(16)->Arg(20);

// PaintField of a mode with every cell of every well filled and a marked row wiping; one
// iteration paints every well of the mode (two in the battle).
void PaintFieldOf(benchmark::State& state, int32_t mode) {
    Stage& s = TheStage();
    clsScore score;
    clsField field;
    field.ClassSP(&s.sp);
    field.ClassScore(&score);
    field.SetField(mode, mode == clsField::PLAYMODE_2PLAY ? 25 : 0);
    score.GameInit();
    score.GameAdd(0, 1234567);
    const int players = mode == clsField::PLAYMODE_2PLAY ? 2 : 1;
    for (int p = 0; p < players; ++p) {
        clsMap& map = field.Maps(p);
        for (int row = 1; row <= map.FHeight(); ++row)
            for (int col = 1; col <= map.FWidth(); ++col)
                map.Grid(col, row) = 1 + (row * 3 + col) % 8;
        for (int col = 1; col <= map.FWidth(); ++col)
            map.Grid(col, 2) += clsMap::CELL_MARK;
    }
    for (int p = 0; p < players; ++p)
        field.PaintField(p, 12); // fills the glyph cache
    const long before = g_allocations, flipsBefore = s.host.flips;
    int step = 0;
    for (auto _ : state) {
        for (int p = 0; p < players; ++p)
            field.PaintField(p, 11 + step % 4);
        ++step;
    }
    const auto perFrame = [&](long n) {
        return static_cast<double>(n) / static_cast<double>(state.iterations());
    };
    state.counters["allocs/frame"] = perFrame(g_allocations - before);
    state.counters["flips/frame"] = perFrame(s.host.flips - flipsBefore);
}
void BM_PaintFieldUltra(benchmark::State& state) {
    PaintFieldOf(state, clsField::PLAYMODE_ULTRA);
}
void BM_PaintFieldDemo(benchmark::State& state) {
    PaintFieldOf(state, clsField::PLAYMODE_DEMO);
}
void BM_PaintFieldBattle(benchmark::State& state) {
    PaintFieldOf(state, clsField::PLAYMODE_2PLAY);
}
BENCHMARK(BM_PaintFieldUltra);
BENCHMARK(BM_PaintFieldDemo);
BENCHMARK(BM_PaintFieldBattle);

// A cleared mission worth `points` at this level and hazard; with feats it has exactly seven
// tetras, 25 singles and 1000 drop points or more.
void EnterMission(clsScore& score, int32_t level, int32_t hazard, int32_t points, bool feats) {
    score.GameInit();
    if (feats) {
        for (int i = 0; i < 25; ++i)
            score.GameAdd(1, 0);
        for (int i = 0; i < 7; ++i)
            score.GameAdd(4, 0);
    }
    score.GameAdd(0, points - score.Score());
    score.EntryScoreB(level, hazard);
}

// The busiest setup screen: B-Style at level 0, hazard 5, with a full table holding the last
// entry, the total and every emblem. With the background, one iteration is a whole frame as
// the screen is drawn after every key; without it, the setup painter alone over a background
// drawn once, as a cursor move could be drawn.
void PaintSelectBFull(benchmark::State& state, bool withBackground) {
    Stage& s = TheStage();
    clsScore score;
    clsRequire req;
    clsField field;
    field.ClassSP(&s.sp);
    field.ClassScore(&score);
    EnterMission(score, 0, 5, 30000, true); // 300 single prices and the four feats
    EnterMission(score, 0, 0, 5000, false); // 350
    EnterMission(score, 0, 1, 5000, false); // 400
    EnterMission(score, 0, 5, 20000, false);
    req.SetGameType(clsRequire::GAME_TYPE_B);
    req.SetGameRequire(score);
    req.SelectSection(0, 1);
    for (int i = 0; i < 5; ++i)
        req.SelectValue(0, 1);
    EnterMission(score, 0, 5, 12345, false);
    req.RankEntry(3);
    if (score.GetEmblemB(0) != 0x7f || req.CurHazard(0) != 5 || score.GetScoreB(2, 0, 5) != 12345) {
        state.SkipWithError("the records are not those of the heaviest screen");
        return;
    }
    field.PaintSelectBase1P();
    field.PaintSelectB(req); // fills the glyph cache
    const long before = g_allocations;
    for (auto _ : state) {
        if (withBackground) field.PaintSelectBase1P();
        field.PaintSelectB(req);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
    s.Back().SavePng(BENCH_OUTPUT "select-b.png");
}
void BM_PaintSelectBFull(benchmark::State& state) {
    PaintSelectBFull(state, true);
}
void BM_PaintSelectBOverItsBackground(benchmark::State& state) {
    PaintSelectBFull(state, false);
}
BENCHMARK(BM_PaintSelectBFull);
BENCHMARK(BM_PaintSelectBOverItsBackground);

// The real window's present of a whole frame; needs a display (run under xvfb-run when there is
// none). The back buffer and a wallpaper take turns, so that each present finds the window
// holding the other frame and gives it the whole of this one.
void BM_PresentToWindow(benchmark::State& state) {
    std::unique_ptr<SdlHost> host;
    try {
        host = std::make_unique<SdlHost>();
    } catch (const SdlHost::NoDisplay&) {
        state.SkipWithError("no display");
        return;
    }
    Stage& s = TheStage();
    host->Present(s.Back()); // the first present sets the window surface up
    const long before = g_allocations;
    bool back = false;
    for (auto _ : state) {
        host->Present(back ? s.Back() : s.Wall(1));
        back = !back;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PresentToWindow);

} // namespace

BENCHMARK_MAIN();
