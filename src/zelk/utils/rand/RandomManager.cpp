#include "zelk/utils/rand/RandomManager.h"

#include <utility>

#include "runtime/Random.h"

namespace zelk {

std::shared_ptr<RandomItem> RandomManager::add(double itemFrequency, std::any itemData) {
    auto item = std::make_shared<RandomItem>(itemFrequency, std::move(itemData));
    addItem(item);
    return item;
}

void RandomManager::addItem(std::shared_ptr<RandomItem> item) {
    if (!item) return;
    // Ranges lie end to end and share their boundary points: [0, w1], [w1, w1 + w2], …
    item->min = frequency;
    item->max = frequency + item->frequency;
    frequency += item->frequency;
    data.push_back(std::move(item));
}

void RandomManager::removeAll() {
    data.clear();
    frequency = 0;
}

std::shared_ptr<RandomItem> RandomManager::getData() const {
    return getDataAt(runtime::random() * frequency);
}

std::shared_ptr<RandomItem> RandomManager::getDataAt(double x) const {
    // First match wins, so a draw on a shared boundary goes to the earlier entry.
    for (const auto& item : data) {
        if (item->checkRange(x)) return item;
    }
    return nullptr;
}

}  // namespace zelk
