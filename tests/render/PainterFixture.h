// A sprite painter wired to real surfaces and the built-in art, on the virtual host.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "flow/G_Basic.h"
#include "host/EmbeddedAssets.h"
#include "host/Surface.h"
#include "host/VirtualHost.h"
#include "render/clsSP.h"

class PainterFixture : public ::testing::Test {
protected:
    PainterFixture() {
        G_Basic::SetHost(&host);
        sheet = *Surface::Load(EmbeddedAssets::Find("sprite.bmp"));
        for (int i = 0; i < 7; ++i)
            walls.push_back(*Surface::Load(EmbeddedAssets::Find("wallpaper" + std::to_string(i) + ".jpg")));
        std::array<Surface*, 10> surfaces{nullptr, &back, &*sheet};
        for (int i = 0; i < 7; ++i) surfaces[static_cast<size_t>(3 + i)] = &walls[static_cast<size_t>(i)];
        sp.SetPictureBox(surfaces);
    }

    // Counts the pixels of the rectangle that have exactly this colour.
    int Count(const Surface& s, int x, int y, int w, int h, Color c) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += s.GetPixel(i, j) == c;
        return n;
    }
    // True when the two surfaces agree outside the given rectangle.
    static bool SameOutside(const Surface& a, const Surface& b, int x, int y, int w, int h) {
        for (int j = 0; j < a.Height(); ++j)
            for (int i = 0; i < a.Width(); ++i) {
                const bool inside = i >= x && i < x + w && j >= y && j < y + h;
                if (!inside && !(a.GetPixel(i, j) == b.GetPixel(i, j))) return false;
            }
        return true;
    }
    static Surface Copy(const Surface& s) {
        Surface c(s.Width(), s.Height());
        c.Blit(s, 0, 0, s.Width(), s.Height(), 0, 0);
        return c;
    }
    void Snapshot(const std::string& name) const { back.SavePng(std::string(FALKRIM_BINARY_DIR) + "/" + name); }

    VirtualHost host{"/tmp/falkrim-painter/"};
    Surface back{640, 480};
    std::optional<Surface> sheet;
    std::vector<Surface> walls;
    clsSP sp;
};
