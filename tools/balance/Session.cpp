#include "Session.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "runtime/Console.h"
#include "runtime/Library.h"
#include "runtime/MovieClip.h"
#include "runtime/Platform.h"
#include "runtime/Random.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "screens/game/GameScreenCalls.h"
#include "screens/game/RockItem.h"
#include "screens/game/ScreenGame.h"
#include "utils/info/GameData.h"
#include "utils/info/Pickaxe.h"
#include "utils/info/Stores.h"
#include "utils/info/Upgrades.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/xml/XMLObject.h"

namespace balance {

using screens::game::RockItem;
using utils::info::GameData;
using utils::info::Pickaxe;
using utils::info::Upgrades;

// The rules tell the game screen what happened through these calls. The session hears them in the
// screen's place and does the screen's share of the rules: the tap counter, the unlock of the next rock
// and the alerts that stop play, written as the game screen and the craft control have them.
class RuleListener : public zelk::ScreenBase, public screens::game::GameScreenCalls {
  public:
    static constexpr const char* LINKAGE = "balance.RuleListener_";
    Session* session = nullptr;
    std::shared_ptr<runtime::MovieClip> hit;

    void updateStatus() override {}
    void foundDiamond() override { session->diamondsFound_ += 1; }
    void onRockTap() override {
        bool hintLevel = GameData::maxLevelEnabled == 2 || GameData::maxLevelEnabled == 3;
        if (!GameData::upgradeAlert && hintLevel && Pickaxe::getDamage(session->rock_->difficulty()) == 0) {
            session->alert_ = Alert::UpgradeHint;
            GameData::upgradeAlert = true;
        }
        if (GameData::maxLevelEnabled >= 4) GameData::upgradeAlert = true;
        tapUpdate();
    }
    void tapUpdate() override { GameData::taps += 1; }
    void onDestroyRock() override {
        session->rocksDestroyed_ += 1;
        if (GameData::currentLevel == GameData::maxLevelEnabled) {
            if (GameData::currentLevel > 0 && (GameData::currentLevel + 2) % 64 == 1)
                session->alert_ = Alert::Trophy;
            GameData::maxLevelEnabled += 1;
            GameData::rocksCount += 1;
        } else if (GameData::currentLevel == 319) {
            session->alert_ = Alert::Trophy;
        }
    }
    // The screen logs one message of the result's list, drawn at random.
    void generatePickaxeSuccess(double, double) override { session->draw(); }
    void generatePickaxeFail(double, double) override { session->draw(); }
    void addLog(const std::string&) override {}
    std::shared_ptr<runtime::MovieClip> hitAnimation() override { return hit; }
    void updateInfoMenu() override {}
};

struct Session::World {
    runtime::Runtime rt{[] {
        runtime::Runtime::Options o;
        o.headless = true;
        o.audio = false;
        return o;
    }()};
    std::shared_ptr<runtime::Sprite> mainContent = std::make_shared<runtime::Sprite>();
    std::shared_ptr<runtime::Sprite> screenContent = std::make_shared<runtime::Sprite>();
    std::shared_ptr<RuleListener> listener;
    pugi::xml_node catalogue;

