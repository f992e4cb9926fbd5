#include "screens/diamonds/FreeStuffServices.h"

#include <stdexcept>

#include "runtime/Console.h"

// Wired to the ads, sharing, dialog, rating and analytics services once they are in the build.
namespace screens::diamonds::services {

namespace {
runtime::EventDispatcher& events() {
    static runtime::EventDispatcher dispatcher;
    return dispatcher;
}
}  // namespace

bool hasVideoRewarded() {
    return false;
}
void showVideoRewarded() {}
void openLink(const std::string& url) {
    runtime::console::write("openLink " + url);
}
void shareTwitter(const std::string& message, const std::string& hashtags) {
    runtime::console::write("shareTwitter " + message + " #" + hashtags);
}
void showDialog(int, const std::string& title, const std::string& message, const std::string&) {
    runtime::console::write("dialog " + title + " / " + message);
}
runtime::Subscription onDialogClosed(std::function<void()> fn) {
    return events().addEventListener("dialogClosed", [fn](runtime::Event&) { fn(); });
}
bool ratingSupported() {
    return false;
}
void setRatingApplication(bool) {}
void showRatingDialog() {
    throw std::runtime_error("no app-rating service");
}
runtime::Subscription onRateChosen(std::function<void()> fn) {
    return events().addEventListener("rateChosen", [fn](runtime::Event&) { fn(); });
}
void trackEvent(const std::string&, const std::string&, const std::string&) {}

}  // namespace screens::diamonds::services
