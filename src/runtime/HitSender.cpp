/*
 * Sends analytics hits to a collector over HTTP in batches, without blocking the caller's loop.
 * enqueue() puts payloads in a bounded queue, poll() moves a batch from there into a single
 * Transfer and drives it with libcurl's multi interface, and finish() settles its outcome in
 * stats_. libcurl is loaded at run time through a table of function pointers, so loadCurl() must
 * have succeeded before a call goes through that table. Hits of a failed request are counted as
 * dropped and not queued again. flush() is the blocking way out, with a time limit.
 */
#include "runtime/HitSender.h"

#include <SDL.h>
#include <curl/curl.h>
#include <delvora/Settings.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <type_traits>

#include "runtime/Console.h"
#include "runtime/Runtime.h"

namespace runtime {

namespace {
// Payloads enqueue() keeps for dumpState(), whether sent or not; the 201st pushes out the first.
constexpr std::size_t RECENT_KEPT = 200;

// libcurl's calls the sender makes, looked up in the shared library when the first hit goes out.
struct CurlApi {
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    // Variadic: the compiler converts nothing to the type curl reads, so numeric options must be
    // passed as long (1L, not 1).
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM*);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_timeout)(CURLM*, long*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
    CURLU* (*url)();
    CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int);
    CURLUcode (*url_get)(const CURLU*, CURLUPart, char**, unsigned int);
    void (*url_cleanup)(CURLU*);
    const char* (*url_strerror)(CURLUcode);
    void (*free)(void*);
};
// All pointers are null until loadCurl() fills them.
CurlApi curl{};

// A static inside the function exists from its first use on, so the name can be set or read
// whatever the order of static initialisation.
std::string& clientLibrary() {
    static std::string name = DELVORA_CURL_LIBRARY;
    return name;
}

// Loads the library once; false with the reason when it or one of its calls is missing.
bool loadCurl(std::string& error) {
    static bool tried = false, loaded = false;
    static std::string reason;
    // The first outcome is final: later calls repeat the same answer and reason without touching
    // the library again.
    if (tried) {
        error = reason;
        return loaded;
    }
    tried = true;
    void* lib = SDL_LoadObject(clientLibrary().c_str());
    if (!lib) {
        reason = error = SDL_GetError();
        return false;
    }
    bool all = true;
    // Casts the found symbol to the type of the field it fills; one miss clears `all`, and the
    // whole load then fails.
    auto find = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(lib, name));
        if (!fn) all = false;
    };
    find(curl.global_init, "curl_global_init");
    find(curl.easy_init, "curl_easy_init");
    find(curl.easy_cleanup, "curl_easy_cleanup");
    find(curl.easy_setopt, "curl_easy_setopt");
    find(curl.easy_getinfo, "curl_easy_getinfo");
    find(curl.easy_strerror, "curl_easy_strerror");
    find(curl.slist_append, "curl_slist_append");
    find(curl.slist_free_all, "curl_slist_free_all");
    find(curl.multi_init, "curl_multi_init");
    find(curl.multi_cleanup, "curl_multi_cleanup");
    find(curl.multi_add_handle, "curl_multi_add_handle");
    find(curl.multi_remove_handle, "curl_multi_remove_handle");
    find(curl.multi_perform, "curl_multi_perform");
    find(curl.multi_info_read, "curl_multi_info_read");
    find(curl.multi_timeout, "curl_multi_timeout");
    find(curl.multi_poll, "curl_multi_poll");
    find(curl.url, "curl_url");
    find(curl.url_set, "curl_url_set");
    find(curl.url_get, "curl_url_get");
    find(curl.url_cleanup, "curl_url_cleanup");
    find(curl.url_strerror, "curl_url_strerror");
    find(curl.free, "curl_free");
    if (!all) {
        reason = error = clientLibrary() + " lacks a call the sender needs";
        SDL_UnloadObject(lib);
        return false;
    }
    // Kept loaded to the end: the library's own threads and handlers may outlive any one transfer.
    loaded = true;
    return true;
}

