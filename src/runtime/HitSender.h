#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace runtime {

// Sends analytics hits to the collector over HTTP(S) with libcurl's multi interface, driven from the
// main loop: poll() only does the work that is ready and returns at once, so no frame ever waits on the
// network. Hits wait up to BATCH_DELAY_MS for company and then go as one batch (one hit a line, at most
// MAX_BATCH a request), one request at a time: a hit a frame costs a few requests a second, not sixty. The
// queue holds at most MAX_QUEUE hits and drops the oldest first; a failed or refused request drops its hits
// with one console line. With no collector address nothing is sent (one console line at start says so) and
// hits are only counted.
class HitSender {
  public:
    static constexpr std::size_t MAX_QUEUE = 200;
    static constexpr std::size_t MAX_BATCH = 20;
    static constexpr double BATCH_DELAY_MS = 250;
    // A request that has not finished in this time is given up.
    static constexpr long REQUEST_TIMEOUT_MS = 10000;
    static constexpr long CONNECT_TIMEOUT_MS = 5000;
    // How long the program waits at quit for the hits still pending.
    static constexpr double FLUSH_LIMIT_MS = 2000;

    // The sender of the program (its collector is the build setting until setCollector()).
    static HitSender& instance();

    HitSender();
    ~HitSender();
    HitSender(const HitSender&) = delete;
    HitSender& operator=(const HitSender&) = delete;

    // The collector's address: an http or https URL, or empty for none. A bad address is refused with a
    // console line (no collector then). The address is never written out whole: it may hold a secret.
    void setCollector(const std::string& url);
    const std::string& collector() const { return url_; }
    bool enabled() const { return !url_.empty(); }

    // Queues one hit body (hitPayload form); sent by a later poll().
    void enqueue(std::string payload);
    // Starts, advances or finishes the request in flight; never blocks. Returns how soon (ms) it wants
    // to be polled again, or a negative value when it has nothing to do.
    double poll();
    // Sends what is pending, waiting at most `limitMs` (real time); what is left after that is dropped.
    void flush(double limitMs = FLUSH_LIMIT_MS);
    // Whether hits are queued or a request is in flight.
    bool busy() const;

    struct Stats {
        std::size_t queued = 0;    // waiting for a request
        std::size_t inFlight = 0;  // in the request under way
        std::size_t accepted = 0;  // every hit given to enqueue()
        std::size_t sent = 0;      // hits of requests the collector answered with 2xx
        std::size_t dropped = 0;   // hits lost: queue full, request failed, flush limit, no collector
        std::size_t requests = 0;  // requests finished, good or bad
    };
    Stats stats() const { return stats_; }
    // The last hits accepted (at most 200), newest last, for the driver's dump.
    const std::deque<std::string>& recent() const { return recent_; }
    // Every field of the recent hits, decoded, newest last: {"category", "action", "label"?}.
    nlohmann::json dumpState() const;
    // The event fields of one hit body: category, action and (when the hit has one) label.
    static nlohmann::json eventOf(const std::string& payload);

    // The HTTP library is loaded when the first hit goes out, after the first frame, not at start: its
    // shared library and the two dozen it needs cost a start a quarter of its loading. Tests name a
    // library that is not there to see the sender do without.
    static void setClientLibrary(std::string fileName);
    // Whether the library was loaded (false before the first hit went, and when it cannot be).
    bool clientLoaded() const { return multi_ != nullptr; }

  private:
    struct Transfer;
    bool ensureClient();
    double pollNow(bool force);
    void start();
    void finish(bool ok, long status, const std::string& reason);
    std::string where() const;

    std::string url_;
    std::deque<std::string> queue_;
    std::deque<std::string> recent_;
    std::unique_ptr<Transfer> transfer_;
    void* multi_ = nullptr;
    Stats stats_;
    bool overflowReported_ = false;
    bool clientFailed_ = false;
    std::chrono::steady_clock::time_point oldestAt_;
};

}  // namespace runtime
