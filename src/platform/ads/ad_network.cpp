#include "platform/ads/ad_network.h"

// In the browser there is no worker: advanceTo answers the due requests itself, in the same
// order and with the same draws, so the answers are the same. The page's one-thread build
// cannot start a thread, and the threaded one keeps its few threads for the physics.
#ifdef __EMSCRIPTEN__
#define SB_AD_NETWORK_WITHOUT_THREADS 1
#endif

namespace sb {

SimulatedAdNetwork::SimulatedAdNetwork(AdNetworkSettings settings)
    : settings_(settings), rng_(settings.seed) {
#ifndef SB_AD_NETWORK_WITHOUT_THREADS
    worker_ = std::thread([this] { run(); });
#endif
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

uint64_t SimulatedAdNetwork::requestLoad(const std::string& unit, double now) {
    std::lock_guard lock(mutex_);
    uint64_t ticket = nextTicket_++;
    // Requests are answered in order, so a later request is never due before an earlier one.
    double due = now + settings_.loadLatency;
    if (!pending_.empty()) due = std::max(due, pending_.back().due);
    pending_.push_back({ticket, unit, due});
    return ticket;
}

std::vector<AdLoadAnswer> SimulatedAdNetwork::advanceTo(double now) {
    std::unique_lock lock(mutex_);
    clock_ = std::max(clock_, now);
#ifdef SB_AD_NETWORK_WITHOUT_THREADS
    while (dueLocked()) {
        Request r = std::move(pending_.front());
        pending_.pop_front();
        answers_.push_back(answer(r));
    }
#else
    wake_.notify_all();
    answered_.wait(lock, [this] { return !dueLocked() && !working_; });
#endif
    std::vector<AdLoadAnswer> out;
    out.swap(answers_);
    return out;
}

void SimulatedAdNetwork::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || dueLocked(); });
        if (stop_) return;
        Request r = std::move(pending_.front());
        pending_.pop_front();
        working_ = true;
        lock.unlock();
        AdLoadAnswer a = answer(r);
        lock.lock();
        answers_.push_back(std::move(a));
        working_ = false;
        answered_.notify_all();
    }
}

AdLoadAnswer SimulatedAdNetwork::answer(const Request& r) {
    AdLoadAnswer a;
    a.ticket = r.ticket;
    if (r.unit.empty() || !isWellFormedUnitId(r.unit)) {
        a.outcome = AdLoadOutcome::InvalidRequest;
        a.message = "Invalid request: the ad unit id \"" + r.unit + "\" is not a valid unit";
        return a;
    }
    std::uniform_real_distribution<float> roll(0.0f, 1.0f);
    float failure = roll(rng_);
    float fill = roll(rng_);
    if (failure < settings_.failureRate) {
        a.outcome = AdLoadOutcome::NetworkError;
        a.message = "Network error: the ad request timed out";
    } else if (fill >= settings_.fillRate) {
        a.outcome = AdLoadOutcome::NoFill;
        a.message = "No fill: no advertisement for this request";
    } else {
        a.outcome = AdLoadOutcome::Filled;
    }
    return a;
}

}  // namespace sb
