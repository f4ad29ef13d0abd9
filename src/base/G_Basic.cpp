// Waits on the millisecond clock, the program folder and the random source.
#include "base/G_Basic.h"

namespace {
constexpr int32_t kWaitSlice = 5;

// A folder with exactly one trailing separator.
std::string WithSeparator(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Milliseconds since start, across a wrap of the 32-bit clock.
int32_t Since(int32_t start) {
    return static_cast<int32_t>(static_cast<uint32_t>(G_Basic::timeGetTime()) - static_cast<uint32_t>(start));
}
} // namespace

void G_Basic::WaitFor(int32_t ms) {
    const int32_t start = timeGetTime();
    if (Since(start) >= ms) return;
    do {
        DoEvents();
        host_->Sleep(kWaitSlice);
    } while (Since(start) < ms);
}

void G_Basic::WaitUntil(int32_t time) {
    if (time <= 0) return;
    do {
        DoEvents();
        host_->Sleep(kWaitSlice);
    } while (timeGetTime() < time);
}

void G_Basic::SleepFor(int32_t ms) {
    host_->Sleep(ms);
}

void G_Basic::BeginTimerPeriod() {
    host_->TimeBeginPeriod();
}

void G_Basic::EndTimerPeriod() {
    host_->TimeEndPeriod();
}

std::string G_Basic::AppPath() {
    return WithSeparator(host_->ProgramFolder());
}

std::string G_Basic::DataPath() {
    return WithSeparator(host_->SettingsFolder());
}

void G_Basic::Randomize() {
    random_.seed(host_->TimerSeed());
}

double G_Basic::Rnd() {
    return random_() / 4294967296.0;
}