// ASCII letters only, so the result does not depend on the locale and other bytes pass unchanged.
std::string lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// "scheme://host[:port]" of an address, without its user part, path or query: what the console may show.
std::string originOf(const std::string& url) {
    std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    std::size_t start = scheme + 3;
    std::size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The last '@' ends the user part, so one inside a password does not leave the rest of it in
    // the result: "me:a@b@box:81" becomes "box:81".
    std::size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    return lower(url.substr(0, scheme)) + "://" + authority;
}

}  // namespace

// One request and everything curl keeps pointers to while it runs: the body, the header list and
// the error buffer. It must therefore stay at one address until its easy handle is removed from
// the multi handle.
struct HitSender::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::size_t hits = 0;
    char error[CURL_ERROR_SIZE] = {};
    std::size_t bodyBytes = 0;
    std::size_t headerBytes = 0;
    bool bodyCut = false;     // the answer's body reached its bound: the request ended there
    bool headersCut = false;  // so did its header lines

    // The answer's body is dropped as it comes; past its bound the transfer stops (curl then reports a
    // write error, which finish() reads as the end of a long answer).
    static std::size_t onBody(char*, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        // Counts over all calls for this answer, since curl delivers it in pieces. An answer of
        // exactly MAX_ANSWER_BYTES still passes.
        t->bodyBytes += size * count;
        if (t->bodyBytes <= MAX_ANSWER_BYTES) return size * count;
        t->bodyCut = true;
        return 0;
    }
    // Called per header line, the status line included; returning less than was offered makes curl
    // abort the transfer.
    static std::size_t onHeader(char*, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        t->headerBytes += size * count;
        if (t->headerBytes <= MAX_HEADER_BYTES) return size * count;
        t->headersCut = true;
        return 0;
    }
    ~Transfer() {
        // The handle goes first, because it still refers to the header list.
        if (easy) curl.easy_cleanup(easy);
        if (headers) curl.slist_free_all(headers);
    }
};

HitSender& HitSender::instance() {
    static HitSender sender;
    return sender;
}

HitSender::HitSender() {
    setCollector(delvora::settings::ANALYTICS_URL);
}

// Order matters to curl: the easy handle leaves the multi handle, is then freed by the Transfer,
// and the multi handle is cleaned up last.
HitSender::~HitSender() {
    if (transfer_ && multi_) curl.multi_remove_handle(static_cast<CURLM*>(multi_), transfer_->easy);
    transfer_.reset();
    if (multi_) curl.multi_cleanup(static_cast<CURLM*>(multi_));
}

// Takes effect only before the first loadCurl(), which may already happen when a non-empty
// collector address is checked.
void HitSender::setClientLibrary(std::string fileName) {
    clientLibrary() = std::move(fileName);
}

// Makes the multi handle on first need. A failure is remembered in clientFailed_: the waiting hits
// are dropped, the console hears of it once, and later calls return false at once.
bool HitSender::ensureClient() {
    if (multi_) return true;
    if (clientFailed_) return false;
    std::string error;
    if (loadCurl(error)) {
        // A static, so curl's global set-up runs once in the process.
        static bool initialised = curl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (initialised) multi_ = curl.multi_init();
        if (!multi_) error = "its client could not be made";
    }
    if (multi_) return true;
    clientFailed_ = true;
    std::size_t n = queue_.size();
    queue_.clear();
    stats_.queued = 0;
    stats_.dropped += n;
    console::write("Analytics: the HTTP library cannot be loaded (" + error + "); hits are not sent");
    return false;
}