    ~World() {
        screens::game::ScreenGame::setSoundPlayer(nullptr);
        zelk::ScreenBase::reset();
    }
};

namespace {

void loadDataFile(const std::string& appDir, const char* name) {
    auto doc = std::make_shared<pugi::xml_document>();
    std::string path = appDir + "/data/" + name;
    auto result = doc->load_file(path.c_str());
    if (!result) throw std::runtime_error("cannot read " + path + ": " + result.description());
    zelk::XMLObject::parser(doc);
}

}  // namespace

Session::Session(const SessionOptions& options) : draws_(options.draws) {
    runtime::platform::Options platform;
    platform.appDir = options.appDir.empty() ? std::string(DELVORA_SOURCE_DIR) : options.appDir;
    platform.dataDir = options.dataDir;
    platform.deviceId = options.deviceId;
    runtime::platform::configure(platform);
    runtime::seedRandom(options.seed);
    // The rules' console lines (a save's folder, mended values) are not the tool's output.
    runtime::console::setEcho(false);

    utils::info::resetStores();
    for (const char* file : {"upgrades.xml", "language.xml", "rocks.xml"})
        loadDataFile(platform.appDir, file);
    // The save key is made of the device id: the platform's own when none is given, as in the game.
    std::string deviceId = runtime::platform::deviceId();
    zelk::XMLObject::setDeviceId(deviceId);
    if (!options.saveText.empty() && !GameData::applySaveText(options.saveText))
        throw std::runtime_error("the save cannot be read with the key of device '" + deviceId + "'");

    world_ = std::make_unique<World>();
    world_->rt.stage().addChild(world_->mainContent);
    world_->mainContent->addChild(world_->screenContent);
    zelk::ScreenBase::addGroup("main", world_->mainContent);
    zelk::ScreenBase::addGroup("screens", world_->screenContent);
    runtime::ClassSpace::main().registerLinkage(RuleListener::LINKAGE,
                                                [] { return std::make_shared<RuleListener>(); });
    world_->listener = std::dynamic_pointer_cast<RuleListener>(
        zelk::ScreenBase::showScreenByLinkage(RuleListener::LINKAGE, "screens"));
    if (!world_->listener) throw std::runtime_error("the rule listener could not be shown");
    world_->listener->session = this;
    // The hit animation's only draw is its angle; without one the rock draws nothing for it.
    if (draws_ == Draws::AsShown) world_->listener->hit = std::make_shared<runtime::MovieClip>(1);
    screens::game::ScreenGame::setSoundPlayer([this](const std::string&) { draw(); });

    world_->catalogue = zelk::XMLObject::getXMLByName("rocks")->document_element();
    GameData::rocksLength = 0;
    for (auto item : world_->catalogue.children("item")) {
        (void)item;
        GameData::rocksLength += 1;
    }
    rock_ = std::make_shared<RockItem>();
    GameData::currentRockMovie = rock_;
    refreshRock();
}

Session::~Session() {
    GameData::currentRockMovie.reset();
    rock_.reset();
    world_.reset();
    utils::info::resetStores();
}

void Session::draw() const {
    if (draws_ == Draws::AsShown) (void)runtime::random();
}

// What the game screen does when it shows a level: the entry of the catalogue, the rock refilled.
void Session::refreshRock() {
    pugi::xml_node item;
    int index = 0;
    for (auto candidate : world_->catalogue.children("item"))
        if (index++ == GameData::currentLevel) {
            item = candidate;
            break;
        }
    GameData::currentRock = item;
    rock_->setMaxHitpoints(item.child("hp").text().as_double());
    rock_->setMoney(item.child("coins").text().as_double());
    rock_->setLuck(item.child("luck").text().as_double());
}

void Session::tap() {
    rock_->tap({0, 0});
}

void Session::autoHit() {
    rock_->setAutoDamage();
}

CraftResult Session::craft() {
    CraftResult result;
    result.oldPower = Pickaxe::power;
    GameData::craftCount += 1;
    result.free = GameData::hasWithoutDiamondLuck();
    if (!result.free) GameData::removeDiamond(1);
    result.better = Pickaxe::generate();
    // A better pickaxe is saved, and each save leaves a console line; a long run would keep them all.
    runtime::console::clear();
    result.newPower = Pickaxe::power;
    result.element = Pickaxe::element.value_or("");
    if (!GameData::noDiamondsAlert && GameData::getDiamonds() < 1) {
        alert_ = Alert::NoDiamonds;
        GameData::noDiamondsAlert = true;
    }
    return result;
}

bool Session::buy(const std::string& id) {
    pressButton();
    double before = GameData::upgradeLevel(id);
    Upgrades::buy(id);
    return GameData::upgradeLevel(id) > before;
}

void Session::step(int direction) {
    pressButton();
    GameData::currentLevel += direction;
    refreshRock();
}

void Session::videoReward() {
    GameData::addDiamond(3);
}

void Session::pressButton() {
    draw();
}

void Session::timedSave() {
    draw();
}

Alert Session::takeAlert() {
    Alert a = alert_;
    alert_ = Alert::None;
    return a;
}

int Session::level() const {
    return GameData::currentLevel;
}
int Session::maxLevel() const {
    return GameData::maxLevelEnabled;
}
int Session::rocks() const {
    return static_cast<int>(GameData::rocksLength);
}
double Session::coins() const {
    return GameData::getCoins();
}
double Session::diamonds() const {
    return GameData::getDiamonds();
}
double Session::power() const {
    return Pickaxe::power;
}
double Session::hitpoints() const {
    return rock_->hitpoints();
}
double Session::taps() const {
    return GameData::taps;
}
double Session::upgradeLevel(const std::string& id) const {
    return GameData::upgradeLevel(id);
}
utils::info::UpgradePrice Session::price(const std::string& id) const {
    return Upgrades::price(id, GameData::upgradeLevel(id));
}
bool Session::canBuy(const std::string& id) const {
    return Upgrades::canBuy(id).enabled;
}
bool Session::atMaximum(const std::string& id) const {
    return Upgrades::canBuy(id).atMaximum;
}

double Session::difficultyAt(int index) {
    return RockItem::difficultyAt(index + 1);
}
double Session::maxHitpointsAt(int index) {
    return RockItem::maxHitpointsAt(index + 1);
}
double Session::moneyAt(int index) {
    return RockItem::moneyAt(index + 1);
}
double Session::tapDamageAt(int index) const {
    return Pickaxe::getDamage(difficultyAt(index));
}
double Session::autoDamageAt(int index) const {
    return Pickaxe::getAutoDamage(difficultyAt(index));
}

double Session::luckAt(int index) const {
    int i = 0;
    for (auto item : world_->catalogue.children("item"))
        if (i++ == index) return item.child("luck").text().as_double();
    return 0;
}

std::pair<double, double> Session::craftBoundsAt(double blacksmith, double quality) const {
    auto kept = GameData::upgrades;
    GameData::upgrades["blacksmith"] = blacksmith;
    GameData::upgrades["quality"] = quality;
    auto bounds = Pickaxe::powerBounds();
    GameData::upgrades = kept;
    return bounds;
}

std::pair<double, double> Session::craftBounds() const {
    return Pickaxe::powerBounds();
}

utils::info::UpgradePrice Session::priceAt(const std::string& id, double storedLevel) const {
    return Upgrades::price(id, storedLevel);
}

double Session::bestElementMultiplier() const {
    double best = 1;
    for (auto child : Upgrades::entry("perfect_chance").child("elements").children())
        best = std::max(best, child.child("multiplier").text().as_double(1));
    return best;
}

std::string Session::saveText() const {
    GameData::save();
    runtime::console::clear();
    std::ifstream in(runtime::platform::documentsDirectory() + GameData::FILENAME, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (text.str().empty())
        throw std::runtime_error("the game could not be saved in " + runtime::platform::documentsDirectory());
    return text.str();
}

nlohmann::json Session::state() const {
    return {{"game", GameData::dumpState()}, {"pickaxe", Pickaxe::dumpState()}, {"rock", rock_->dumpState()}};
}

}  // namespace balance
