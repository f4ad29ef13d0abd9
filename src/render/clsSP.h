// clsSP: the sprite painter, which composes every screen into the back buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/Color.h"
#include "host/TextRenderer.h"

class Surface;

// Draws bevelled boxes, textures cut from the sprite sheet, text and wallpapers into the back
// buffer, and shows the finished frame with Flip. The surfaces belong to the window; the painter
// only keeps references to them. Fore colour, fill colour and font size persist from one
// operation to the next, as on a drawing surface.
class clsSP {
  public:
    // Box types: fill and bevel colours of PaintBoxArea, text colours of PaintString.
    static constexpr int32_t BOXTYPE_DISABLE = 1;
    static constexpr int32_t BOXTYPE_ENABLE = 2;
    static constexpr int32_t BOXTYPE_ACTIVE = 3;
    static constexpr int32_t BOXTYPE_OTHER = 4;

    // Texture ids of the sprite sheet; 1..8 are the block textures.
    static constexpr int32_t TEXTURE_NEXT = 9;
    static constexpr int32_t TEXTURE_LEVEL = 10;
    static constexpr int32_t TEXTURE_HAZARD = 11;
    static constexpr int32_t TEXTURE_SCORE = 12;
    static constexpr int32_t TEXTURE_MODE = 13;
    static constexpr int32_t TEXTURE_LINE = 14;
    static constexpr int32_t TEXTURE_WIN = 15;
    static constexpr int32_t TEXTURE_300 = 16;
    static constexpr int32_t TEXTURE_350 = 17;
    static constexpr int32_t TEXTURE_400 = 18;
    static constexpr int32_t TEXTURE_TETRA = 19;
    static constexpr int32_t TEXTURE_DROP = 20;
    static constexpr int32_t TEXTURE_STEP = 21;
    static constexpr int32_t TEXTURE_MAX = 22;
    static constexpr int32_t TEXTURE_ARROW = 23;

    struct Rect {
        int32_t x = 0;
        int32_t y = 0;
        int32_t w = 0;
        int32_t h = 0;
    };
    // The sheet rectangle of a texture id; empty for ids outside the table.
    static Rect TextureRect(int32_t id);
    // The text colour PaintString uses for a box type 1..4.
    static Color TextColor(int32_t boxType);

    // The index the next PaintWall draws, 0..6.
    void WallIndex(int32_t index) { wallIndex_ = index; }

    // Entries: 0 the visible surface (the window itself, shown through the host, so null),
    // 1 the back buffer, 2 the sprite sheet, 3..9 the wallpapers 0..6. Draws nothing.
    void SetPictureBox(const std::array<Surface*, 10>& surfaces);

    void PaintBoxArea(int32_t boxType, int32_t x, int32_t y, int32_t w, int32_t h);
    // Part of the inside of a bevelled box of type 1..3 as PaintBoxArea leaves it, without the
    // bevel; leaves the drawing settings alone.
    void PaintBoxInside(int32_t boxType, int32_t x, int32_t y, int32_t w, int32_t h);
    void PaintString(int32_t boxType, std::string_view text, int32_t x, int32_t y, int32_t sizes);
    void PaintStringEX(Color colour, std::string_view text, int32_t x, int32_t y, int32_t sizes);
    // The width in pixels a text takes at a size: a half-width character one cell, a full-width
    // one two.
    int32_t TextWidth(std::string_view text, int32_t sizes);
    int32_t LineHeight(int32_t sizes) { return text_.LineHeight(sizes); }
    // Throws std::out_of_range for a wallpaper index outside 0..6.
    void PaintWall();
    // Texture mapVal in cell (xIdx, yIdx) of a grid of 16-pixel cells whose corner is (x, y).
    void PaintPiece(int32_t mapVal, int32_t x, int32_t y, int32_t xIdx, int32_t yIdx);
    void PaintTexture(int32_t txIndex, int32_t x, int32_t y);
    // Shows the back buffer in the window.
    void Flip();
    // The back buffer's stamp of its latest draw (Surface::LastDraw).
    uint64_t BackLastDraw() const;

  private:
    void BlitTexture(int32_t id, int32_t x, int32_t y);

    Surface* back_ = nullptr;
    Surface* sheet_ = nullptr;
    std::array<Surface*, 7> walls_{};
    int32_t wallIndex_ = 0;
    // The back buffer's drawing settings.
    Color fore_{};
    Color fill_{};
    int32_t fontSize_ = 9;
    TextRenderer text_;
};
