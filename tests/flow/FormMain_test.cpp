// The window's surfaces: built-in art, replacement wallpapers from the settings file, repaint.
#include "flow/FormMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "OddFiles.h"
#include "TempFolder.h"
#include "base/G_Basic.h"
#include "flow/ModuleMain.h"
#include "host/EmbeddedAssets.h"
#include "host/VirtualHost.h"

namespace {

namespace fs = std::filesystem;

Surface BuiltIn(const std::string& name) {
    return *Surface::Load(EmbeddedAssets::Find(name));
}

bool Same(const Surface& a, const Surface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(a.GetPixel(x, y) == b.GetPixel(x, y))) return false;
    return true;
}

class FormMainTest : public ::testing::Test {
  protected:
    FormMainTest() { fs::create_directories(folder + "pics"); }
    void WriteIni(const std::string& pic) { std::ofstream(folder + "falKRIM.ini") << "[PIC]\r\n" << pic; }

    TempFolder temp;
    const std::string folder = temp.Path();
    VirtualHost host{folder};
    ModuleMain module{host};
    FormMain form{module};
    std::array<Surface*, 10> surfaces{};
};

TEST_F(FormMainTest, WithoutSettingsTheBuiltInArtIsUsed) {
    form.SetPictureBox(surfaces);
    EXPECT_EQ(surfaces[0], nullptr);
    ASSERT_NE(surfaces[1], nullptr);
    EXPECT_EQ(surfaces[1]->Width(), 640);
    EXPECT_TRUE(Same(*surfaces[2], BuiltIn("sprite.bmp")));
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(
            Same(*surfaces[static_cast<size_t>(3 + i)], BuiltIn("wallpaper" + std::to_string(i) + ".jpg")))
            << i;
}

// Picture3 names a file in the program folder and replaces wallpaper 2, stretched to the whole
// screen; a missing file, a file that is no picture and an empty value leave theirs alone; a
// seventh key is never read.
TEST_F(FormMainTest, ReplacementWallpapersComeFromThePicSection) {
    Surface flat(40, 30);
    flat.FillRect(0, 0, 40, 30, {200, 40, 40});
    ASSERT_TRUE(flat.SavePng(folder + "pics/three.png"));
    Surface halves(2, 1);
    halves.SetPixel(0, 0, {0, 0, 255});
    halves.SetPixel(1, 0, {255, 255, 0});
    ASSERT_TRUE(halves.SaveBmp24(folder + "six.bmp"));
    std::ofstream(folder + "pics/notes.jpg") << "not a picture";
    WriteIni("Picture1=" + folder +
             "pics/missing.jpg\r\n"
             "Picture2=.\\pics\\notes.jpg\r\n"
             "Picture3=.\\pics\\three.png\r\n"
             "Picture4=\r\n"
             "Picture6=" +
             folder +
             "six.bmp\r\n"
             "Picture7=.\\pics\\three.png\r\n");
    form.SetPictureBox(surfaces);
    for (int i : {0, 1, 3, 4, 6})
        EXPECT_TRUE(
            Same(*surfaces[static_cast<size_t>(3 + i)], BuiltIn("wallpaper" + std::to_string(i) + ".jpg")))
            << i;
    const Surface& three = *surfaces[5];
    EXPECT_EQ(three.Width(), 640);
    EXPECT_EQ(three.GetPixel(0, 0), Color(200, 40, 40));
    EXPECT_EQ(three.GetPixel(639, 479), Color(200, 40, 40));
    const Surface& six = *surfaces[8];
    EXPECT_EQ(six.GetPixel(0, 240), Color(0, 0, 255));
    EXPECT_EQ(six.GetPixel(639, 0), Color(255, 255, 0));
    EXPECT_GT(six.GetPixel(330, 100).r, 100); // colours averaged across the middle
    EXPECT_LT(six.GetPixel(330, 100).r, 200);
}

// Replacement pictures that are no regular files, or far too large, are passed over at once:
// every wallpaper stays as built in.
TEST_F(FormMainTest, OddPicturePathsLeaveTheBuiltInWallpapers) {
    std::vector<std::unique_ptr<OddFile>> odd;
    std::string pic;
    int n = 1;
    for (const OddFile::Kind kind : OddFile::AllKinds()) {
        const std::string name = "pics/odd" + std::to_string(n) + ".png";
        odd.push_back(std::make_unique<OddFile>(folder + name, kind));
        pic += "Picture" + std::to_string(n++) + "=" + folder + name + "\r\n";
    }
    WriteIni(pic);
    EXPECT_LT(MillisecondsOf([&] { form.SetPictureBox(surfaces); }), 5000);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(
            Same(*surfaces[static_cast<size_t>(3 + i)], BuiltIn("wallpaper" + std::to_string(i) + ".jpg")))
            << i;
}

// The window shows the back buffer again whenever it is uncovered, with whatever was last drawn.
TEST_F(FormMainTest, RepaintShowsTheLastComposedFrame) {
    form.Show();
    form.SetPictureBox(surfaces);
    surfaces[1]->FillRect(0, 0, 640, 480, {7, 8, 9});
    surfaces[1]->FillRect(100, 100, 10, 10, {250, 250, 250});
    host.RepaintAt(host.TimeGetTime() + 5);
    host.Sleep(10);
    host.DoEvents();
    EXPECT_TRUE(Same(host.Screen(), *surfaces[1]));
}

} // namespace
