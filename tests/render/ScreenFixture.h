// The field, scorer and setup selection on the painter, with checks of boxes and texts by pixel.
#pragma once

#include <string_view>

#include "PainterFixture.h"
#include "flow/clsRequire.h"
#include "host/TextRenderer.h"
#include "rules/clsField.h"
#include "score/clsScore.h"

namespace screen {

constexpr Color kDark{28, 28, 28};
constexpr Color kLit{102, 102, 102};
constexpr Color kYellow{255, 255, 51};
constexpr Color kGrey{204, 204, 204};
constexpr Color kWhite{255, 255, 255};
constexpr Color kInk{16, 16, 16};

// A rectangle of the screen; an empty one holds every pixel.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    bool Holds(int i, int j) const { return w == 0 || (i >= x && i < x + w && j >= y && j < y + h); }
};

} // namespace screen

class ScreenFixture : public PainterFixture {
  protected:
    ScreenFixture() {
        field.ClassSP(&sp);
        field.ClassScore(&score);
    }

    // The box type whose fill the pixel has, 0 for none.
    int32_t BoxAt(int x, int y) const {
        const Color c = back.GetPixel(x, y);
        if (c == screen::kDark) return clsSP::BOXTYPE_DISABLE;
        if (c == screen::kLit) return clsSP::BOXTYPE_ENABLE;
        if (c == screen::kYellow) return clsSP::BOXTYPE_ACTIVE;
        return 0;
    }
    // True when the text stands at (x, y) pixel for pixel as drawn in this colour on a ground of
    // the given colour, over the cells it takes (only within `within`, when given).
    bool ShowsText(int x, int y, std::string_view text, int size, Color colour, Color ground,
                   screen::Area within = {}) {
        int cells = 0;
        for (size_t at = 0; at < text.size();)
            cells += TextRenderer::Cells(TextRenderer::NextChar(text, at));
        const int w = cells * fonts.CellWidth(size), h = fonts.LineHeight(size);
        Surface ref(w, h);
        ref.FillRect(0, 0, w, h, ground);
        fonts.Draw(ref, text, 0, 0, size, colour);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (within.Holds(x + i, y + j) && !(back.GetPixel(x + i, y + j) == ref.GetPixel(i, j)))
                    return false;
        return true;
    }
    // A game of the one-player kind with these points and lines, ready to be entered.
    void Play(int32_t points, int32_t lines = 0) {
        score.GameInit();
        for (int32_t i = 0; i < lines; ++i)
            score.GameAdd(1, 0);
        score.GameAdd(0, points - score.Score());
    }

    TextRenderer fonts;
    clsScore score;
    clsRequire req;
    clsField field;
};
