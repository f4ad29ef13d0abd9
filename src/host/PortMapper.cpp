// PortMapper: the asking threads, the first answer that stands, renewals and the removal.
#include "host/PortMapper.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "host/NatPmpMapping.h"
#include "host/RouterAnswer.h"
#include "host/UpnpMapping.h"

namespace {
// The end of the mapper waits this long at most for the router to take the mapping away.
constexpr auto kRemoveWait = std::chrono::seconds(2);
} // namespace

struct PortMapper::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> stopping{false};
    uint16_t port = 0;
    int32_t lease = 0;
    std::function<void()> wake;
    Outcome outcome;
    int asking = 0;
    int running = 0;
    bool won = false;

    // Under the lock.
    void Tell() {
        if (wake) wake();
    }
    void Run(std::unique_ptr<RouterMapping> way);
};

void PortMapper::Shared::Run(std::unique_ptr<RouterMapping> way) {
    std::optional<RouterMapping::Mapped> mapped = way->Map(port, lease, stopping);
    std::unique_lock lock(mutex);
    --asking;
    if (mapped && !won) {
        won = true;
        outcome = {State::Mapped, mapped->address, mapped->port, RouterAnswer::Private(mapped->address)};
        Tell();
    } else if (!mapped && !won && asking == 0) {
        outcome.state = State::NoRouter;
        Tell();
    }
    // Both ways may have mapped the port, most often on one router that speaks both: each keeps
    // and takes away its own, so that neither takes the other's away early.
    if (mapped) {
        const auto renewal = std::chrono::seconds(std::max(1, lease / 2));
        while (!changed.wait_for(lock, renewal, [this] { return stopping.load(); })) {
            lock.unlock();
            // A renewal the router missed is tried again at the next one; the lease has room for it.
            way->Map(port, lease, stopping);
            lock.lock();
        }
        lock.unlock();
        way->Remove(port);
        lock.lock();
    }
    --running;
    changed.notify_all();
}

PortMapper::PortMapper(uint16_t port, int32_t leaseSeconds, std::function<void()> wake)
    : PortMapper(port, leaseSeconds, std::move(wake), Routers{}) {}

PortMapper::PortMapper(uint16_t port, int32_t leaseSeconds, std::function<void()> wake,
                       const Routers& routers)
    : shared_(std::make_shared<Shared>()) {
    shared_->port = port;
    shared_->lease = leaseSeconds;
    shared_->wake = std::move(wake);
    std::vector<std::unique_ptr<RouterMapping>> ways;
    if (routers.upnp) ways.push_back(std::make_unique<UpnpMapping>(routers.upnpDescription));
    if (routers.natPmp) ways.push_back(std::make_unique<NatPmpMapping>(routers.natPmpGateway));
    if (ways.empty()) shared_->outcome.state = State::NoRouter;
    shared_->asking = shared_->running = static_cast<int>(ways.size());
    for (auto& way : ways)
        std::thread([shared = shared_, way = std::move(way)]() mutable {
            shared->Run(std::move(way));
        }).detach();
}

PortMapper::~PortMapper() {
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->wake = nullptr;
    shared_->changed.notify_all();
    shared_->changed.wait_for(lock, kRemoveWait, [this] { return shared_->running == 0; });
}

PortMapper::Outcome PortMapper::Current() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->outcome;
}
