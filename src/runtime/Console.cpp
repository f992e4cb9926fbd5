#include "runtime/Console.h"

#include <cstdio>

namespace runtime::console {

namespace {
struct State {
    std::vector<std::string> lines;
    bool echo = true;
};
State& state() {
    static State s;
    return s;
}
// The dump keeps the newest lines; a long soak run must not grow without bound.
constexpr std::size_t kMaxLines = 20000;
}  // namespace

void write(std::string_view text) {
    auto& s = state();
    if (s.echo) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    std::string line(text);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    s.lines.push_back(std::move(line));
    if (s.lines.size() > kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 10);
}

const std::vector<std::string>& lines() {
    return state().lines;
}
void clear() {
    state().lines.clear();
}
void setEcho(bool on) {
    state().echo = on;
}

}  // namespace runtime::console
