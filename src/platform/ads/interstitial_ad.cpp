/*
 * Runs an interstitial through its states, from loading to shown, with each step refused unless
 * the current state allows it. The backend's `showing` slot is shared by the interstitials and
 * lets one be on screen at a time. Events are posted to the backend instead of being run in place,
 * and handlers are called from deliver.
 */
#include "platform/ads/interstitial_ad.h"

#include "platform/ads/ads_backend.h"
#include "platform/core/log.h"

namespace sb {

InterstitialAd::InterstitialAd(std::weak_ptr<AdsBackend> backend, std::string unitId)
    : backend_(std::move(backend)), unitId_(std::move(unitId)) {}

void InterstitialAd::addHandler(AdEvent event, AdEventHandler handler) {
    // An empty handler is dropped here because calling an empty std::function throws.
    if (handler) handlers_[static_cast<int>(event)].push_back(std::move(handler));
}

void InterstitialAd::loadAd(const AdRequest&) {
    auto backend = backend_.lock();
    // A load during Showing is refused, since leaving that state would make closeByPlayer return
    // early and keep the slot taken. A load during Loading is allowed and replaces the ticket,
    // which makes the earlier answer stale.
    if (!backend || state_ == State::Destroyed || state_ == State::Showing) return;
    state_ = State::Loading;
    ticket_ = backend->requestLoad(unitId_);
}

void InterstitialAd::show() {
    auto backend = backend_.lock();
    if (!backend || state_ != State::Loaded) return;
    // The state stays Loaded here, so show can be called again once the slot is free.
    if (backend->showing) {
        Log::warning("ads: an interstitial is already on screen; " + unitId_ + " waits");
        return;
    }
    state_ = State::Showing;
    // The slot shares ownership, so the advertisement stays alive on screen even if the game lets
    // go of its pointer.
    backend->showing = shared_from_this();
    backend->post(weak_from_this(), {AdEvent::Opening, {}});
}

void InterstitialAd::destroy() {
    auto backend = backend_.lock();
    if (backend && backend->showing.get() == this) backend->showing.reset();
    state_ = State::Destroyed;
    for (auto& list : handlers_)
        list.clear();
}

void InterstitialAd::loadAnswered(uint64_t ticket, bool filled, const std::string& message) {
    if (state_ != State::Loading || ticket != ticket_) return;
    auto backend = backend_.lock();
    if (!backend) return;
    state_ = filled ? State::Loaded : State::Failed;
    if (filled) {
        backend->post(weak_from_this(), {AdEvent::Loaded, {}});
    } else {
        Log::warning("ads: the interstitial " + unitId_ + " did not load: " + message);
        backend->post(weak_from_this(), {AdEvent::FailedToLoad, message});
    }
}

void InterstitialAd::deliver(const AdEventArgs& args) {
    // An event posted before destroy can still arrive after it and is dropped here.
    if (state_ == State::Destroyed) return;
    // Handlers may attach further handlers or destroy this advertisement: walk a copy.
    auto list = handlers_[static_cast<int>(args.event)];
    for (auto& h : list)
        h(args);
}

void InterstitialAd::closeByPlayer() {
    auto backend = backend_.lock();
    if (!backend || state_ != State::Showing) return;
    // Shown is not Loaded, so another show needs a new loadAd first.
    state_ = State::Shown;
    if (backend->showing.get() == this) backend->showing.reset();
    backend->post(weak_from_this(), {AdEvent::Closed, {}});
}

void InterstitialAd::followByPlayer() {
    auto backend = backend_.lock();
    if (!backend || state_ != State::Showing) return;
    // The state and the slot are left alone: the advertisement remains on screen until it is
    // closed.
    backend->post(weak_from_this(), {AdEvent::LeavingApplication, {}});
}

}  // namespace sb