// Returns a phrase that completes "the collector address is ...", or an empty string when no fault
// is found.
std::string HitSender::collectorFault(const std::string& url) {
    std::string l = lower(url.substr(0, 8));
    // `rest` is the length of the scheme prefix, 8 or 7, and 0 for any other scheme. Only the
    // first 8 characters are lowered, enough for the longer prefix.
    std::size_t rest = l.rfind("https://", 0) == 0 ? 8 : l.rfind("http://", 0) == 0 ? 7 : 0;
    if (rest == 0) return "not an http or https address";
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return "not an http or https address (a space or control character)";
    std::string origin = originOf(url);
    // The origin is no longer than its scheme prefix when the host part is empty, as with a user
    // part followed directly by a path.
    if (origin.size() <= rest) return "not an http or https address (no host)";
    // curl's own reader says whether the rest is an address it can reach: a host, a port that is a
    // number, brackets that close. Only a collector that is set loads the library this early; without
    // the library the checks above stand, and the first hit says why nothing goes out.
    std::string unloaded;
    if (!loadCurl(unloaded)) return {};
    CURLU* parsed = curl.url();
    if (!parsed) return "cannot be checked (no memory)";
    CURLUcode bad = curl.url_set(parsed, CURLUPART_URL, url.c_str(), 0);
    char* host = nullptr;
    if (!bad) bad = curl.url_get(parsed, CURLUPART_HOST, &host, 0);
    // Evaluated before the host string is freed; curl_free accepts the null left by a failed
    // parse.
    bool hasHost = !bad && host && *host;
    curl.free(host);
    curl.url_cleanup(parsed);
    if (bad == CURLUE_NO_HOST || (!bad && !hasHost)) return "not an http or https address (no host)";
    if (bad) return std::string("not a well-formed address (") + curl.url_strerror(bad) + ")";
    return {};
}

// A faulty address clears url_, so an earlier collector is not kept in its place. An empty one is
// stored without a check or a message.
void HitSender::setCollector(const std::string& url) {
    if (!url.empty() && !collectorFault(url).empty()) {
        console::write("Analytics: the collector address is " + collectorFault(url) + "; hits are not sent");
        url_.clear();
        return;
    }
    url_ = url;
}

std::string HitSender::where() const {
    return originOf(url_);
}

void HitSender::enqueue(std::string payload) {
    ++stats_.accepted;
    // Kept before the enabled() check, so dumpState() shows hits even when no collector takes
    // them.
    recent_.push_back(payload);
    if (recent_.size() > RECENT_KEPT) recent_.pop_front();
    if (!enabled()) return;
    if (clientFailed_) {
        ++stats_.dropped;  // said once, when the library would not load
        return;
    }
    // Starts the batching delay when a hit enters an empty queue; hits that join it do not extend
    // the wait.
    if (queue_.empty()) oldestAt_ = std::chrono::steady_clock::now();
    if (queue_.size() >= MAX_QUEUE) {
        // Dropping the oldest first keeps the queue at MAX_QUEUE. The message comes once per
        // overflow, until start() has emptied the queue.
        queue_.pop_front();
        ++stats_.dropped;
        if (!overflowReported_)
            console::write("Analytics: more than " + std::to_string(MAX_QUEUE) +
                           " hits are waiting; the oldest are dropped");
        overflowReported_ = true;
    }
    queue_.push_back(std::move(payload));
    stats_.queued = queue_.size();
}

bool HitSender::busy() const {
    // A queue that cannot be sent does not count, or flush() would wait out its whole limit for
    // it.
    return transfer_ != nullptr || (!queue_.empty() && enabled());
}

void HitSender::start() {
    // ensureClient() comes last because it loads the library, which is needed only when there is
    // something to send.
    if (transfer_ || queue_.empty() || !enabled() || !ensureClient()) return;
    auto t = std::make_unique<Transfer>();
    t->easy = curl.easy_init();
    if (!t->easy) {
        finish(false, 0, "the HTTP client could not be created");
        return;
    }
    std::size_t n = std::min(queue_.size(), MAX_BATCH);
    for (std::size_t i = 0; i < n; ++i) {
        // Newlines go between payloads, with none at the end: three hits give "a\nb\nc".
        if (i) t->body += '\n';
        t->body += queue_.front();
        queue_.pop_front();
    }
    t->hits = n;
    stats_.queued = queue_.size();
    stats_.inFlight = n;
    if (queue_.empty()) overflowReported_ = false;
    t->headers = curl.slist_append(nullptr, "Content-Type: text/plain; charset=utf-8");
    CURL* e = t->easy;
    curl.easy_setopt(e, CURLOPT_URL, url_.c_str());
    curl.easy_setopt(e, CURLOPT_POST, 1L);
    // curl keeps this pointer instead of copying the text, so the body must not change or move
    // until the transfer is over.
    curl.easy_setopt(e, CURLOPT_POSTFIELDS, t->body.c_str());
    curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(t->body.size()));
    curl.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    // A temporary is enough here, as curl copies string options such as this one.
    curl.easy_setopt(e, CURLOPT_USERAGENT, (std::string("Delvora/") + delvora::settings::VERSION).c_str());
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl.easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl.easy_setopt(e, CURLOPT_BUFFERSIZE, RECEIVE_BUFFER_BYTES);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, REQUEST_TIMEOUT_MS);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, CONNECT_TIMEOUT_MS);
    // The main thread must never be interrupted by a signal from the resolver.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Hits go to the collector named and nowhere else: no redirects, no other protocols.
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Only ownership moves; the Transfer stays at its heap address, so the pointers handed to curl
    // above remain valid.
    transfer_ = std::move(t);
    curl.multi_add_handle(static_cast<CURLM*>(multi_), e);
}

