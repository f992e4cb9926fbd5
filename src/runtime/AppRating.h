#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "runtime/Event.h"

namespace runtime {

// Sent on AppRating's dispatcher when the player chose "Rate now" in the rating dialog.
namespace AppRatingEvent {
inline constexpr const char* RATE = "appRatingRate";
}

// The app-rating service: a dialog that asks the player to rate the game, "Rate now" or "Later". Rate
// now opens the store page of the application id and tells the game; Later closes the dialog. The store
// page is the public web page of the app on the platform's store (http or https only).
class AppRating {
  public:
    enum class Platform { Android, IOS };
    // The native dialog id of the rating dialog.
    static constexpr int DIALOG_ID = 9001;

    // Whether the device has a rating service (a setting: on by default).
    static bool isSupported();
    static void setSupported(bool on);

    // The application id the dialog rates, with the platform whose store it is on.
    static void setApplicationId(const std::string& id, Platform platform);
    // The game's store id on a platform (the build settings DELVORA_STORE_ID_ANDROID and _IOS).
    static std::string defaultApplicationId(Platform platform);
    // The store page of the id that is set; empty when none is.
    static std::string storeLink();

    // Shows the rating dialog. Throws std::runtime_error when the service is not supported or no
    // application id is set.
    static void showRatingDialog();

    [[nodiscard]] static Subscription addEventListener(const std::string& type, Listener fn,
                                                       int priority = 0);
    static std::size_t listenerCount(const std::string& type);

    // The requests made, in order: "show" for each dialog, "rate" or "later" for each answer.
    static nlohmann::json dumpState();
};

}  // namespace runtime
