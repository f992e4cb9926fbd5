#pragma once

#include <string>
#include <vector>

namespace bench {
struct Ratio {
    std::string label;
    std::string measured;
    std::string floor;
};
std::vector<Ratio>& ratios();
// Declares a ratio to print after the run: time of `measured` over time of `floor` (benchmark names).
struct DeclareRatio {
    DeclareRatio(std::string label, std::string measured, std::string floor) {
        ratios().push_back({std::move(label), std::move(measured), std::move(floor)});
    }
};
}  // namespace bench
