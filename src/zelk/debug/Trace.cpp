#include "zelk/debug/Trace.h"

#include <charconv>

namespace zelk {

std::string Trace::number(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, end);
    // Write large whole numbers plainly below 1e21, the way the game's texts show them.
    double a = std::fabs(v);
    if (a < 1e21 && a >= 1 && std::floor(a) == a && s.find('e') != std::string::npos) {
        auto [e2, ec2] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
        s.assign(buf, e2);
    }
    return s;
}

}  // namespace zelk
