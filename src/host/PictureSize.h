// Reads a picture's width and height from its header, before anything is decoded.
#pragma once

#include <optional>
#include <span>

// Lets the loader refuse a picture whose header promises a huge image, so that a hostile file
// cannot make the decoder allocate gigabytes. Knows JPEG, BMP and PNG, the formats wallpapers
// may have.
class PictureSize {
  public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    // Largest picture accepted, in pixels: a big photograph still fits.
    static constexpr long long MAX_PIXELS = 40'000'000;

    // The size in the header; empty for other formats or a damaged header.
    static std::optional<Size> Read(std::span<const unsigned char> bytes);
    // True when the header names a known format of a reasonable size and the picture is whole:
    // every PNG chunk and JPEG segment up to the end marker (the PNG decoder never returns from a
    // file cut short, the JPEG decoder paints garbage as if it were a picture), and every row of
    // an uncompressed BMP.
    static bool Acceptable(std::span<const unsigned char> bytes);

  private:
    static std::optional<Size> Png(std::span<const unsigned char> b);
    static bool PngComplete(std::span<const unsigned char> b);
    static bool BmpComplete(std::span<const unsigned char> b, Size size);
    static bool JpegComplete(std::span<const unsigned char> b);
    static std::optional<Size> Bmp(std::span<const unsigned char> b);
    static std::optional<Size> Jpeg(std::span<const unsigned char> b);
};
