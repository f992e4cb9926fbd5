#include "runtime/HitSender.h"

#include <curl/curl.h>
#include <delvora/Settings.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "runtime/Console.h"

namespace runtime {

namespace {
constexpr std::size_t RECENT_KEPT = 200;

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
    std::size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    return lower(url.substr(0, scheme)) + "://" + authority;
}

}  // namespace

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
        t->bodyBytes += size * count;
        if (t->bodyBytes <= MAX_ANSWER_BYTES) return size * count;
        t->bodyCut = true;
        return 0;
    }
    static std::size_t onHeader(char*, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        t->headerBytes += size * count;
        if (t->headerBytes <= MAX_HEADER_BYTES) return size * count;
        t->headersCut = true;
        return 0;
    }
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

HitSender& HitSender::instance() {
    static HitSender sender;
    return sender;
}

HitSender::HitSender() {
    static bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (initialised) multi_ = curl_multi_init();
    setCollector(delvora::settings::ANALYTICS_URL);
}

HitSender::~HitSender() {
    if (transfer_ && multi_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer_->easy);
    transfer_.reset();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::string HitSender::collectorFault(const std::string& url) {
    std::string l = lower(url.substr(0, 8));
    std::size_t rest = l.rfind("https://", 0) == 0 ? 8 : l.rfind("http://", 0) == 0 ? 7 : 0;
    if (rest == 0) return "not an http or https address";
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return "not an http or https address (a space or control character)";
    std::string origin = originOf(url);
    if (origin.size() <= rest) return "not an http or https address (no host)";
    // curl's own reader says whether the rest is an address it can reach: a host, a port that is a
    // number, brackets that close.
    CURLU* parsed = curl_url();
    if (!parsed) return "cannot be checked (no memory)";
    CURLUcode bad = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
    char* host = nullptr;
    if (!bad) bad = curl_url_get(parsed, CURLUPART_HOST, &host, 0);
    bool hasHost = !bad && host && *host;
    curl_free(host);
    curl_url_cleanup(parsed);
    if (bad == CURLUE_NO_HOST || (!bad && !hasHost)) return "not an http or https address (no host)";
    if (bad) return std::string("not a well-formed address (") + curl_url_strerror(bad) + ")";
    return {};
}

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
    recent_.push_back(payload);
    if (recent_.size() > RECENT_KEPT) recent_.pop_front();
    if (!enabled()) return;
    if (queue_.empty()) oldestAt_ = std::chrono::steady_clock::now();
    if (queue_.size() >= MAX_QUEUE) {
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
    return transfer_ != nullptr || (!queue_.empty() && enabled());
}

void HitSender::start() {
    if (transfer_ || queue_.empty() || !enabled() || !multi_) return;
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) {
        finish(false, 0, "the HTTP client could not be created");
        return;
    }
    std::size_t n = std::min(queue_.size(), MAX_BATCH);
    for (std::size_t i = 0; i < n; ++i) {
        if (i) t->body += '\n';
        t->body += queue_.front();
        queue_.pop_front();
    }
    t->hits = n;
    stats_.queued = queue_.size();
    stats_.inFlight = n;
    if (queue_.empty()) overflowReported_ = false;
    t->headers = curl_slist_append(nullptr, "Content-Type: text/plain; charset=utf-8");
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.c_str());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(t->body.size()));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(e, CURLOPT_USERAGENT, (std::string("Delvora/") + delvora::settings::VERSION).c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, RECEIVE_BUFFER_BYTES);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, REQUEST_TIMEOUT_MS);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, CONNECT_TIMEOUT_MS);
    // The main thread must never be interrupted by a signal from the resolver.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Hits go to the collector named and nowhere else: no redirects, no other protocols.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    transfer_ = std::move(t);
    curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
}

void HitSender::finish(bool ok, long status, const std::string& reason) {
    std::size_t n = transfer_ ? transfer_->hits : 0;
    if (transfer_)
        stats_.largestAnswer = std::max(stats_.largestAnswer, transfer_->bodyBytes + transfer_->headerBytes);
    if (transfer_ && multi_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer_->easy);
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

double HitSender::pollNow(bool force) {
    if (!multi_ || !enabled()) return -1;
    // A hit waits a little for others, so hits that come in a stream share their requests.
    auto due = [this, force]() -> double {
        if (queue_.empty()) return -1;
        if (force || queue_.size() >= MAX_BATCH) return 0;
        double waited =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - oldestAt_).count();
        return std::max(0.0, BATCH_DELAY_MS - waited);
    };
    if (!transfer_ && due() == 0) start();
    if (!transfer_) return due();
    auto* m = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(m, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE || !transfer_ || msg->easy_handle != transfer_->easy) continue;
        CURLcode result = msg->data.result;
        long status = 0;
        curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
        bool good = status >= 200 && status < 300;
        if (result == CURLE_WRITE_ERROR && transfer_->bodyCut) {
            // The collector took the hits and said so; what it sends after that is not read.
            finish(good, good ? 0 : status, {});
        } else if (transfer_->headersCut) {
            finish(false, 0,
                   "the collector's answer has more than " + std::to_string(MAX_HEADER_BYTES / 1024) +
                       " kB of header lines");
        } else if (result != CURLE_OK) {
            std::string reason = transfer_->error[0] ? transfer_->error : curl_easy_strerror(result);
            finish(false, 0, reason);
        } else {
            finish(good, good ? 0 : status, {});
        }
        break;
    }
    if (!transfer_ && due() == 0) start();
    if (!transfer_) return due();
    long wait = -1;
    curl_multi_timeout(m, &wait);
    // Between 1 and 20 ms: the loop must come back soon enough to see the socket's news.
    return double(std::clamp(wait < 0 ? 20L : wait, 1L, 20L));
}

void HitSender::flush(double limitMs) {
    using clock = std::chrono::steady_clock;
    auto end =
        clock::now() + std::chrono::microseconds(static_cast<long long>(std::max(0.0, limitMs) * 1000));
    while (busy() && clock::now() < end) {
        pollNow(true);
        if (!transfer_) continue;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, int(std::clamp<long long>(left, 0, 20)),
                        nullptr);
    }
    if (!busy()) return;
    std::size_t n = queue_.size() + (transfer_ ? transfer_->hits : 0);
    if (transfer_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer_->easy);
        transfer_.reset();
    }
    queue_.clear();
    stats_.queued = 0;
    stats_.inFlight = 0;
    stats_.dropped += n;
    console::write("Analytics: " + std::to_string(n) + (n == 1 ? " hit" : " hits") + " not sent at quit (" +
                   where() + " did not answer in time)");
}

nlohmann::json HitSender::eventOf(const std::string& payload) {
    auto decode = [](const std::string& v) {
        std::string out;
        for (std::size_t i = 0; i < v.size(); ++i) {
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
