#include "screens/diamonds/FreeStuffServices.h"

#include <stdexcept>
#include <utility>

#include "runtime/Console.h"

namespace screens::diamonds {

namespace {
// What a machine without the platform services offers: no video, no rating, links and dialogs written
// to the console, no analytics.
class NoServices : public PanelServices {
  public:
    bool hasVideoRewarded() override { return false; }
    void showVideoRewarded() override {}
    void openLink(const std::string& url) override { runtime::console::write("openLink " + url); }
    void shareTwitter(const std::string& message, const std::string& hashtags) override {
        runtime::console::write("Share.twitter " + message + " #" + hashtags);
    }
    void showDialog(int id, const std::string& title, const std::string& message,
                    const std::string& button) override {
        runtime::console::write("dialog " + std::to_string(id) + ": " + title + " / " + message + " [" +
                                button + "]");
    }
    bool ratingSupported() override { return false; }
    void setRatingApplication(const std::string&, bool) override {}
    void showRatingDialog() override { throw std::runtime_error("no app-rating service on this device"); }
    void trackEvent(const std::string&, const std::string&, const std::string&) override {}
};

std::shared_ptr<PanelServices>& installed() {
    static std::shared_ptr<PanelServices> services = std::make_shared<NoServices>();
    return services;
}
}  // namespace

PanelServices& PanelServices::current() {
    return *installed();
}

void PanelServices::install(std::shared_ptr<PanelServices> services) {
    installed() = services ? std::move(services) : std::make_shared<NoServices>();
}

namespace services {
runtime::Subscription onDialogClosed(std::function<void()> fn) {
    return get().events.addEventListener(PanelServices::DIALOG_CLOSED, [fn](runtime::Event&) { fn(); });
}
runtime::Subscription onRateChosen(std::function<void()> fn) {
    return get().events.addEventListener(PanelServices::RATE_CHOSEN, [fn](runtime::Event&) { fn(); });
}
}  // namespace services

}  // namespace screens::diamonds
