// Waits on the millisecond clock, the program folder and the random source.
#include "base/G_Basic.h"

#include <algorithm>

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
    if (ms <= 0) return;
    WaitSlices(timeGetTime(), ms);
}

void G_Basic::WaitUntil(int32_t time) {
    if (time <= 0) return;
    const int32_t start = timeGetTime();
    WaitSlices(start, time - start);
}

// Asleep until a message is pending, then on to the start of the slice that lets it in.
void G_Basic::WaitSlices(int32_t start, int32_t ms) {
    const int32_t end = start + std::max(1, (ms + kWaitSlice - 1) / kWaitSlice) * kWaitSlice;
    for (int32_t slice = start;;) {
        DoEvents();
        host_->WaitEventUntil(end);
        if (Since(end) >= 0) return;
        const int32_t next =
            std::max(slice + kWaitSlice, start + (Since(start) + kWaitSlice - 1) / kWaitSlice * kWaitSlice);
        host_->Sleep(next - timeGetTime());
        if (next == end) return;
        slice = next;
    }
}

void G_Basic::SleepFor(int32_t ms) {
    host_->Sleep(ms);
}

void G_Basic::NapUntil(int32_t time) {
    const int32_t start = timeGetTime();
    host_->WaitEventUntil(time);
    if (timeGetTime() == start) host_->Sleep(1);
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
