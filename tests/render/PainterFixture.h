// A sprite painter wired to real surfaces and the built-in art, on the virtual host.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "PictureBox.h"
#include "TempFolder.h"
#include "flow/FormMain.h"
#include "flow/ModuleMain.h"
#include "host/Surface.h"
#include "host/VirtualHost.h"
#include "render/clsSP.h"

// The surfaces come from the window exactly as at start-up: built-in art, no settings file.
class PainterFixture : public ::testing::Test {
  protected:
    PainterFixture() { sp.SetPictureBox(surfaces); }

    // Counts the pixels of the rectangle that have exactly this colour.
    int Count(const Surface& s, int x, int y, int w, int h, Color c) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                n += s.GetPixel(i, j) == c;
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
    const Surface& Wall(int i) const { return *surfaces[static_cast<size_t>(3 + i)]; }
    void Snapshot(const std::string& name) const {
        ASSERT_TRUE(back.SavePng(std::string(FALKRIM_BINARY_DIR) + "/snapshot_" + name + ".png"));
    }

    TempFolder folder;
    VirtualHost host{folder.Path()};
    ModuleMain module{host};
    FormMain form{module};
    std::array<Surface*, 10> surfaces = PictureBox(form);
    Surface& back = *surfaces[1];
    const Surface& sheet = *surfaces[2];
    clsSP sp;
};
