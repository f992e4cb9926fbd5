/*
 * Turns game events into Measurement Protocol hits and queues them on the HitSender. The
 * constructor checks the property id and derives the client id once; trackEvent() then combines
 * both with the event's fields through hitPayload(). In Bridge mode the event is still checked,
 * but nothing is queued.
 */
#include "runtime/AnalyticsTracker.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "runtime/Console.h"
#include "runtime/HitSender.h"
#include "runtime/PercentEncode.h"
#include "runtime/Platform.h"

namespace runtime {

namespace {
// FNV-1a: each byte is mixed in before the multiplication, which wraps at 64 bits. The starting
// value is a parameter so that one text can give two different hashes. Reading bytes as unsigned
// keeps those above 127 from being sign-extended.
std::uint64_t fnv1a(const std::string& s, std::uint64_t h) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

bool digits(const std::string& s, std::size_t from, std::size_t to, std::size_t minCount,
            std::size_t maxCount) {
    std::size_t n = to - from;
    if (n < minCount || n > maxCount) return false;
    for (std::size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}
}  // namespace

bool AnalyticsTracker::isPropertyId(const std::string& account) {
    if (account.rfind("UA-", 0) != 0) return false;
    // For "UA-12345678-1" the search from 3 finds the dash at 11, leaving eight digits before it
    // and one after. A further dash fails the digit check of the last part.
    std::size_t dash = account.find('-', 3);
    if (dash == std::string::npos) return false;
    return digits(account, 3, dash, 4, 10) && digits(account, dash + 1, account.size(), 1, 4);
}

std::string AnalyticsTracker::clientIdFor(const std::string& deviceId) {
    std::uint64_t a = fnv1a(deviceId, 14695981039346656037ULL);
    // A UUID needs 128 bits, so the id is hashed twice, the second time from a start that depends
    // on the first hash. The same device id gives the same client id on every run; changing any
    // constant here would make known devices look new.
    std::uint64_t b = fnv1a(deviceId, 0x84222325cbf29ce4ULL ^ a);
    // Version 4 and the RFC 4122 variant, so collectors take it as a client id.
    a = (a & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
    b = (b & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
    // The text is 36 characters plus the terminating zero.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", unsigned(a >> 32),
                  unsigned((a >> 16) & 0xFFFF), unsigned(a & 0xFFFF), unsigned(b >> 48),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return buf;
}

std::string AnalyticsTracker::formEscape(const std::string& text) {
    return percentEncode(text, "-_.~");
}

std::string AnalyticsTracker::hitPayload(const std::string& account, const std::string& clientId,
                                         const std::string& category, const std::string& action,
                                         const std::optional<std::string>& label) {
    // Each variable part is escaped, so an ampersand or equals sign in an action cannot start
    // another field.
    std::string p = "v=1&tid=" + formEscape(account) + "&cid=" + formEscape(clientId) +
                    "&t=event&ec=" + formEscape(category) + "&ea=" + formEscape(action);
    // A label that is present but empty still adds "&el="; only a missing one leaves the field
    // out.
    if (label) p += "&el=" + formEscape(*label);
    return p;
}

AnalyticsTracker::AnalyticsTracker(std::weak_ptr<DisplayObject> display, std::string account, Mode mode,
                                   bool visualDebug)
    : display_(std::move(display)), account_(std::move(account)), mode_(mode), visualDebug_(visualDebug) {
    if (!isPropertyId(account_))
        throw std::invalid_argument("AnalyticsTracker: '" + account_.substr(0, 40) +
                                    "' is not a web-property id (UA-XXXXXXXX-X)");
    clientId_ = clientIdFor(platform::deviceId());
    if (visualDebug_)
        console::write("Analytics: tracker for " + account_ + " started, visual debug on", log::Level::Debug,
                       log::Category::Services);
}

void AnalyticsTracker::trackEvent(const std::string& category, const std::string& action,
                                  const std::optional<std::string>& label) {
    if (category.empty() || action.empty())
        throw std::invalid_argument("AnalyticsTracker: an event needs a category and an action");
    if (visualDebug_)
        console::write(
            "Analytics: event " + category + " / " + action + (label ? " / " + *label : std::string()),
            log::Level::Debug, log::Category::Services);
    if (mode_ == Mode::Bridge) {
        console::write("Analytics: no host page to send through; the hit is dropped");
        return;
    }
    HitSender::instance().enqueue(hitPayload(account_, clientId_, category, action, label));
}

}  // namespace runtime
