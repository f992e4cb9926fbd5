/*
 * Checks a weighted chooser that lays its entries end to end on a line, each owning a range as
 * long as its weight, and picks the entry whose range holds a draw. Tests that pass a fixed point
 * to getDataAt check boundaries and shares without chance, while getData is tested by counting
 * many draws and in cases with one possible result. chooserOf builds choosers with names as data,
 * and nameOf turns a result back into a name.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "runtime/Random.h"
#include "zelk/utils/rand/RandomManager.h"

namespace {

using zelk::RandomItem;
using zelk::RandomManager;

// A null item means that no entry was found for the draw. The any_cast throws std::bad_any_cast
// unless data holds exactly a std::string, so chooserOf has to convert each name before adding it.
std::string nameOf(const std::shared_ptr<RandomItem>& item) {
    return item ? std::any_cast<std::string>(item->data) : std::string("(none)");
}

// The element table of data/upgrades.xml: weights 15, 40, 1, 5, 3, total 64.
struct Element {
    const char* name;
    double weight;
};
const std::vector<Element> ELEMENTS = {{"fire", 15}, {"wind", 40}, {"atomic", 1}, {"water", 5}, {"earth", 3}};

RandomManager chooserOf(const std::vector<Element>& entries) {
    RandomManager m;
    for (const auto& e : entries) m.add(e.weight, std::string(e.name));
    return m;
}

// The share of the line of weights [0, total) that goes to each entry, measured by getDataAt at the
// middle of each cell of a fine grid: exact for these weights, whose boundaries all lie between cells
// (a boundary point itself has measure zero).
std::map<std::string, double> shares(const RandomManager& m, int steps) {
    std::map<std::string, double> out;
    // With 65536 steps over a total of 64 a cell is 1/1024 wide, so the draws are 0.5/1024,
    // 1.5/1024 and so on, never a whole-number boundary. Each hit adds 2^-16, which a double sums
    // exactly.
    for (int i = 0; i < steps; ++i) out[nameOf(m.getDataAt(m.frequency * (i + 0.5) / steps))] += 1.0 / steps;
    return out;
}

TEST(RandomManager, AddLaysRangesEndToEnd) {
    RandomManager m = chooserOf(ELEMENTS);
    ASSERT_EQ(m.data.size(), 5u);
    EXPECT_EQ(m.frequency, 64);
    double expectedMin = 0;
    for (std::size_t i = 0; i < m.data.size(); ++i) {
        EXPECT_EQ(m.data[i]->min, expectedMin);
        EXPECT_EQ(m.data[i]->max, expectedMin + ELEMENTS[i].weight);
        EXPECT_EQ(m.data[i]->frequency, ELEMENTS[i].weight);
        expectedMin += ELEMENTS[i].weight;
    }
}

TEST(RandomManager, ADrawOnASharedBoundaryGoesToTheEarlierEntry) {
    RandomManager m = chooserOf({{"fire", 15}, {"wind", 40}});
    EXPECT_EQ(nameOf(m.getDataAt(15)), "fire");
    EXPECT_EQ(nameOf(m.getDataAt(std::nextafter(15.0, 16.0))), "wind");
    EXPECT_EQ(nameOf(m.getDataAt(0)), "fire");
    EXPECT_EQ(nameOf(m.getDataAt(std::nextafter(55.0, 0.0))), "wind");
    // Both ends of a range are included, so even the total itself has an owner.
    EXPECT_EQ(nameOf(m.getDataAt(55)), "wind");
    EXPECT_EQ(m.getDataAt(55.5), nullptr);
    EXPECT_EQ(m.getDataAt(-1), nullptr);
}

TEST(RandomManager, ElementTableProbabilitiesWhateverTheOrder) {
    std::vector<Element> reversed(ELEMENTS.rbegin(), ELEMENTS.rend());
    std::vector<Element> shuffled = {ELEMENTS[2], ELEMENTS[0], ELEMENTS[4], ELEMENTS[1], ELEMENTS[3]};
    for (const auto& order : {ELEMENTS, reversed, shuffled}) {
        auto s = shares(chooserOf(order), 64 * 1024);
        EXPECT_DOUBLE_EQ(s["wind"], 0.625);
        EXPECT_DOUBLE_EQ(s["atomic"], 0.015625);
        EXPECT_DOUBLE_EQ(s["fire"], 15.0 / 64);
        EXPECT_DOUBLE_EQ(s["water"], 5.0 / 64);
        EXPECT_DOUBLE_EQ(s["earth"], 3.0 / 64);
        EXPECT_EQ(s.count("(none)"), 0u);
    }
}

TEST(RandomManager, RandomDrawsFollowTheWeights) {
    runtime::seedRandom(12345);
    RandomManager m = chooserOf(ELEMENTS);
    std::map<std::string, int> counts;
    const int draws = 200000;
    for (int i = 0; i < draws; ++i) counts[nameOf(m.getData())]++;
    EXPECT_EQ(counts.count("(none)"), 0u);
    // Four standard deviations of a binomial count.
    auto near = [&](const char* name, double p) {
        // For wind the expected count is 125000 with a deviation of about 217, so up to about 866
        // either way passes. For atomic it is 3125, give or take about 222.
        double sd = std::sqrt(draws * p * (1 - p));
        EXPECT_NEAR(counts[name], draws * p, 4 * sd) << name;
    };
    near("wind", 0.625);
    near("atomic", 0.015625);
    near("fire", 15.0 / 64);
}

TEST(RandomManager, AllWeightsZeroGiveTheFirstEntry) {
    RandomManager m = chooserOf({{"first", 0}, {"second", 0}});
    EXPECT_EQ(m.frequency, 0);
    // Both ranges are [0, 0] and the total is 0, so the point 0 lies in both and the earlier entry
    // wins.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(nameOf(m.getData()), "first");
    EXPECT_EQ(nameOf(m.getDataAt(0)), "first");
}

TEST(RandomManager, AZeroWeightAfterAPositiveOneIsNeverChosen) {
    RandomManager m = chooserOf({{"a", 2}, {"zero", 0}, {"b", 2}});
    // The ranges are [0, 2], [2, 2] and [2, 4]. The draw 2 lies in all three and goes to the
    // first, which leaves the zero entry no draw of its own.
    EXPECT_EQ(nameOf(m.getDataAt(2)), "a");
    auto s = shares(m, 4096);
    EXPECT_EQ(s.count("zero"), 0u);
    // As the first entry a zero weight owns only the draw 0.
    RandomManager first = chooserOf({{"zero", 0}, {"a", 2}});
    EXPECT_EQ(nameOf(first.getDataAt(0)), "zero");
    EXPECT_EQ(nameOf(first.getDataAt(1e-300)), "a");
}

TEST(RandomManager, EmptyChooserGivesNoResult) {
    RandomManager m;
    EXPECT_EQ(m.getData(), nullptr);
    EXPECT_EQ(m.getDataAt(0), nullptr);
}

TEST(RandomManager, RemoveAllEmptiesAndResetsTheTotal) {
    RandomManager m = chooserOf(ELEMENTS);
    m.removeAll();
    EXPECT_TRUE(m.data.empty());
    EXPECT_EQ(m.frequency, 0);
    EXPECT_EQ(m.getData(), nullptr);
    // Had the old total of 64 been kept, this entry would start at 64 instead of 0.
    auto item = m.add(3, std::string("again"));
    EXPECT_EQ(item->min, 0);
    EXPECT_EQ(item->max, 3);
}

TEST(RandomManager, AddItemKeepsTheCallersEntry) {
    RandomManager m;
    auto item = std::make_shared<RandomItem>(7, std::string("mine"));
    m.addItem(item);
    // This compares pointers, so a copy of the entry with equal contents would fail.
    EXPECT_EQ(m.getDataAt(3.5), item);
    EXPECT_TRUE(item->checkRange(0));
    EXPECT_TRUE(item->checkRange(7));
    EXPECT_FALSE(item->checkRange(7.0000001));
}

}  // namespace
