// The sprite painter: boxes, textures, text, wallpapers and the flip to the window.
#include "render/clsSP.h"

#include <stdexcept>

#include "base/G_Basic.h"
#include "host/Host.h"
#include "host/Surface.h"

namespace {

// These are the colours of one box type: the inside fill, the two bevel edges, and the text
// PaintString uses.
struct BoxColors {
    Color fill;
    Color topLeft;
    Color bottomRight;
    Color text;
};

// Indexed by box type - 1.
constexpr std::array<BoxColors, 4> kBoxes{{
    {{28, 28, 28}, {0, 0, 0}, {204, 204, 204}, {204, 204, 204}},
    {{102, 102, 102}, {0, 0, 0}, {204, 204, 204}, {255, 255, 51}},
    {{255, 255, 51}, {255, 255, 255}, {128, 51, 0}, {16, 16, 16}},
    {{}, {}, {}, {255, 255, 255}},
}};

// Indexed by texture id 9..23.
constexpr std::array<clsSP::Rect, 15> kLabels{{
    {0, 33, 50, 21},
    {65, 0, 61, 12},
    {65, 12, 61, 12},
    {65, 24, 61, 12},
    {65, 36, 61, 12},
    {60, 48, 36, 12},
    {96, 48, 32, 12},
    {129, 0, 100, 60},
    {230, 0, 100, 60},
    {331, 0, 100, 60},
    {28, 61, 100, 60},
    {129, 61, 100, 60},
    {230, 61, 100, 60},
    {331, 61, 100, 60},
    {0, 55, 24, 24},
}};

// Only types 1 to 3 draw a bevel. BOXTYPE_OTHER supplies just a text colour, and its other entries
// are left zero.
bool IsBevelled(int32_t boxType) {
    return boxType >= clsSP::BOXTYPE_DISABLE && boxType <= clsSP::BOXTYPE_ACTIVE;
}

} // namespace

// Block ids 1 to 8 are 16 by 16 cells, four to a row at the sheet's corner; id 6 gives (16, 16).
// Any other id yields a zero-width rect, which BlitTexture skips.
clsSP::Rect clsSP::TextureRect(int32_t id) {
    if (id >= 1 && id <= 8) return {((id - 1) % 4) * 16, ((id - 1) / 4) * 16, 16, 16};
    if (id >= TEXTURE_NEXT && id <= TEXTURE_ARROW) return kLabels[static_cast<size_t>(id - TEXTURE_NEXT)];
    return {};
}

Color clsSP::TextColor(int32_t boxType) {
    // The at call throws std::out_of_range for a type outside 1 to 4.
    return kBoxes.at(static_cast<size_t>(boxType - 1)).text;
}

// Entry 0 is not read. The seven wallpapers come from entries 3 to 9.
void clsSP::SetPictureBox(const std::array<Surface*, 10>& surfaces) {
    back_ = surfaces[1];
    sheet_ = surfaces[2];
    for (size_t i = 0; i < walls_.size(); ++i)
        walls_[i] = surfaces[3 + i];
}

// A bevelled type fills its area in one colour, outline included, and leaves the shade as the
// fore colour; any other type draws with the colours the last operations left.
void clsSP::PaintBoxArea(int32_t boxType, int32_t x, int32_t y, int32_t w, int32_t h) {
    // This path reuses the fore colour for the outline and both bevel edges, and the fill left by
    // the last bevelled box.
    if (!IsBevelled(boxType)) {
        back_->FillBevelledRect(x, y, w, h, fore_, fill_, fore_, fore_);
        return;
    }
    const BoxColors& box = kBoxes[static_cast<size_t>(boxType - 1)];
    fill_ = box.fill;
    back_->FillBevelledRect(x, y, w, h, box.fill, box.fill, box.topLeft, box.bottomRight);
    // The shade stays as the fore colour. A later non-bevelled box and PaintString with an unknown
    // type then inherit it.
    fore_ = box.bottomRight;
}

void clsSP::PaintBoxInside(int32_t boxType, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Reads the table's fill directly, so fore_ and fill_ stay as they were.
    back_->FillRect(x, y, w, h, kBoxes.at(static_cast<size_t>(boxType - 1)).fill);
}

void clsSP::PaintString(int32_t boxType, std::string_view text, int32_t x, int32_t y, int32_t sizes) {
    // A type outside 1 to 4 draws in whatever fore colour was last set.
    if (boxType >= BOXTYPE_DISABLE && boxType <= BOXTYPE_OTHER) fore_ = TextColor(boxType);
    PaintStringEX(fore_, text, x, y, sizes);
}

void clsSP::PaintStringEX(Color colour, std::string_view text, int32_t x, int32_t y, int32_t sizes) {
    fore_ = colour;
    fontSize_ = sizes;
    text_.Draw(*back_, text, x, y, fontSize_, fore_);
}

int32_t clsSP::TextWidth(std::string_view text, int32_t sizes) {
    int32_t cells = 0;
    for (size_t at = 0; at < text.size();)
        cells += TextRenderer::Cells(TextRenderer::NextChar(text, at));
    return cells * text_.CellWidth(sizes);
}

void clsSP::PaintWall() {
    if (wallIndex_ < 0 || wallIndex_ >= static_cast<int32_t>(walls_.size()))
        throw std::out_of_range("wallpaper index out of range");
    const Surface& wall = *walls_[static_cast<size_t>(wallIndex_)];
    // Copies the part of the wallpaper the size of the back buffer, starting at its top-left.
    back_->Blit(wall, 0, 0, back_->Width(), back_->Height(), 0, 0);
}

void clsSP::PaintPiece(int32_t mapVal, int32_t x, int32_t y, int32_t xIdx, int32_t yIdx) {
    // Cell (3, 2) of a grid at (100, 50) lands at (148, 82).
    BlitTexture(mapVal, x + 16 * xIdx, y + 16 * yIdx);
}

void clsSP::PaintTexture(int32_t txIndex, int32_t x, int32_t y) {
    BlitTexture(txIndex, x, y);
}

void clsSP::Flip() {
    G_Basic::host().Present(*back_);
}

uint64_t clsSP::BackLastDraw() const {
    return back_->LastDraw();
}

void clsSP::BlitTexture(int32_t id, int32_t x, int32_t y) {
    const Rect r = TextureRect(id);
    // A zero width marks an id outside the table, so nothing is drawn.
    if (r.w == 0) return;
    back_->Blit(*sheet_, r.x, r.y, r.w, r.h, x, y);
}
