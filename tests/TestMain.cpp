// Entry of every test program: headless SDL drivers unless the test run chose others, and the
// game's original Japanese whatever languages the machine prefers.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// setenv, which Windows lacks: replace says whether a value already set gives way.
void SetVariable(const char* name, const char* value, bool replace) {
#ifdef _WIN32
    if (replace || !std::getenv(name)) _putenv_s(name, value);
#else
    setenv(name, value, replace ? 1 : 0);
#endif
}

} // namespace

int main(int argc, char** argv) {
    SetVariable("SDL_VIDEODRIVER", "dummy", false);
    SetVariable("SDL_AUDIODRIVER", "dummy", false);
    SetVariable("LANGUAGE", "ja", true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
