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
// hits are only counted. A collector's answer is a status and a few bytes: the client reads at most
// MAX_ANSWER_BYTES of body and MAX_HEADER_BYTES of header lines, then hangs up, so a hostile or broken
// collector costs neither the player's data plan nor the frame (the hits count as sent when the status
// was 2xx).
class HitSender {
  public:
    static constexpr std::size_t MAX_QUEUE = 200;
    static constexpr std::size_t MAX_BATCH = 20;
    static constexpr double BATCH_DELAY_MS = 250;
    // A request that has not finished in this time is given up.
    static constexpr long REQUEST_TIMEOUT_MS = 10000;
    static constexpr long CONNECT_TIMEOUT_MS = 5000;
    // The most of an answer's body that is read; past it the request ends.
    static constexpr std::size_t MAX_ANSWER_BYTES = 64 * 1024;
    // The most of an answer's status and header lines that is read (curl refuses a single line past
    // 100 kB on its own; this bounds them all together).
    static constexpr std::size_t MAX_HEADER_BYTES = 16 * 1024;
    // The socket reads curl makes at a time: with the bounds above, a poll reads only a few of them.
    static constexpr long RECEIVE_BUFFER_BYTES = 16 * 1024;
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
    // Why `url` cannot be a collector (not http or https, no host, not a well-formed address), or empty
    // when it can. The reason quotes no part of the address: it may hold a secret.
    static std::string collectorFault(const std::string& url);
    // Whether hits are queued or a request is in flight.
    bool busy() const;

    struct Stats {
        std::size_t queued = 0;         // waiting for a request
        std::size_t inFlight = 0;       // in the request under way
        std::size_t accepted = 0;       // every hit given to enqueue()
        std::size_t sent = 0;           // hits of requests the collector answered with 2xx
        std::size_t dropped = 0;        // hits lost: queue full, request failed, flush limit, no collector
        std::size_t requests = 0;       // requests finished, good or bad
        std::size_t largestAnswer = 0;  // the most bytes (status, headers and body) one answer delivered
    };
    Stats stats() const { return stats_; }
    // The last hits accepted (at most 200), newest last, for the driver's dump.
    const std::deque<std::string>& recent() const { return recent_; }
    // Every field of the recent hits, decoded, newest last: {"category", "action", "label"?}.
    nlohmann::json dumpState() const;
    // The event fields of one hit body: category, action and (when the hit has one) label.
    static nlohmann::json eventOf(const std::string& payload);

    // The HTTP library is loaded on first use, not with the program: when a collector is set (its reader
    // checks the address) and its client is made when the first hit goes out, after the first frame. Its
    // shared library and the two dozen it needs cost a start a quarter of its loading; with no collector
    // (the default) it is never loaded. Tests name a library that is not there to see the sender do
    // without.
    static void setClientLibrary(std::string fileName);
    // Whether the HTTP client was made (false before the first hit went, and when it cannot be).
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
