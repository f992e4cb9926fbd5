// Every number the game shows stays inside its box, whatever the value: a text too wide for its field
// shrinks its font to fit, never below the field's minimum, and is neither spilled nor cut.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "rules/Pickaxe.h"
#include "runtime/Bitmap.h"
#include "runtime/TextField.h"
#include "zelk/display/BitmapText.h"
#include "zelk/utils/getNumberWithPoints.h"

using rules::GameData;
using rules::Pickaxe;

namespace {

// 1, 9, 10, 99, ... up to 10^top (and 10^top - 1): every width a counter passes through.
std::vector<double> walk(int top = 15) {
    std::vector<double> out;
    for (int k = 0; k <= top; ++k) {
        out.push_back(std::pow(10.0, k));
        if (k > 0) out.push_back(std::pow(10.0, k) - 1);
    }
    return out;
}

// Whether any pixel of one column of the label's drawing has ink.
bool columnInked(const runtime::ImagePtr& image, int x) {
    for (int y = 0; y < image->height(); ++y)
        if ((image->pixel(x, y) & 0xFF) != 0) return true;
    return false;
}

void expectFits(const zelk::BitmapText& label, const std::string& what) {
    const auto& field = label.field();
    ASSERT_TRUE(field) << what;
    double available = field->boxWidth() - 2 * runtime::kTextGutter;
    EXPECT_LE(field->textWidth(), available + 1e-9)
        << what << ": " << field->textWidth() << " in " << available;
    EXPECT_GE(field->fitScale() * field->defaultTextFormat().size, field->minFontSize() - 1e-9) << what;
    // What was drawn: ink in the box, none in its last column (a cut line runs to the edge).
    ASSERT_TRUE(label.snapshot() && label.snapshot()->bitmapData()) << what;
    const auto& image = label.snapshot()->bitmapData();
    int last = image->width() - 1;
    while (last > 0 && !columnInked(image, last)) --last;
    EXPECT_FALSE(columnInked(image, image->width() - 1))
        << what << " is cut at its right edge: ink to column " << last << " of " << image->width()
        << ", text " << field->textWidth() << " at " << field->fitScale();
    EXPECT_FALSE(columnInked(image, 0)) << what << " is cut at its left edge";
    bool any = false;
    for (int x = 0; x < image->width() && !any; ++x) any = columnInked(image, x);
    EXPECT_TRUE(any) << what << " shows nothing";
}

}  // namespace

TEST(TextFit, CountersPowerPricesAndRockValueFitTheirBoxesFromOneTo1e15) {
    GameWorld w;
    auto game = w.game();
    ASSERT_TRUE(game);
    auto label = [&](const std::string& path) {
        std::shared_ptr<runtime::DisplayObjectContainer> at = game;
        std::shared_ptr<zelk::BitmapText> found;
        std::size_t from = 0;
        while (at) {
            std::size_t slash = path.find('/', from);
            std::string name =
                path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            if (slash == std::string::npos) {
                found = at->getChild<zelk::BitmapText>(name);
                break;
            }
            at = at->getChild<runtime::DisplayObjectContainer>(name);
            from = slash + 1;
        }
        return found;
    };
    // The upgrade rows' price and level labels, as the panel lays them out, on the stage beside it.
    auto rowLabel = [&](const char* linkage) {
        auto l = runtime::ClassSpace::main().createAs<zelk::BitmapText>(linkage);
        if (l) w.rt->stage().addChild(l);
        return l;
    };
    auto rowCoins = rowLabel("screens.upgrade.RowCoins_");
    auto rowDiamonds = rowLabel("screens.upgrade.RowDiamonds_");
    auto rowLevel = rowLabel("screens.upgrade.RowLevel_");
    ASSERT_TRUE(rowCoins && rowDiamonds && rowLevel);

    struct Case {
        const char* what;
        std::shared_ptr<zelk::BitmapText> field;
        std::function<void(double)> show;  // as the game writes the value
        int top = 15;                      // the walk goes to 10^top
    };
    std::vector<Case> cases = {
        {"coin counter", label("txtCoins"),
         [&](double v) {
             GameData::removeCoin(GameData::getCoins());
             GameData::addCoin(v);
         }},
        {"diamond counter", label("txtDiamonds"),
         [&](double v) {
             GameData::removeDiamond(GameData::getDiamonds());
             GameData::addDiamond(v);
         }},
        {"pickaxe power", label("infoMenu/txtPower"),
         [&](double v) {
             Pickaxe::power = v;
             game->updateInfoMenu();
         }},
        {"tap damage", label("infoMenu/txtTapDamage"), [&](double) { game->updateInfoMenu(); }},
        {"rock value", label("stoneInfo/txtCoins"),
         [&](double v) { label("stoneInfo/txtCoins")->setText("$" + zelk::getNumberWithPoints(v)); }},
        {"coin price", rowCoins, [&](double v) { rowCoins->setText(zelk::getNumberWithPoints(v)); }},
        // Ten million diamonds for one level would follow some 2e11 diamonds paid for the levels before it:
        // beyond any game, so the walk stops there.
        {"diamond price", rowDiamonds, [&](double v) { rowDiamonds->setText(zelk::getNumberWithPoints(v)); },
         7},
        {"upgrade level", rowLevel, [&](double v) { rowLevel->setText("Level : " + zelk::numberToText(v)); }},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(c.field) << c.what;
        for (double v : walk(c.top)) {
            c.show(v);
            expectFits(*c.field, std::string(c.what) + " at " + zelk::numberToText(v) + " (\"" +
                                     c.field->text() + "\")");
        }
    }
    // The fault that started it: the whole coin text is there, smaller, not cut to "...Coir".
    GameData::addCoin(420e9 - GameData::getCoins());
    EXPECT_EQ(label("txtCoins")->text(), "420.000.000.000 Coins");
    EXPECT_LT(label("txtCoins")->field()->fitScale(), 1);
    GameData::removeCoin(GameData::getCoins() - 12);
    EXPECT_EQ(label("txtCoins")->field()->fitScale(), 1);  // a short text keeps its size
}

TEST(TextFit, AFieldNeverShrinksBelowItsMinimumAndCanBeToldNotToShrink) {
    runtime::Runtime rt{runtime::Runtime::Options{}};
    runtime::TextField field;
    runtime::TextFormat format;
    format.size = 20;
    field.setDefaultTextFormat(format);
    field.setWidth(60);
    field.setText("1.000.000.000.000.000.000 Coins");
    EXPECT_DOUBLE_EQ(field.minFontSize(), 10);  // half the size, at least 9
    EXPECT_DOUBLE_EQ(field.fitScale(), 0.5);    // still too wide at the minimum: it stops there
    field.setMinFontSize(14);
    EXPECT_DOUBLE_EQ(field.fitScale(), 0.7);
    field.setText("12");
    EXPECT_DOUBLE_EQ(field.fitScale(), 1);
    field.setText("1.000.000.000 Coins");
    field.setShrinkToFit(false);
    EXPECT_DOUBLE_EQ(field.fitScale(), 1);
    EXPECT_GT(field.textWidth(), 56);
    // A field whose box follows its text has nothing to fit.
    field.setShrinkToFit(true);
    field.setAutoSize(runtime::AutoSize::Left);
    EXPECT_DOUBLE_EQ(field.fitScale(), 1);
}
