// Glyph rendering with SDL_ttf, font lookup with fontconfig.
#include "host/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <stdexcept>

#include "host/Surface.h"

namespace {

constexpr unsigned kDpi = 96;
// The bold: a second strike this many pixels to the right of the first.
constexpr int kStrike = 1;

// The IPAGothic file fontconfig knows, or an empty text.
std::string FindFace() {
    std::string file;
    // A configuration of our own, released at once, so the library keeps nothing behind.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
    if (!pattern) {
        FcConfigDestroy(config);
        return file;
    }
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        std::string_view(reinterpret_cast<const char*>(family)).starts_with("IPAGothic"))
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

} // namespace

#ifdef __SANITIZE_ADDRESS__
// Fontconfig drops a few hundred bytes of its parsed configuration files for good; that is the
// library's, not ours, so the leak checker of the sanitized builds is told to let it be.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

TextRenderer::TextRenderer() {
    fontFile_ = FindFace();
    if (fontFile_.empty())
        throw std::runtime_error("the IPAGothic font is missing (Debian package fonts-ipafont-gothic)");
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf failed to start: ") + TTF_GetError());
}

TextRenderer::~TextRenderer() {
    for (auto& [points, face] : faces_)
        TTF_CloseFont(face.font);
    TTF_Quit();
}

TextRenderer::Face& TextRenderer::FaceOf(int points) {
    auto found = faces_.find(points);
    if (found != faces_.end()) return found->second;
    TTF_Font* font = TTF_OpenFontDPI(fontFile_.c_str(), points, kDpi, kDpi);
    if (!font) throw std::runtime_error("cannot open the font " + fontFile_ + ": " + TTF_GetError());
    // The face has no bold of its own. SDL_ttf's emboldening widens each character by up to
    // three pixels, and on a grid that wide labels such as "2P-Battle" and "Normal" overflow their
    // boxes; so the bold is struck twice, a pixel apart, and the cell is the regular advance of
    // "0" plus that pixel.
    int advance = 0;
    TTF_GlyphMetrics32(font, U'0', nullptr, nullptr, nullptr, nullptr, &advance);
    const Face face{font, advance + kStrike, TTF_FontHeight(font)};
    return faces_.emplace(points, face).first->second;
}

int TextRenderer::CellWidth(int points) {
    return FaceOf(points).cell;
}

int TextRenderer::LineHeight(int points) {
    return FaceOf(points).height;
}

int TextRenderer::Cells(char32_t ch) {
    if (ch < 0x80) return 1;
    if (ch >= 0xff61 && ch <= 0xff9f) return 1; // half-width katakana
    return 2;
}

char32_t TextRenderer::NextChar(std::string_view text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t ch = 0;
    if (lead >= 0xc2 && lead <= 0xdf)
        extra = 1, ch = lead & 0x1f;
    else if (lead >= 0xe0 && lead <= 0xef)
        extra = 2, ch = lead & 0x0f;
    else if (lead >= 0xf0 && lead <= 0xf4)
        extra = 3, ch = lead & 0x07;
    else
        return U'\uFFFD';
    for (int i = 0; i < extra; ++i) {
        if (at >= text.size() || (byte(at) & 0xc0) != 0x80) return U'\uFFFD';
        ch = ch << 6 | (byte(at++) & 0x3f);
    }
    const bool overlong = (extra == 2 && ch < 0x800) || (extra == 3 && ch < 0x10000);
    if (overlong || ch > 0x10ffff || (ch >= 0xd800 && ch <= 0xdfff)) return U'\uFFFD';
    return ch;
}

// A glyph is rendered a full line high; only its inked rows are kept, so drawing skips the rest.
void TextRenderer::TrimBlankRows(Glyph& glyph) {
    const auto inked = [&](int y) {
        const auto row = glyph.coverage.begin() + static_cast<ptrdiff_t>(y) * glyph.width;
        return std::any_of(row, row + glyph.width, [](uint8_t c) { return c != 0; });
    };
    int first = 0, last = glyph.height;
    while (first < last && !inked(first))
        ++first;
    while (last > first && !inked(last - 1))
        --last;
    glyph.coverage.erase(glyph.coverage.begin() + static_cast<ptrdiff_t>(last) * glyph.width,
                         glyph.coverage.end());
    glyph.coverage.erase(glyph.coverage.begin(),
                         glyph.coverage.begin() + static_cast<ptrdiff_t>(first) * glyph.width);
    glyph.top = first;
    glyph.height = last - first;
}

const TextRenderer::Glyph& TextRenderer::GlyphOf(int points, char32_t ch) {
    const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(points)) << 32 | ch;
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second;
    Face& face = FaceOf(points);
    Glyph glyph;
    int advance = 0;
    if (TTF_GlyphMetrics32(face.font, ch, nullptr, nullptr, nullptr, nullptr, &advance) == 0)
        glyph.offset = (Cells(ch) * face.cell - advance - kStrike) / 2;
    if (SDL_Surface* drawn = TTF_RenderGlyph32_Blended(face.font, ch, SDL_Color{255, 255, 255, 255})) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(drawn);
        if (argb) {
            // The second strike adds its coverage, so thin strokes at small sizes turn solid.
            glyph.width = argb->w + kStrike;
            glyph.height = argb->h;
            glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
            for (int y = 0; y < argb->h; ++y) {
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                                  y * argb->pitch);
                const auto at = [&](int x) {
                    return x >= 0 && x < argb->w ? static_cast<int>(row[x] >> 24) : 0;
                };
                for (int x = 0; x < glyph.width; ++x)
                    glyph.coverage[static_cast<size_t>(y) * glyph.width + x] =
                        static_cast<uint8_t>(std::min(255, at(x) + at(x - kStrike)));
            }
            SDL_FreeSurface(argb);
            TrimBlankRows(glyph);
        }
    }
    return glyphs_.emplace(key, std::move(glyph)).first->second;
}

void TextRenderer::Draw(Surface& target, std::string_view text, int x, int y, int points, Color colour) {
    const int cell = FaceOf(points).cell;
    size_t at = 0;
    while (at < text.size()) {
        const char32_t ch = NextChar(text, at);
        if (ch != U' ') {
            const Glyph& g = GlyphOf(points, ch);
            if (!g.coverage.empty())
                target.BlendCoverage(g.coverage.data(), g.width, g.height, g.width, x + g.offset, y + g.top,
                                     colour);
        }
        x += Cells(ch) * cell;
    }
}
