// The libraries the game opens once its window shows, when one cannot be loaded: the loader's
// words on standard error and in a box, and the loader's status, never a crash.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

// Xlib's macros clash with ordinary names, so it comes last.
#include "SmokeProcess.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The file the loader finds for a soname.
fs::path LibraryFile(const char* soname) {
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return {};
    link_map* map = nullptr;
    fs::path file;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0) file = fs::canonical(map->l_name);
    dlclose(handle);
    return file;
}

TEST(SmokeLateLibraries, OneThatCannotLoadIsNamedInABoxAndEndsTheGameAsTheLoaderWould) {
    if (geteuid() != 0) GTEST_SKIP() << "covering a library needs the superuser";
    // The sound, opened first, and the glyphs, which the first frame needs.
    for (const char* soname : {FALKRIM_SONAME_MIXER, FALKRIM_SONAME_TTF}) {
        SCOPED_TRACE(soname);
        const fs::path library = LibraryFile(soname);
        ASSERT_FALSE(library.empty());
        SmokeProcess game;
        ASSERT_TRUE(game.StartWithout(library));
        const std::optional<Window> window = game.FindWindow();
        ASSERT_TRUE(window) << "no window titled falKRIM appeared";
        const std::optional<Window> box = game.FindWindow("falKRIM", window);
        ASSERT_TRUE(box) << "no box beside the window; the game said: " << game.ErrorOutput();
        game.SendDeleteWindow(*box);
        EXPECT_EQ(game.WaitExit(10s), 127);
        const std::string said = game.ErrorOutput();
        EXPECT_NE(said.find("falkrim: error while loading shared libraries: "), std::string::npos) << said;
        EXPECT_NE(said.find(soname), std::string::npos) << said;
    }
}

} // namespace
