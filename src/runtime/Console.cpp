#include "runtime/Console.h"

namespace runtime::console {

namespace {
std::vector<std::string>& kept() {
    static std::vector<std::string> lines;
    return lines;
}
// The dump keeps the newest lines; a long soak run must not grow without bound.
constexpr std::size_t kMaxLines = 20000;
}  // namespace

void write(std::string_view text, log::Level level, log::Category category) {
    log::write(level, category, text);
}

void keep(std::string_view text) {
    auto& lines = kept();
    std::string line(text);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(std::move(line));
    if (lines.size() > kMaxLines) lines.erase(lines.begin(), lines.begin() + kMaxLines / 10);
}

const std::vector<std::string>& lines() {
    return kept();
}
void clear() {
    kept().clear();
}
void setEcho(bool on) {
    log::setShown(on);
}

}  // namespace runtime::console
