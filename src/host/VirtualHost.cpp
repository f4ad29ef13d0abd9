// Virtual time and a scripted window for tests.
#include "host/VirtualHost.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "host/HostEvents.h"

VirtualHost::VirtualHost(std::string programFolder, uint32_t seed)
    : folder_(std::move(programFolder)), seed_(seed) {}

// SDL keeps an error buffer for each thread that used it and frees it itself only on threads of
// its own; a test may run a whole program on a thread of the test's.
VirtualHost::~VirtualHost() {
    SDL_TLSCleanup();
}

void VirtualHost::Schedule(int32_t time, std::function<void()> deliver) {
    auto at = std::upper_bound(script_.begin(), script_.end(), time,
                               [](int32_t t, const Event& e) { return t < e.time; });
    script_.insert(at, Event{time, std::move(deliver)});
}

void VirtualHost::KeyDownAt(int32_t time, int16_t keyCode, int16_t shift) {
    Schedule(time, [this, keyCode, shift] { Events()->KeyDown(keyCode, shift); });
}

void VirtualHost::KeyUpAt(int32_t time, int16_t keyCode, int16_t shift) {
    Schedule(time, [this, keyCode, shift] { Events()->KeyUp(keyCode, shift); });
}

void VirtualHost::KeyPressAt(int32_t time, int16_t keyCode) {
    KeyDownAt(time, keyCode);
    KeyUpAt(time + 30, keyCode);
}

void VirtualHost::CloseAt(int32_t time) {
    Schedule(time, [this] { Events()->CloseRequested(); });
}

void VirtualHost::ResizeAt(int32_t time, int width, int height) {
    Schedule(time, [this, width, height] {
        window_.width = width + kFrameWidth;
        window_.height = height + kFrameHeight;
        Spoil();
        Events()->Resized();
    });
}

void VirtualHost::RepaintAt(int32_t time) {
    Schedule(time, [this] {
        Spoil();
        Events()->Repaint();
    });
}

void VirtualHost::CallAt(int32_t time, std::function<void()> action) {
    Schedule(time, std::move(action));
}

void VirtualHost::QueueAnswer(Answer answer) {
    answers_.push_back(answer);
}

void VirtualHost::QueueClose() {
    answers_.push_back(std::nullopt);
}

void VirtualHost::Sleep(int32_t ms) {
    ++sleepCalls_;
    if (ms > 0) MoveTo(now_ + ms);
}

void VirtualHost::MoveTo(int32_t time) {
    now_ = time;
    if (clockGate_) clockGate_(now_);
}

bool VirtualHost::DeliverDue() {
    if (!Events()) return false;
    if (now_ - timeLimit_ >= 0) {
        timeLimit_ = now_ + 1000; // one close only, should the receiver return after all
        Events()->CloseRequested();
        return true;
    }
    if (script_.empty() || script_.front().time - now_ > 0) return false;
    // Taken off the script first: the handler may nest further DoEvents calls.
    Event e = std::move(script_.front());
    script_.erase(script_.begin());
    e.deliver();
    return true;
}

void VirtualHost::DoEvents() {
    ++doEventsCalls_;
    while (DeliverDue()) {
    }
}

void VirtualHost::WaitEvents() {
    if (script_.empty()) {
        // Nothing more will ever happen: the test is over.
        if (Events()) Events()->CloseRequested();
        return;
    }
    if (script_.front().time - now_ > 0) MoveTo(script_.front().time);
    DoEvents();
}

// Time jumps to the deadline, the next scripted event or the time limit, whichever is first.
void VirtualHost::WaitEventUntil(int32_t time) {
    ++sleepCalls_;
    int32_t wake = time - timeLimit_ > 0 ? timeLimit_ : time;
    if (!script_.empty() && wake - script_.front().time > 0) wake = script_.front().time;
    if (wake - now_ > 0) MoveTo(wake);
}

Host::Answer VirtualHost::MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                                     Icon icon) {
    const ButtonLabels& l = Labels();
    boxes_.push_back({text, caption, buttons, icon,
                      buttons == Buttons::Ok ? std::vector{l.ok} : std::vector{l.yes, l.no}});
    // Unscripted, the box gets Enter: its default button.
    if (answers_.empty()) return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    const std::optional<Answer> answer = answers_.front();
    answers_.pop_front();
    // A close while a box is open unwinds through it, as from any wait.
    if (!answer && Events()) Events()->CloseRequested();
    return answer.value_or(Answer::No);
}

void VirtualHost::Spoil() {
    screen_.FillRect(0, 0, screen_.Width(), screen_.Height(), kSpoilt);
    shown_.Lost();
}

void VirtualHost::SetFullscreen(bool on) {
    if (on != fullscreen_) Spoil();
    fullscreen_ = on;
}

void VirtualHost::Present(const Surface& frame) {
    ++presents_;
    bool whole = false;
    for (const ChangedArea::Rect& r : shown_.Due(frame, whole))
        screen_.Blit(frame, r.x, r.y, r.w, r.h, r.x, r.y);
}

std::unique_ptr<NetLink> VirtualHost::HostBattle(uint16_t port, NetLink::Reason& why,
                                                 const NetLink::Greeting& greets) {
    return linkMaker_ ? linkMaker_("", port) : Host::HostBattle(port, why, greets);
}

std::unique_ptr<NetLink> VirtualHost::JoinBattle(const std::string& host, uint16_t port,
                                                 NetLink::Reason& why) {
    return linkMaker_ ? linkMaker_(host, port) : Host::JoinBattle(host, port, why);
}

std::string VirtualHost::KeyName(int16_t virtualKey) {
    const auto name = keyNames_.find(virtualKey);
    return name == keyNames_.end() ? std::string() : name->second;
}
