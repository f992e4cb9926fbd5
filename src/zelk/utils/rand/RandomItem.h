#pragma once
#include <any>
#include <utility>

namespace zelk {

// One entry of a weighted chooser: its weight, its payload, and its range on the line of weights.
class RandomItem {
  public:
    RandomItem(double itemFrequency = 0, std::any itemData = {})
        : frequency(itemFrequency), data(std::move(itemData)) {}
    // True when min <= x <= max.
    bool checkRange(double x) const { return min <= x && x <= max; }

    double frequency = 0;
    std::any data;
    double min = 0;
    double max = 0;
};

}  // namespace zelk
