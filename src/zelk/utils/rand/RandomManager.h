#pragma once
#include <any>
#include <memory>
#include <vector>

#include "zelk/utils/rand/RandomItem.h"

namespace zelk {

// Picks one payload at random with a probability proportional to its weight. Draws come from the
// runtime's one random source.
class RandomManager {
  public:
    std::shared_ptr<RandomItem> add(double frequency, std::any data);
    void addItem(std::shared_ptr<RandomItem> item);
    void removeAll();
    // One random choice; null when nothing contains the draw (an empty chooser).
    std::shared_ptr<RandomItem> getData() const;
    // The choice for a given point on the line of weights (0 <= x < frequency).
    std::shared_ptr<RandomItem> getDataAt(double x) const;

    std::vector<std::shared_ptr<RandomItem>> data;
    double frequency = 0;
};

}  // namespace zelk