// Closes the current request and counts its hits as sent or dropped. A non-zero `status` is
// reported as the collector's HTTP answer, and `reason` is used only when `status` is 0.
void HitSender::finish(bool ok, long status, const std::string& reason) {
    std::size_t n = transfer_ ? transfer_->hits : 0;
    if (transfer_)
        stats_.largestAnswer = std::max(stats_.largestAnswer, transfer_->bodyBytes + transfer_->headerBytes);
    // The handle must leave the multi handle before reset() frees it. The hit count and answer
    // size are read above for the same reason.
    if (transfer_ && multi_) curl.multi_remove_handle(static_cast<CURLM*>(multi_), transfer_->easy);
    transfer_.reset();
    stats_.inFlight = 0;
    ++stats_.requests;
    if (ok) {
        stats_.sent += n;
        return;
    }
    stats_.dropped += n;
    std::string why = status ? "the collector answered HTTP " + std::to_string(status) : reason;
    console::write("Analytics: " + std::to_string(n) + (n == 1 ? " hit" : " hits") + " dropped: " + why +
                   " (" + where() + ")");
}

double HitSender::poll() {
    return pollNow(false);
}

// Returns the milliseconds until the next call is useful, or -1 when nothing waits. `force` skips
// both the batching delay and the wait for the first frame.
double HitSender::pollNow(bool force) {
    if (!enabled() || clientFailed_) return -1;
    // A hit waits a little for others, so hits that come in a stream share their requests.
    auto due = [this, force]() -> double {
        if (queue_.empty()) return -1;
        if (force || queue_.size() >= MAX_BATCH) return 0;
        double waited =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - oldestAt_).count();
        // Reaches exactly 0 once the delay has passed, which the comparisons with 0 below depend
        // on.
        return std::max(0.0, BATCH_DELAY_MS - waited);
    };
    // Nothing goes out before the first frame is drawn: loading the HTTP library would hold it up.
    if (!transfer_ && !force && !multi_ && Runtime::exists() && Runtime::instance().framesDrawn() == 0)
        return queue_.empty() ? -1 : 50;
    if (!transfer_ && due() == 0) start();
    // start() may have failed and left no transfer, either for good (-1) or with hits still
    // queued.
    if (!transfer_) return clientFailed_ ? -1 : due();
    auto* m = static_cast<CURLM*>(multi_);
    int running = 0;
    // Does what the sockets allow right now and returns without waiting.
    curl.multi_perform(m, &running);
    int left = 0;
    while (CURLMsg* msg = curl.multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE || !transfer_ || msg->easy_handle != transfer_->easy) continue;
        CURLcode result = msg->data.result;
        long status = 0;
        // The status is known even for a transfer cut short in the body, because the status line
        // comes first.
        curl.easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
        bool good = status >= 200 && status < 300;
        // The bound on the body, not the network, ended this one, so the status alone decides: 200
        // counts as sent, 500 as dropped.
        if (result == CURLE_WRITE_ERROR && transfer_->bodyCut) {
            // The collector took the hits and said so; what it sends after that is not read.
            finish(good, good ? 0 : status, {});
        } else if (transfer_->headersCut) {
            finish(false, 0,
                   "the collector's answer has more than " + std::to_string(MAX_HEADER_BYTES / 1024) +
                       " kB of header lines");
        } else if (result != CURLE_OK) {
            // Copied into a string because finish() frees the Transfer, and the error buffer with
            // it, before it uses the reason. An empty buffer falls back to curl's general text for
            // the code.
            std::string reason = transfer_->error[0] ? transfer_->error : curl.easy_strerror(result);
            finish(false, 0, reason);
        } else {
            finish(good, good ? 0 : status, {});
        }
        // finish() has removed the handle, and curl's message is no longer valid after that.
        break;
    }
    // A batch that became due during the request starts at once instead of at the next poll.
    if (!transfer_ && due() == 0) start();
    if (!transfer_) return due();
    long wait = -1;
    // Leaves -1 when curl has no timer, which becomes 20 below; 0 becomes 1, 7 stays 7 and 500
    // becomes 20.
    curl.multi_timeout(m, &wait);
    // Between 1 and 20 ms: the loop must come back soon enough to see the socket's news.
    return double(std::clamp(wait < 0 ? 20L : wait, 1L, 20L));
}

