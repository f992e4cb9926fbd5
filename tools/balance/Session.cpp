#include "Session.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "rules/GameData.h"
#include "rules/GameRecords.h"
#include "rules/Pickaxe.h"
#include "rules/Rock.h"
#include "rules/RuleEvents.h"
#include "rules/SaveBackups.h"
#include "rules/Upgrades.h"
#include "runtime/Console.h"
#include "runtime/Event.h"
#include "runtime/Platform.h"
#include "runtime/Random.h"
#include "runtime/Runtime.h"
#include "session/GameSession.h"
#include "session/GameSounds.h"
#include "zelk/xml/XMLObject.h"

namespace balance {

using rules::GameData;
using rules::Pickaxe;
using rules::Rock;
using rules::Upgrades;

struct Session::World {
    runtime::Runtime rt{[] {
        runtime::Runtime::Options o;
        o.headless = true;
        o.audio = false;
        return o;
    }()};
    // A new game with its rule events and its sounds, current while the session lives.
    session::GameSession game;
    runtime::Subscriptions heard;
    pugi::xml_node catalogue;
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

std::filesystem::path scratchRoot() {
    std::error_code ec;
    std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0) return memory;
    return std::filesystem::temp_directory_path();
}

Session::Session(const SessionOptions& options) : draws_(options.draws) {
    runtime::platform::Options platform;
    platform.appDir = options.appDir.empty() ? std::string(DELVORA_SOURCE_DIR) : options.appDir;
    platform.dataDir = options.dataDir;
    platform.deviceId = options.deviceId;
    runtime::platform::configure(platform);
    runtime::seedRandom(options.seed);
    // The rules' console lines (a save's folder, mended values) are not the tool's output.
    runtime::console::setEcho(false);

    // The world's game session starts a new game with empty stores: the data goes into its tree.
    world_ = std::make_unique<World>();
    for (const char* file : {"upgrades.xml", "language.xml", "rocks.xml"})
        loadDataFile(platform.appDir, file);
    // The save key is made of the device id: the platform's own when none is given, as in the game.
    std::string deviceId = runtime::platform::deviceId();
    zelk::XMLObject::setDeviceId(deviceId);
    if (!options.saveText.empty() && !GameData::applySaveText(options.saveText))
        throw std::runtime_error("the save cannot be read with the key of device '" + deviceId + "'");

    // What the shown game does around the rules: the four effects each draw their file, the game screen
    // logs one message of a craft's list; the alerts it puts up stop the player until dismissed.
    auto& game = world_->game;
    game.sounds().setPlayer([this](const std::string&) { draw(); });
    auto& events = game.events();
    world_->heard +=
        events.listen<rules::DiamondFound>([this](rules::DiamondFound&) { diamondsFound_ += 1; });
    world_->heard +=
        events.listen<rules::RockDestroyed>([this](rules::RockDestroyed&) { rocksDestroyed_ += 1; });
    world_->heard += events.listen<rules::TrophyWon>([this](rules::TrophyWon&) { alert_ = Alert::Trophy; });
    world_->heard +=
        events.listen<rules::UpgradeHintDue>([this](rules::UpgradeHintDue&) { alert_ = Alert::UpgradeHint; });
    world_->heard += events.listen<rules::CraftDone>([this](rules::CraftDone&) { draw(); });

    world_->catalogue = zelk::XMLObject::getXMLByName("rocks")->document_element();
    GameData::rocksLength = 0;
    for (auto item : world_->catalogue.children("item")) {
        (void)item;
        GameData::rocksLength += 1;
    }
    rock_ = std::make_shared<Rock>();
    GameData::currentRockMovie = rock_;
    refreshRock();
}

Session::~Session() {
    GameData::currentRockMovie.reset();
    rock_.reset();
    // Its session takes the data it loaded with it.
    world_.reset();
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
    // Between the hits the rock widget plays the hit sound and turns the burst to a random angle.
    rock_->tapRock([this](double) {
        session::sounds().hit();
        draw();
    });
}

void Session::autoHit() {
    rock_->setAutoDamage();
}

CraftResult Session::craft() {
    CraftResult result;
    result.oldPower = Pickaxe::power;
    double diamonds = GameData::getDiamonds();
    // The craft button's price is one diamond.
    result.better = Pickaxe::craft(1);
    result.free = GameData::getDiamonds() >= diamonds;
    // A better pickaxe is saved, and each save leaves a console line; a long run would keep them all.
    runtime::console::clear();
    result.newPower = Pickaxe::power;
    result.element = Pickaxe::element.value_or("");
    // The craft control's own rule: the first time its button goes disabled it puts up the alert.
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
    session::sounds().button();
}

void Session::timedSave() {
    draw();
}

void Session::playedBefore(double seconds) {
    lastBackupAt_ = GameData::timePlayed;
    GameData::timePlayed += seconds;
}

void Session::playSecond() {
    rules::GameRecords::countPlaySecond();
    if (GameData::timePlayed - lastBackupAt_ < rules::SaveBackups::PERIOD_SECONDS) return;
    lastBackupAt_ = GameData::timePlayed;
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
rules::UpgradePrice Session::price(const std::string& id) const {
    return Upgrades::price(id, GameData::upgradeLevel(id));
}
bool Session::canBuy(const std::string& id) const {
    return Upgrades::canBuy(id).enabled;
}
bool Session::atMaximum(const std::string& id) const {
    return Upgrades::canBuy(id).atMaximum;
}

double Session::difficultyAt(int index) {
    return Rock::difficultyAt(index + 1);
}
double Session::maxHitpointsAt(int index) {
    return Rock::maxHitpointsAt(index + 1);
}
double Session::moneyAt(int index) {
    return Rock::moneyAt(index + 1);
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

rules::UpgradePrice Session::priceAt(const std::string& id, double storedLevel) const {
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
    return {{"game", GameData::dumpState()},
            {"pickaxe", Pickaxe::dumpState()},
            {"rock",
             {{"hitpoints", rock_->hitpoints()},
              {"maxHitpoints", rock_->maxHitpoints()},
              {"money", rock_->money()},
              {"difficulty", rock_->difficulty()}}}};
}

}  // namespace balance
