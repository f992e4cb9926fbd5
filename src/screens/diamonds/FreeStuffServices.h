#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/Event.h"

namespace screens::diamonds {

// The platform and framework services the two panels call (rewarded video, links, sharing, the native
// dialog, app rating, analytics), each in one place. The program's own implementation is installed at
// start; tests install one that records the calls and plays the services' events.
class PanelServices {
  public:
    // Events the services send on `events`.
    static constexpr const char* DIALOG_CLOSED = "dialogClosed";
    static constexpr const char* RATE_CHOSEN = "rateChosen";

    virtual ~PanelServices() = default;

    virtual bool hasVideoRewarded() = 0;
    virtual void showVideoRewarded() = 0;
    // Opens the link in the system browser, in a new window.
    virtual void openLink(const std::string& url) = 0;
    virtual void shareTwitter(const std::string& message, const std::string& hashtags) = 0;
    // The native alert dialog: id, title, message and one button.
    virtual void showDialog(int id, const std::string& title, const std::string& message,
                            const std::string& button) = 0;
    virtual bool ratingSupported() = 0;
    // Gives the rating service the application id of this platform (Android package or iOS numeric id).
    virtual void setRatingApplication(const std::string& applicationId, bool android) = 0;
    // Asks the rating service for its dialog; throws when it cannot show one.
    virtual void showRatingDialog() = 0;
    virtual void trackEvent(const std::string& category, const std::string& action,
                            const std::string& label) = 0;

    runtime::EventDispatcher events;

    // The services in use; a set that offers nothing until one is installed.
    static PanelServices& current();
    static void install(std::shared_ptr<PanelServices> services);
};

namespace services {
inline PanelServices& get() {
    return PanelServices::current();
}
// Runs `fn` whenever any native dialog is closed, while the subscription lives.
[[nodiscard]] runtime::Subscription onDialogClosed(std::function<void()> fn);
// Runs `fn` when the player chose to rate, while the subscription lives.
[[nodiscard]] runtime::Subscription onRateChosen(std::function<void()> fn);
}  // namespace services

}  // namespace screens::diamonds