// Sends what is waiting and blocks for at most about `limitMs`, then drops the rest. With a limit
// of zero or less the loop does not run, and anything still waiting is dropped at once.
void HitSender::flush(double limitMs) {
    using clock = std::chrono::steady_clock;
    auto end =
        clock::now() + std::chrono::microseconds(static_cast<long long>(std::max(0.0, limitMs) * 1000));
    while (busy() && clock::now() < end) {
        pollNow(true);
        if (!transfer_) continue;
        // Sleeps until a socket has news, but no more than 20 ms and not past the deadline, so the
        // loop does not spin.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
        curl.multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, int(std::clamp<long long>(left, 0, 20)),
                        nullptr);
    }
    if (!busy()) return;
    std::size_t n = queue_.size() + (transfer_ ? transfer_->hits : 0);
    if (transfer_) {
        // The unfinished request is abandoned without finish(), so its hits are counted here and
        // stats_.requests does not grow.
        curl.multi_remove_handle(static_cast<CURLM*>(multi_), transfer_->easy);
        transfer_.reset();
    }
    queue_.clear();
    stats_.queued = 0;
    stats_.inFlight = 0;
    stats_.dropped += n;
    console::write("Analytics: " + std::to_string(n) + (n == 1 ? " hit" : " hits") + " not sent at quit (" +
                   where() + " did not answer in time)");
}

// Picks the three event fields out of a form-encoded payload: "ec=Game&ea=go%20on&el=a+b" gives
// category "Game", action "go on" and label "a b". Other keys are ignored, and a repeated key
// keeps its last value.
nlohmann::json HitSender::eventOf(const std::string& payload) {
    auto decode = [](const std::string& v) {
        std::string out;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Both hex digits are checked first, so stoi cannot throw; a '%' without two of them
            // stays as it is.
            if (v[i] == '%' && i + 2 < v.size() && std::isxdigit(static_cast<unsigned char>(v[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(v[i + 2]))) {
                out += char(std::stoi(v.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += v[i] == '+' ? ' ' : v[i];
            }
        }
        return out;
    };
    nlohmann::json j = nlohmann::json::object();
    std::size_t start = 0;
    while (start <= payload.size()) {
        std::size_t amp = payload.find('&', start);
        std::string field = payload.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        // Moved on before the field is examined, so `continue` cannot loop forever; size() + 1
        // ends the loop after the last field.
        start = amp == std::string::npos ? payload.size() + 1 : amp + 1;
        std::size_t eq = field.find('=');
        if (eq == std::string::npos) continue;
        std::string key = field.substr(0, eq), value = decode(field.substr(eq + 1));
        if (key == "ec") j["category"] = value;
        if (key == "ea") j["action"] = value;
        if (key == "el") j["label"] = value;
    }
    return j;
}

nlohmann::json HitSender::dumpState() const {
    nlohmann::json recent = nlohmann::json::array();
    for (const auto& payload : recent_) recent.push_back(eventOf(payload));
    // The collector is shown by origin only, and as null when sending is not enabled.
    return {{"collector", enabled() ? nlohmann::json(where()) : nlohmann::json(nullptr)},
            {"queued", stats_.queued},
            {"inFlight", stats_.inFlight},
            {"accepted", stats_.accepted},
            {"sent", stats_.sent},
            {"dropped", stats_.dropped},
            {"requests", stats_.requests},
            {"recent", recent}};
}

}  // namespace runtime
