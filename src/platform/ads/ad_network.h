#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_settings.h"

namespace sb {

enum class AdLoadOutcome { Filled, NoFill, NetworkError, InvalidRequest };

struct AdLoadAnswer {
    uint64_t ticket = 0;
    AdLoadOutcome outcome = AdLoadOutcome::NoFill;
    std::string message;
};

// The ad network as the SDK sees it: load requests go to a worker thread, which answers each
// one once the network's clock has passed its latency. The clock is moved by the game's frame
// loop (real time), and `advanceTo` waits for the worker to answer everything due by then, so
// the same requests at the same times get the same answers in every run with the same seed.
class SimulatedAdNetwork {
public:
    explicit SimulatedAdNetwork(AdNetworkSettings settings);
    ~SimulatedAdNetwork();
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    // Queues a load of `unit` made at clock time `now`; returns its ticket.
    uint64_t requestLoad(const std::string& unit, double now);
    // Moves the clock to `now` and returns the answers due by then, in request order.
    std::vector<AdLoadAnswer> advanceTo(double now);

private:
    struct Request {
        uint64_t ticket;
        std::string unit;
        double due;
    };
    void run();
    bool dueLocked() const { return !pending_.empty() && pending_.front().due <= clock_; }
    AdLoadAnswer answer(const Request& r);

    AdNetworkSettings settings_;
    std::mt19937 rng_;  // drawn on the worker only
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable answered_;
    std::deque<Request> pending_;
    std::vector<AdLoadAnswer> answers_;
    double clock_ = 0.0;
    uint64_t nextTicket_ = 1;
    bool working_ = false;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace sb
