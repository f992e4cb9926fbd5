#pragma once
#include <functional>
#include <string>

#include "runtime/Event.h"

namespace screens::diamonds {

// The platform and framework services the free-stuff panel calls, each in one place.
namespace services {

bool hasVideoRewarded();
void showVideoRewarded();
// Opens the link in the system browser, in a new window.
void openLink(const std::string& url);
void shareTwitter(const std::string& message, const std::string& hashtags);
// The native alert dialog: id, title, message and one button.
void showDialog(int id, const std::string& title, const std::string& message, const std::string& button);
// Runs `fn` whenever any native dialog is closed, while the subscription lives.
[[nodiscard]] runtime::Subscription onDialogClosed(std::function<void()> fn);

bool ratingSupported();
// Gives the rating service this platform's application id (Android package or iOS numeric id).
void setRatingApplication(bool android);
// Asks the rating service for its dialog; throws when the service cannot show it.
void showRatingDialog();
// Runs `fn` when the player chose to rate, while the subscription lives.
[[nodiscard]] runtime::Subscription onRateChosen(std::function<void()> fn);

void trackEvent(const std::string& category, const std::string& action, const std::string& label);

}  // namespace services
}  // namespace screens::diamonds
