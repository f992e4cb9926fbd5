#include "zelk/utils/StringUtils.h"

namespace zelk {

namespace {
bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

std::string StringUtils::trim(std::string_view s) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && isWhiteSpace(s[begin])) ++begin;
    while (end > begin && isWhiteSpace(s[end - 1])) --end;
    return std::string(s.substr(begin, end - begin));
}

}  // namespace zelk
