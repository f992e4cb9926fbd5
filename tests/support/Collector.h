#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An analytics collector of the test's own on 127.0.0.1 (an ephemeral port): it takes HTTP POSTs and keeps
// their bodies. It can answer at once, refuse (500), answer late, or hang (read the request, never
// answer), or answer as a hostile server would: a 1 GB body, an endless chunked body, a 10 MB header
// line, header lines without end, or a status line of garbage. A hostile answer goes on until the client
// hangs up (or its size is reached); sentBytes() tells what each got onto the socket. It stops, and closes
// every connection, when it goes.
class Collector {
  public:
    enum class Mode {
        Accept,
        Refuse,
        Slow,
        Hang,
        HugeBody,
        EndlessBody,
        HugeHeader,
        EndlessHeaders,
        Garbage
    };

    explicit Collector(Mode mode = Mode::Accept, int delayMs = 0) : mode_(mode), delayMs_(delayMs) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~Collector() {
        stop_ = true;
        thread_.join();
        for (int fd : held_) ::close(fd);
        ::close(listener_);
    }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/batch"; }

    // Bodies of the requests received so far, in order.
    std::vector<std::string> bodies() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return bodies_;
    }
    // Every hit line of every body, in order.
    std::vector<std::string> hits() const {
        std::vector<std::string> out;
        for (const auto& body : bodies()) {
            std::size_t start = 0;
            while (start < body.size()) {
                std::size_t nl = body.find('\n', start);
                out.push_back(body.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
                if (nl == std::string::npos) break;
                start = nl + 1;
            }
        }
        return out;
    }
    // For each answer so far, the bytes the collector got onto the socket (the kernel's buffers included).
    std::vector<std::size_t> sentBytes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sent_;
    }
    // Waits (real time, at most `limitMs`) until `count` hits have arrived.
    bool waitForHits(std::size_t count, int limitMs) const {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (hits().size() < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

  private:
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            handle(fd);
        }
    }

    // Reads one request (headers and the body its Content-Length names), then answers as the mode says.
    void handle(int fd) {
        std::string data;
        std::size_t bodyAt = std::string::npos, length = 0;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[4096];
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            data.append(buf, std::size_t(n));
            if (bodyAt == std::string::npos) {
                std::size_t h = data.find("\r\n\r\n");
                if (h == std::string::npos) continue;
                bodyAt = h + 4;
                std::string lower = data.substr(0, h);
                for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
                std::size_t cl = lower.find("content-length:");
                if (cl != std::string::npos) length = std::stoul(lower.substr(cl + 15));
            }
            if (data.size() >= bodyAt + length) break;
        }
        if (bodyAt != std::string::npos) {
            std::lock_guard<std::mutex> lock(mutex_);
            bodies_.push_back(data.substr(bodyAt, length));
        }
        if (mode_ == Mode::Hang) {
            held_.push_back(fd);
            return;
        }
        if (mode_ == Mode::Slow) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
        if (mode_ >= Mode::HugeBody) {
            std::size_t sent = hostile(fd);
            std::lock_guard<std::mutex> lock(mutex_);
            sent_.push_back(sent);
            ::close(fd);
            return;
        }
        const char* answer =
            mode_ == Mode::Refuse
                ? "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                : "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ssize_t ignored = ::write(fd, answer, std::char_traits<char>::length(answer));
        (void)ignored;
        ::close(fd);
    }

    // Writes all of `bytes` unless the client hangs up first (or the collector stops, or nothing moves for
    // two seconds); adds what went to `sent`. False when the client is gone.
    bool push(int fd, const std::string& bytes, std::size_t& sent) {
        std::size_t at = 0;
        auto idleUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (at < bytes.size()) {
            if (stop_ || std::chrono::steady_clock::now() > idleUntil) return false;
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            if (p.revents & (POLLERR | POLLHUP)) return false;
            ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += std::size_t(n);
            sent += std::size_t(n);
            idleUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        }
        return true;
    }

    // The hostile answers; returns the bytes that went out. Each stops at 1 GB.
    std::size_t hostile(int fd) {
        constexpr std::size_t LIMIT = std::size_t(1) << 30;
        std::size_t sent = 0;
        const std::string zeros(64 * 1024, '0');
        auto stream = [&](const std::string& head, const std::string& piece) {
            if (!push(fd, head, sent)) return;
            while (sent < LIMIT && push(fd, piece, sent)) {
            }
        };
        switch (mode_) {
            case Mode::HugeBody:
                stream("HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n", zeros);
                break;
            case Mode::EndlessBody: {
                char size[32];
                std::snprintf(size, sizeof size, "%zx\r\n", zeros.size());
                stream("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", size + zeros + "\r\n");
                break;
            }
            case Mode::HugeHeader:
                // One line of 10 MB, then the end of the headers.
                if (push(fd, "HTTP/1.1 200 OK\r\nX-Padding: ", sent)) {
                    for (int i = 0; i < 160 && push(fd, zeros, sent); ++i) {
                    }
                    push(fd, "\r\nContent-Length: 0\r\n\r\n", sent);
                }
                break;
            case Mode::EndlessHeaders: {
                std::string lines;
                while (lines.size() < zeros.size()) lines += "X-More: yes\r\n";
                stream("HTTP/1.1 200 OK\r\n", lines);
                break;
            }
            case Mode::Garbage:
                stream("\x16\x03\x01 not a status line at all\r\n", zeros);
                break;
            default:
                break;
        }
        return sent;
    }

    Mode mode_;
    int delayMs_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::vector<int> held_;
    std::vector<std::size_t> sent_;
};
