/*
 * Simulates an ad client whose loads take time on the runtime clock and whose results go out as
 * events. A request fills a per-location slot: a timer marks it ready or reports an error, and
 * showing a video empties it again. The video player reports back through two callbacks, one for
 * playing to the end and one for closing, which become the reward and closing events. Caching and
 * showing need startWith first, while the driver's commands change the same slots and the withheld
 * flag directly.
 */
#include "runtime/Chartboost.h"

#include <stdexcept>

#include "runtime/AdNetworks.h"
#include "runtime/Platform.h"
#include "runtime/RewardedVideoPlayer.h"
#include "runtime/Runtime.h"

namespace runtime {

namespace {
bool installed() {
    return ads::settings().chartboost != ads::Availability::Absent;
}

// Uppercase digits are rejected too, so "AB" fails where "ab" passes with length 2.
bool lowerHex(const std::string& s, std::size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

constexpr const char* NO_CONNECTION = "Network failure: the ad server cannot be reached";
constexpr const char* NO_AD = "No ad found: the network has no ad for this location now";
}  // namespace

bool Chartboost::isAvailableOnAndroid() {
    return installed() && platform::device() == platform::Device::Android;
}

bool Chartboost::isAvailableOnIOS() {
    return installed() && platform::device() != platform::Device::Android;
}

Chartboost& Chartboost::getInstance() {
    // Checked on each call, so an existing client also becomes unreachable if the setting turns to
    // Absent.
    if (!installed())
        throw std::runtime_error("Chartboost: the Chartboost extension is not available on this device");
    static Chartboost* client = new Chartboost();  // lives for the run, as the platform's client does
    return *client;
}

void Chartboost::startWith(const std::string& appId, const std::string& signature) {
    // Both checks come before any member is written, so a rejected pair leaves the client as it
    // was.
    if (!lowerHex(appId, 24))
        throw std::invalid_argument("Chartboost: the app id is not 24 lowercase hex characters");
    if (!lowerHex(signature, 40))
        throw std::invalid_argument("Chartboost: the app signature is not 40 lowercase hex characters");
    appId_ = appId;
    started_ = true;
}

bool Chartboost::isAndroid() const {
    return platform::device() == platform::Device::Android;
}

void Chartboost::requireStarted(const char* call) const {
    if (!started_) throw std::runtime_error(std::string("Chartboost: ") + call + " before startWith");
}

bool Chartboost::hasInterstitial(const std::string& location) const {
    auto it = interstitials_.find(location);
    return it != interstitials_.end() && it->second.ready;
}

// Looks up with find, because operator[] would add a slot for a location that was merely asked
// about, and makeVideoReady() fills each slot in the map.
bool Chartboost::hasRewardedVideo(const std::string& location) const {
    auto it = videos_.find(location);
    return it != videos_.end() && it->second.ready;
}

void Chartboost::cacheInterstitial(const std::string& location) {
    requireStarted("cacheInterstitial");
    ++interstitialRequests_;
    load(interstitials_, location, false);
}

void Chartboost::cacheRewardedVideo(const std::string& location) {
    requireStarted("cacheRewardedVideo");
    // Counts calls, not loads: two calls during one pending load count 2 but start one timer.
    // Automatic caching goes straight to load() and is not counted.
    ++videoRequests_;
    load(videos_, location, true);
}

void Chartboost::load(std::map<std::string, Slot>& slots, const std::string& location, bool video) {
    Slot& slot = slots[location];
    // A location has at most one load in flight, and a ready ad is kept; in both cases the
    // repeated request sends no event of its own.
    if (slot.ready || slot.loading.pending()) return;
    std::string error;
    // The outcome is fixed when the request is made, not when the timer fires. A failing network
    // takes precedence over withheld videos, and withholding does not affect interstitials.
    if (ads::settings().chartboost == ads::Availability::Failing)
        error = NO_CONNECTION;
    else if (video && withheld_)
        error = NO_AD;
    // The slot must keep the handle, since destroying it would cancel the timer. Capturing the map
    // by reference works because it is a member of the client, which lives for the whole run.
    slot.loading = Runtime::instance().clock().setTimeout(
        ads::settings().cacheDelayMs, [this, &slots, location, video, error] {
            if (!error.empty()) {
                ChartboostEvent e(video ? ChartboostEvent::DID_FAIL_TO_LOAD_REWARDED_VIDEO
                                        : ChartboostEvent::DID_FAIL_TO_LOAD_INTERSTITIAL,
                                  location);
                e.error = error;
                send(e);
                return;
            }
            // Set before the event goes out, so a listener that shows the video right away finds
            // it ready.
            slots[location].ready = true;
            ChartboostEvent e(
                video ? ChartboostEvent::DID_CACHE_REWARDED_VIDEO : ChartboostEvent::DID_CACHE_INTERSTITIAL,
                location);
            send(e);
        });
}

void Chartboost::showRewardedVideo(const std::string& location) {
    requireStarted("showRewardedVideo");
    if (!hasRewardedVideo(location) || videoShowing()) return;
    ChartboostEvent should(ChartboostEvent::SHOULD_DISPLAY_REWARDED_VIDEO, location);
    send(should);
    // A refusal leaves the slot ready, so the same video can be offered again without another
    // load.
    if (!should.answer) return;
    // The cached video is used up by this show.
    videos_[location].ready = false;
    player_ = std::make_shared<RewardedVideoPlayer>(
        ads::settings().videoMs, [this, location] { onVideoFinished(location); },
        [this, location](bool finished) { onVideoClosed(location, finished); });
    player_->open();
    ChartboostEvent displayed(ChartboostEvent::DID_DISPLAY_REWARDED_VIDEO, location);
    send(displayed);
}

void Chartboost::onVideoFinished(const std::string& location) {
    ChartboostEvent e(ChartboostEvent::DID_COMPLETE_REWARDED_VIDEO, location);
    e.reward = ads::settings().reward;
    send(e);
}

void Chartboost::onVideoClosed(const std::string& location, bool completed) {
    // Dropped before the event is sent, so listeners see no video showing and may start another
    // cached one from their handler.
    player_.reset();
    ChartboostEvent e(
        completed ? ChartboostEvent::DID_CLOSE_REWARDED_VIDEO : ChartboostEvent::DID_DISMISS_REWARDED_VIDEO,
        location);
    send(e);
    // With automatic caching on, the network fetches the next video for the location by itself.
    if (autoCache_ && started_) load(videos_, location, true);
}

void Chartboost::makeVideoReady() {
    withheld_ = false;
    // With no location requested yet there would be nothing to fill, so one slot is created and
    // announced.
    if (videos_.empty()) videos_["Default"];
    for (auto& [location, slot] : videos_) {
        if (slot.ready) continue;
        // Without this the pending timer would later report the same location a second time,
        // possibly as a failure.
        slot.loading.cancel();
        slot.ready = true;
        ChartboostEvent e(ChartboostEvent::DID_CACHE_REWARDED_VIDEO, location);
        send(e);
    }
}

void Chartboost::withholdVideos() {
    withheld_ = true;
    for (auto& [location, slot] : videos_) {
        slot.ready = false;
        // A load stopped here sends neither a cached nor a failed event; the location has to be
        // requested again.
        slot.loading.cancel();
    }
}

bool Chartboost::videoShowing() const {
    return player_ && player_->isOpen();
}

bool Chartboost::endVideo() {
    if (!videoShowing()) return false;
    return player_->finish();
}

bool Chartboost::closeVideo() {
    if (!videoShowing()) return false;
    // The close callback resets player_, so this second reference keeps the player alive until
    // close() has returned.
    auto player = player_;
    player->close();
    return true;
}

nlohmann::json Chartboost::dumpState() const {
    nlohmann::json videos = nlohmann::json::object(), interstitials = nlohmann::json::object();
    for (auto& [location, slot] : videos_) videos[location] = slot.ready;
    for (auto& [location, slot] : interstitials_) interstitials[location] = slot.ready;
    nlohmann::json j = {{"started", started_},
                        {"withheld", withheld_},
                        {"videos", videos},
                        {"interstitials", interstitials},
                        {"videoRequests", videoRequests_},
                        {"interstitialRequests", interstitialRequests_}};
    if (videoShowing())
        j["showing"] = {{"finished", player_->finished()}, {"secondsLeft", player_->secondsLeft()}};
    else
        j["showing"] = nullptr;
    return j;
}

}  // namespace runtime
