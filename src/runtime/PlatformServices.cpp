/*
 * Joins the ad, analytics, rating and dialog services to the rest of the program. Settings flow in
 * through configure, the loop task added by attach polls the hit sender while the game runs, and
 * shutdown gives unsent hits a last bounded flush. registerDriver lets a script act on videos,
 * dialogs and the clipboard, and gathers the state of the services into one dump section. Script
 * commands report a failure by throwing ScriptError, while configure throws std::invalid_argument.
 */
#include "runtime/PlatformServices.h"

#include <stdexcept>

#include "runtime/AdMob.h"
#include "runtime/AdNetworks.h"
#include "runtime/AppRating.h"
#include "runtime/Browser.h"
#include "runtime/Chartboost.h"
#include "runtime/CommandLine.h"
#include "runtime/Console.h"
#include "runtime/Driver.h"
#include "runtime/HitSender.h"
#include "runtime/NativeDialog.h"
#include "runtime/Runtime.h"
#include "runtime/backend/Backend.h"

namespace runtime::services {

namespace {

// Asks for availability before getInstance, so a script on a device without the client gets an
// error instead of an instance. Either platform's flag is enough.
Chartboost& chartboostForScript() {
    if (!Chartboost::isAvailableOnAndroid() && !Chartboost::isAvailableOnIOS())
        throw ScriptError("the Chartboost client is not on this device (chartboost=absent)");
    return Chartboost::getInstance();
}
}  // namespace

void configure(const CommandLine& cl) {
    ads::Settings s = ads::buildSettings();
    std::string why;
    // The flag is laid over the build's own settings. A refused value throws before
    // ads::configure, so neither the ads nor the services below are changed.
    if (!cl.ads.empty() && !ads::parseSettings(cl.ads, s, why)) throw std::invalid_argument("--ads: " + why);
    ads::configure(s);
    if (cl.analyticsUrl) HitSender::instance().setCollector(*cl.analyticsUrl);
    if (cl.ratingSupported) AppRating::setSupported(*cl.ratingSupported);
    // Asked after setCollector, so that an address from the command line counts.
    if (!HitSender::instance().enabled())
        console::write("Analytics: no collector address is set; analytics hits are counted but not sent",
                       log::Level::Info, log::Category::Services);
}

void attach() {
    Runtime::instance().addLoopTask([] { return HitSender::instance().poll(); });
}

void shutdown() {
    HitSender::instance().flush(HitSender::FLUSH_LIMIT_MS);
}

void registerDriver(ScriptDriver& driver) {
    driver.addCommand("video", "video ready|none|end|close", [](const ScriptDriver::Args& args) {
        ScriptDriver::expectArgs(args, 1, 1);
        const std::string& what = args[0];
        if (what == "ready") {
            chartboostForScript().makeVideoReady();
        } else if (what == "none") {
            chartboostForScript().withholdVideos();
        } else if (what == "end") {
            // A false result becomes an error, so a script that expects a video stops here instead
            // of running on.
            if (!chartboostForScript().endVideo()) throw ScriptError("no video is playing");
        } else if (what == "close") {
            if (!chartboostForScript().closeVideo()) throw ScriptError("no video is showing");
        } else {
            // Errors about the words of a command pass true, here and below; errors about what is
            // showing leave it out.
            throw ScriptError("'" + what + "' is not ready, none, end or close", true);
        }
    });
    driver.addCommand("dialog", "dialog close", [](const ScriptDriver::Args& args) {
        ScriptDriver::expectArgs(args, 1, 1);
        if (args[0] != "close") throw ScriptError("'" + args[0] + "' is not close", true);
        if (!NativeDialog::pressTop(0)) throw ScriptError("no dialog is showing");
    });
    driver.addCommand("rate", "rate yes|later", [](const ScriptDriver::Args& args) {
        ScriptDriver::expectArgs(args, 1, 1);
        if (args[0] != "yes" && args[0] != "later")
            throw ScriptError("'" + args[0] + "' is not yes or later", true);
        auto shown = NativeDialog::showing();
        // back() is taken as the top dialog, and the empty test must come before it. A rating
        // dialog beneath another is refused too, since pressTop would press the other one's
        // button.
        if (shown.empty() || shown.back().id != AppRating::DIALOG_ID)
            throw ScriptError("no rating dialog is showing");
        NativeDialog::pressTop(args[0] == "yes" ? 0 : 1);
    });
    driver.addCommand("clipboard", "clipboard TEXT", [](const ScriptDriver::Args& args) {
        ScriptDriver::expectArgs(args, 1, 1);
        Runtime::instance().backend().setClipboardText(args[0]);
    });
    driver.addDumpSection("platform", [] {
        nlohmann::json j;
        j["clipboard"] = Runtime::instance().backend().clipboardText();
        j["links"] = Browser::dumpState();
        j["dialogs"] = NativeDialog::dumpState();
        j["rating"] = AppRating::dumpState();
        const auto& s = ads::settings();
        nlohmann::json video = {{"network", ads::availabilityName(s.chartboost)}};
        // The client is only touched when it is not Absent. Both branches set "ready" and
        // "showing", so a reader of the dump finds them either way; "chartboost" is there only
        // with a client.
        if (s.chartboost != ads::Availability::Absent) {
            auto& cb = Chartboost::getInstance();
            video["ready"] = cb.hasRewardedVideo("Default");
            video["showing"] = cb.videoShowing();
            video["chartboost"] = cb.dumpState();
        } else {
            video["ready"] = false;
            video["showing"] = false;
        }
        j["video"] = video;
        // The key stays when AdMob is absent, with null as its value.
        j["admob"] =
            s.admob == ads::Availability::Absent ? nlohmann::json(nullptr) : AdMob::getInstance().dumpState();
        j["analytics"] = HitSender::instance().dumpState();
        return j;
    });
}

}  // namespace runtime::services
