// Text in the game's bold Japanese Gothic face, laid out on a cell grid, with cached glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/Color.h"

class Surface;
struct _TTF_Font;

// IPAGothic, found through fontconfig, in a bold struck twice a pixel apart, sized in points
// at 96 dots per inch (12 points = 16 pixels). Texts sit on a grid of cells as on a fixed-pitch
// face: a half-width character advances one cell (the regular advance of "0" plus the pixel of
// the second strike), a full-width one two cells, so right-aligned numbers and mixed Japanese
// and English lines line up. Each glyph is rendered once per size and kept, so drawing a text
// that was drawn before allocates nothing.
class TextRenderer {
  public:
    // Throws std::runtime_error when the face cannot be found or opened.
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Draws UTF-8 text with the top-left corner of its first cell at (x, y), background kept.
    void Draw(Surface& target, std::string_view text, int x, int y, int points, Color colour);

    // Layout: the cell width and the line height at a size, and a character's width in cells
    // (two for everything a Japanese double-byte code page writes with two bytes).
    int CellWidth(int points);
    int LineHeight(int points);
    static int Cells(char32_t ch);
    // Decodes one character at `at` and moves past it; U+FFFD for a broken sequence.
    static char32_t NextChar(std::string_view text, size_t& at);

  private:
    struct Face {
        _TTF_Font* font = nullptr;
        int cell = 0;
        int height = 0;
    };
    struct Glyph {
        int width = 0;
        int height = 0;
        int offset = 0; // from the left of its cells, to centre it there
        int top = 0;    // blank rows above the coverage kept
        std::vector<uint8_t> coverage;
    };

    Face& FaceOf(int points);
    const Glyph& GlyphOf(int points, char32_t ch);
    static void TrimBlankRows(Glyph& glyph);

    std::string fontFile_;
    std::unordered_map<int, Face> faces_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
};
