#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "runtime/Clock.h"
#include "runtime/Event.h"

namespace runtime {

class RewardedVideoPlayer;

// One delegate event of the Chartboost client: the location it concerns, the reward of a completed video,
// the error text of a failed load. The two "should display" events take an answer; leaving it true lets
// the ad show.
class ChartboostEvent : public Event {
  public:
    static constexpr const char* DID_CACHE_INTERSTITIAL = "didCacheInterstitial";
    static constexpr const char* DID_CLICK_INTERSTITIAL = "didClickInterstitial";
    static constexpr const char* DID_CLOSE_INTERSTITIAL = "didCloseInterstitial";
    static constexpr const char* DID_DISMISS_INTERSTITIAL = "didDismissInterstitial";
    static constexpr const char* DID_DISPLAY_INTERSTITIAL = "didDisplayInterstitial";
    static constexpr const char* DID_FAIL_TO_LOAD_INTERSTITIAL = "didFailToLoadInterstitial";
    static constexpr const char* SHOULD_DISPLAY_INTERSTITIAL = "shouldDisplayInterstitial";
    static constexpr const char* DID_CACHE_REWARDED_VIDEO = "didCacheRewardedVideo";
    static constexpr const char* DID_CLICK_REWARDED_VIDEO = "didClickRewardedVideo";
    static constexpr const char* DID_CLOSE_REWARDED_VIDEO = "didCloseRewardedVideo";
    static constexpr const char* DID_COMPLETE_REWARDED_VIDEO = "didCompleteRewardedVideo";
    static constexpr const char* DID_DISMISS_REWARDED_VIDEO = "didDismissRewardedVideo";
    static constexpr const char* DID_DISPLAY_REWARDED_VIDEO = "didDisplayRewardedVideo";
    static constexpr const char* DID_FAIL_TO_LOAD_REWARDED_VIDEO = "didFailToLoadRewardedVideo";
    static constexpr const char* SHOULD_DISPLAY_REWARDED_VIDEO = "shouldDisplayRewardedVideo";

    ChartboostEvent(std::string type, std::string where)
        : Event(std::move(type)), location(std::move(where)) {}
    std::string location;
    int reward = 0;
    std::string error;
    bool answer = true;
};

// Stand-in for the Chartboost client: one shared instance, started once with the app id and signature.
// Per location it caches interstitials and rewarded videos after the configured delay (or fails with an
// error text) and shows a rewarded video as a full-window overlay above the stage: displayed, then
// completed with the reward when it has played to its end, then closed; closed early it is dismissed and
// pays nothing. Every result arrives as a ChartboostEvent on the main thread.
class Chartboost : public EventDispatcher {
  public:
    // Whether the client exists on this device: the network is installed and the device is an Android
    // one, respectively any other (the desktop runs the iOS build's paths).
    static bool isAvailableOnAndroid();
    static bool isAvailableOnIOS();
    // The shared client; throws std::runtime_error when it is not available on this device.
    static Chartboost& getInstance();

    // Throws when the id or the signature is not of Chartboost's form (24 and 40 lowercase hex).
    void startWith(const std::string& appId, const std::string& signature);
    bool started() const { return started_; }
    // The client's own platform test.
    bool isAndroid() const;

    void setShouldRequestInterstitialsInFirstSession(bool on) { firstSessionInterstitials_ = on; }
    void setShouldPrefetchVideoContent(bool on) { prefetchVideo_ = on; }
    void setAutoCacheAds(bool on) { autoCache_ = on; }

    bool hasInterstitial(const std::string& location) const;
    void cacheInterstitial(const std::string& location);
    bool hasRewardedVideo(const std::string& location) const;
    void cacheRewardedVideo(const std::string& location);
    // Asks "should display", then shows the video over the window; nothing without a cached video.
    void showRewardedVideo(const std::string& location);

    // --- what the driver's video commands do ---
    // The network has a video for every location now (a pending load finishes at once).
    void makeVideoReady();
    // The network has no video and fills no request until makeVideoReady().
    void withholdVideos();
    // The video on screen plays to its end (completed; the close control shows).
    bool endVideo();
    // The player closes the video on screen: closed after its end, dismissed before it.
    bool closeVideo();
    bool videoShowing() const;

    nlohmann::json dumpState() const;
    int interstitialRequests() const { return interstitialRequests_; }
    int videoRequests() const { return videoRequests_; }

  private:
    struct Slot {
        bool ready = false;
        TimerHandle loading;
    };
    Chartboost() = default;
    void requireStarted(const char* call) const;
    void load(std::map<std::string, Slot>& slots, const std::string& location, bool video);
    void send(ChartboostEvent& e) { dispatchEvent(e); }
    void onVideoFinished(const std::string& location);
    void onVideoClosed(const std::string& location, bool completed);

    bool started_ = false;
    bool firstSessionInterstitials_ = false;
    bool prefetchVideo_ = false;
    bool autoCache_ = false;
    bool withheld_ = false;
    std::string appId_;
    std::map<std::string, Slot> interstitials_;
    std::map<std::string, Slot> videos_;
    int interstitialRequests_ = 0;
    int videoRequests_ = 0;
    std::shared_ptr<RewardedVideoPlayer> player_;
};

}  // namespace runtime
