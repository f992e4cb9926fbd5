#pragma once

#include <memory>
#include <optional>
#include <string>

namespace runtime {

class DisplayObject;

// The analytics client the game's tracker uses: made for a display object, a web-property id
// ("UA-12345678-1"), a mode and a visual-debug flag; it turns each event into a hit of the Measurement
// Protocol (version, property id, a client id made from the device id, hit type event, category, action,
// label) and hands it to the HitSender, which sends it off the frame.
class AnalyticsTracker {
  public:
    // Standalone: the client sends its hits itself. Bridge: a host page would send them; this runtime
    // has none, so a bridged client drops its hits with one console line.
    enum class Mode { Standalone, Bridge };

    // Throws std::invalid_argument for an account that is not a web-property id.
    AnalyticsTracker(std::weak_ptr<DisplayObject> display, std::string account, Mode mode, bool visualDebug);

    // Sends one event hit; with visual debug on, the hit is also written to the console.
    void trackEvent(const std::string& category, const std::string& action,
                    const std::optional<std::string>& label = std::nullopt);

    const std::string& account() const { return account_; }
    bool visualDebug() const { return visualDebug_; }
    Mode mode() const { return mode_; }

    // The hit's body: "v=1&tid=...&cid=...&t=event&ec=...&ea=..." and "&el=..." when there is a label.
    static std::string hitPayload(const std::string& account, const std::string& clientId,
                                  const std::string& category, const std::string& action,
                                  const std::optional<std::string>& label);
    // The client id of a device: the device id hashed into the form of a version 4 UUID.
    static std::string clientIdFor(const std::string& deviceId);
    // Whether the text is a web-property id: "UA-", 4 to 10 digits, "-", 1 to 4 digits.
    static bool isPropertyId(const std::string& account);
    // Percent-escapes a form value (everything but A-Z a-z 0-9 - _ . ~).
    static std::string formEscape(const std::string& text);

  private:
    std::weak_ptr<DisplayObject> display_;
    std::string account_;
    Mode mode_;
    bool visualDebug_;
    std::string clientId_;
};

}  // namespace runtime
