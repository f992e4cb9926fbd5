#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The program run as a process of the test's own, for what only a whole process shows: exit codes, signals,
// memory. Standard output and standard error are gathered together; standard input is a pipe the test
// writes to (and may keep open). The child is ended (by its id, SIGKILL) if it still runs when this goes.
class Child {
  public:
    struct Options {
        std::vector<std::string> args;  // after the program's name
        // A bound on the child's address space in bytes (0: none), so that a run that grows without end
        // fails fast instead of taking the machine's memory.
        rlim_t addressSpace = 0;
    };

    explicit Child(const Options& options) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::close(in[0]);
            ::close(in[1]);
            ::close(out[0]);
            ::close(out[1]);
            if (options.addressSpace) {
                rlimit limit{options.addressSpace, options.addressSpace};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            std::vector<char*> argv;
            std::string program = DELVORA_BINARY;
            argv.push_back(program.data());
            std::vector<std::string> args = options.args;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        reader_ = std::thread([this, fd = out[0]] {
            char buf[65536];
            ssize_t n;
            while ((n = ::read(fd, buf, sizeof buf)) > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                // Enough to find any message; a runaway output must not fill the test's memory.
                if (output_.size() < (8u << 20)) output_.append(buf, std::size_t(n));
            }
            ::close(fd);
        });
    }
    ~Child() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            waitFor(5000);
        }
        closeInput();
        if (reader_.joinable()) reader_.join();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    void write(const std::string& text) {
        if (input_ >= 0) {
            ssize_t ignored = ::write(input_, text.data(), text.size());
            (void)ignored;
        }
    }
    void closeInput() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }
    void signal(int sig) {
        if (pid_ > 0 && !ended_) ::kill(pid_, sig);
    }

    std::string output() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return output_;
    }
    // Waits (real time, at most `ms`) until the output holds `part`.
    bool waitForOutput(const std::string& part, int ms) const {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (output().find(part) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Waits (real time, at most `ms`) for the child to end; false when it still runs.
    bool waitFor(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!ended_) {
            int status = 0;
            rusage usage{};
            pid_t r = ::wait4(pid_, &status, WNOHANG, &usage);
            if (r == pid_) {
                ended_ = true;
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                termSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                maxRssKb_ = usage.ru_maxrss;
                break;
            }
            if (r < 0 || std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Everything the child wrote is in once its end of the pipe is closed.
        if (reader_.joinable()) reader_.join();
        return true;
    }
    int exitCode() const { return exitCode_; }
    int termSignal() const { return termSignal_; }
    // The most memory the child held at once (resident), in kilobytes.
    long maxRssKb() const { return maxRssKb_; }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    bool ended_ = false;
    int exitCode_ = -1;
    int termSignal_ = 0;
    long maxRssKb_ = 0;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::string output_;
};
