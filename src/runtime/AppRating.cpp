/*
 * Runs the rating prompt on one process-wide state: the support flag, the application id with its
 * platform, the event dispatcher and a log of requests. setApplicationId() must come before
 * showRatingDialog(). The player's answer arrives later in the dialog's callback, which logs it
 * and, for the first button, opens the store page and dispatches the rate event.
 */
#include "runtime/AppRating.h"

#include <delvora/Settings.h>

#include <stdexcept>

#include "runtime/Browser.h"
#include "runtime/NativeDialog.h"

namespace runtime {

namespace {

struct State {
    bool supported = true;
    std::string id;
    AppRating::Platform platform = AppRating::Platform::IOS;
    EventDispatcher dispatcher;
    nlohmann::json requests = nlohmann::json::array();
};
// Built on first use and shared by all the static methods, so listeners and the request log last
// for the run.
State& state() {
    static State s;
    return s;
}

// The form of a store id: a package name on Android, digits on iOS. Anything else could make the store
// link point somewhere else.
bool validId(const std::string& id, AppRating::Platform platform) {
    if (id.empty() || id.size() > 150) return false;
    for (char c : id) {
        // "com.example.app_2" passes for Android but not for iOS, which takes digits only. A
        // hyphen or slash fails on both.
        bool ok = platform == AppRating::Platform::IOS ? (c >= '0' && c <= '9')
                                                       : ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                                          (c >= '0' && c <= '9') || c == '.' || c == '_');
        if (!ok) return false;
    }
    return true;
}
}  // namespace

bool AppRating::isSupported() {
    return state().supported;
}

void AppRating::setSupported(bool on) {
    state().supported = on;
}

void AppRating::setApplicationId(const std::string& id, Platform platform) {
    // Checked before anything is stored, so a refused id leaves the earlier id and platform in
    // place. The two are set together because the id's form depends on the platform.
    if (!validId(id, platform))
        throw std::invalid_argument("AppRating: '" + id + "' is not an application id of the platform");
    state().id = id;
    state().platform = platform;
}

std::string AppRating::defaultApplicationId(Platform platform) {
    return platform == Platform::Android ? delvora::settings::STORE_ID_ANDROID
                                         : delvora::settings::STORE_ID_IOS;
}

std::string AppRating::storeLink() {
    auto& s = state();
    if (s.id.empty()) return {};
    return s.platform == Platform::Android ? "https://play.google.com/store/apps/details?id=" + s.id
                                           : "https://apps.apple.com/app/id" + s.id + "?action=write-review";
}

void AppRating::showRatingDialog() {
    auto& s = state();
    if (!s.supported)
        throw std::runtime_error("AppRating: the rating service is not supported on this device");
    if (s.id.empty()) throw std::runtime_error("AppRating: showRatingDialog before setApplicationId");
    // Logged after both checks, so a call that throws leaves no "show" entry.
    s.requests.push_back("show");
    NativeDialog::showChoice(AppRating::DIALOG_ID, "Enjoying Delvora?",
                             "If you like mining with us, would you rate the game? It only takes a moment.",
                             {"Rate now", "Later"}, [](int button) {
                                 auto& st = state();
                                 // The index follows the button list above: 0 is "Rate now", and
                                 // any other value counts as "later".
                                 if (button != 0) {
                                     st.requests.push_back("later");
                                     return;
                                 }
                                 st.requests.push_back("rate");
                                 // The link is built when the player answers, not when the dialog
                                 // opens, so it uses the id set at that moment. The page is
                                 // requested before listeners hear of the choice.
                                 Browser::openLink(storeLink());
                                 Event e(AppRatingEvent::RATE);
                                 st.dispatcher.dispatchEvent(e);
                             });
}

Subscription AppRating::addEventListener(const std::string& type, Listener fn, int priority) {
    return state().dispatcher.addEventListener(type, std::move(fn), priority);
}

std::size_t AppRating::listenerCount(const std::string& type) {
    return state().dispatcher.listenerCount(type);
}

nlohmann::json AppRating::dumpState() {
    auto& s = state();
    // An id that was never set is dumped as null rather than as an empty string.
    return {{"supported", s.supported},
            {"applicationId", s.id.empty() ? nlohmann::json(nullptr) : nlohmann::json(s.id)},
            {"requests", s.requests}};
}

}  // namespace runtime
