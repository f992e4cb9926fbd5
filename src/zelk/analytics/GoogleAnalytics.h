#pragma once

#include <memory>
#include <optional>
#include <string>

namespace runtime {
class AnalyticsTracker;
class DisplayObject;
}  // namespace runtime

namespace zelk {

// The game's tracker: one process-wide instance (the one constructed last) that owns the analytics
// client. It comes with the analytics package: its definition can be looked up by TRACKER_CLASS only once
// that package is loaded.
class GoogleAnalytics {
  public:
    // What the facade looks up by name: the class's static event call.
    struct Definition {
        void (*trackEvent)(const std::string& category, const std::string& action,
                           const std::optional<std::string>& label);
    };

    static inline std::shared_ptr<GoogleAnalytics> instance;

    // Makes the instance: writes the console warning when one exists already, becomes `instance`, then
    // sets debugMode and account (which creates the client).
    static std::shared_ptr<GoogleAnalytics> create(std::weak_ptr<runtime::DisplayObject> display,
                                                   const std::string& account, bool debugMode = false);
    ~GoogleAnalytics();

    // The client's event call on instance's tracker; throws std::runtime_error without an instance.
    static void trackEvent(const std::string& category, const std::string& action,
                           const std::optional<std::string>& label = std::nullopt);

    const std::string& account() const { return account_; }
    // Stores the account and creates a new client with it.
    void setAccount(const std::string& account);
    bool debugMode() const { return debugMode_; }
    // Stores the flag and, when an account is set, creates a new client.
    void setDebugMode(bool on);

    std::weak_ptr<runtime::DisplayObject> display;
    std::unique_ptr<runtime::AnalyticsTracker> tracker;

    // Makes the class known by its full name to the class space (for the packages that declare it).
    static void registerDefinition();

  private:
    GoogleAnalytics() = default;
    void createClient();
    std::string account_;
    bool debugMode_ = false;
};

}  // namespace zelk
