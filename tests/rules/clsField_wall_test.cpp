// The field with a real painter: the painter reaches both wells and every game shows one of the
// six play wallpapers.
#include <gtest/gtest.h>

#include <set>

#include "base/G_Basic.h"
#include "render/PainterFixture.h"
#include "rules/clsField.h"

namespace {

class clsFieldWallTest : public PainterFixture {
  protected:
    // The wallpaper the back buffer shows, judged by a spread of sample pixels; -1 for none.
    int ShownWall() const {
        std::set<int> matches;
        for (int i = 0; i <= 6; ++i) {
            bool same = true;
            for (int k = 0; k < 400 && same; ++k) {
                const int x = (k * 97) % 640;
                const int y = (k * 61) % 480;
                same = back.GetPixel(x, y) == Wall(i).GetPixel(x, y);
            }
            if (same) matches.insert(i);
        }
        return matches.size() == 1 ? *matches.begin() : -1;
    }
};

TEST_F(clsFieldWallTest, EveryGameShowsOneOfTheSixPlayWallpapers) {
    G_Basic::Randomize();
    clsField field;
    field.ClassSP(&sp);
    EXPECT_EQ(field.Maps(0).ClassSP(), &sp);
    EXPECT_EQ(field.Maps(1).ClassSP(), &sp);
    std::set<int> shown;
    for (int game = 0; game < 60; ++game) {
        back.FillRect(0, 0, 640, 480, Color{1, 2, 3});
        field.SetField(game % 2 ? clsField::PLAYMODE_2PLAY : clsField::PLAYMODE_NORMAL, 0);
        shown.insert(ShownWall());
    }
    EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

} // namespace
