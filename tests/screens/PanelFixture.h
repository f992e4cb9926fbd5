#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "delvora/Settings.h"
#include "movu/modules/AdsManager.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "runtime/AdNetworks.h"
#include "runtime/AppRating.h"
#include "runtime/Browser.h"
#include "runtime/Chartboost.h"
#include "runtime/Console.h"
#include "runtime/Driver.h"
#include "runtime/HitSender.h"
#include "runtime/Library.h"
#include "runtime/NativeDialog.h"
#include "runtime/Platform.h"
#include "runtime/PlatformServices.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "screens/alert/AlertData.h"
#include "screens/diamonds/ScreenDiamonds.h"
#include "screens/help/ScreenHelp.h"
#include "screens/records/ScreenRecords.h"
#include "screens/settings/ScreenSettings.h"
#include "screens/upgrade/ScreenUpgrade.h"
#include "screens/upgrade/UpgradeItem.h"
#include "screens/utils/ScreenType.h"
#include "support/FakeGameScreen.h"
#include "zelk/analytics/GoogleAnalytics.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/display/BitmapText.h"
#include "zelk/display/CheckBox.h"
#include "zelk/display/MovieButton.h"
#include "zelk/xml/XMLObject.h"

// An alert of the tests' own in "priority": it keeps the data it was shown with.
class RecordingAlert : public zelk::ScreenBase {
  public:
    RecordingAlert() {
        auto back = std::make_shared<runtime::Sprite>();
        back->graphics().beginFill(0x000000, 0.5);
        back->graphics().drawRect(0, 0, 960, 600);
        addChild(back);
    }
    std::string title() const {
        auto* alert = std::any_cast<screens::alert::AlertData>(&data);
        return alert ? alert->title : "";
    }
};

// The platform services the panels call, the real ones, read and played through their headless state:
// the stand-in video network, the links opened, the native dialogs showing, the app-rating service and
// the analytics hits (kept by the sender; no collector, so nothing leaves the process).
struct HeadlessServices {
    // The video network has a video now, or none and caches none until it has again.
    static void setVideoReady(bool ready) {
        auto& network = runtime::Chartboost::getInstance();
        if (ready)
            network.makeVideoReady();
        else
            network.withholdVideos();
    }
    static bool videoShowing() { return runtime::Chartboost::getInstance().videoShowing(); }
    static std::vector<std::string> links() { return runtime::Browser::opened(); }
    // The native dialogs showing, bottom first, as "ID TITLE / MESSAGE / BUTTON".
    static std::vector<std::string> dialogs() {
        std::vector<std::string> out;
        for (auto& d : runtime::NativeDialog::showing()) {
            std::string buttons;
            for (auto& b : d.buttons) buttons += (buttons.empty() ? "" : ", ") + b;
            out.push_back(std::to_string(d.id) + " " + d.title + " / " + d.message + " / " + buttons);
        }
        return out;
    }
    // Presses the button of the top dialog, as the player does; false when none shows.
    static bool closeDialog() { return runtime::NativeDialog::pressTop(0); }
    // "Rate now" on the rating dialog.
    static bool chooseRate() {
        auto shown = runtime::NativeDialog::showing();
        if (shown.empty() || shown.back().id != runtime::AppRating::DIALOG_ID) return false;
        return runtime::NativeDialog::pressTop(0);
    }
    // The analytics hits sent so far whose "CATEGORY ACTION LABEL" starts with `prefix`, oldest first.
    static std::vector<std::string> hits(const std::string& prefix = "") {
        std::vector<std::string> out;
        auto sent = runtime::HitSender::instance().dumpState();
        for (auto& h : sent["recent"]) {
            std::string line =
                h.value("category", "") + " " + h.value("action", "") + " " + h.value("label", "");
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        }
        return out;
    }
};

// The panels on the shipped data and the program's own asset package, over a game screen of the tests
// (it records what the panels tell the game screen) in the groups of a running game: "screens", "popups"
// and "priority" inside the main content, with the real platform services (see HeadlessServices): the
// video network set up as the start-up does, with no video until a test makes one ready, and the analytics
// tracker running. Scripts run through the driver on virtual time.
class PanelFixture : public ::testing::Test {
  protected:
    session::GameSession gameSession;
    std::unique_ptr<runtime::Runtime> rt;
    std::shared_ptr<runtime::Sprite> mainContent;
    std::shared_ptr<FakeGameScreen> game;
    std::vector<std::string> sounds;
    std::ostringstream out;
    std::unique_ptr<runtime::ScriptDriver> driver;
    std::filesystem::path documents;
    HeadlessServices services;

    // Stage size and device of the run; tests of other screens set them before SetUp.
    int stageWidth = 960, stageHeight = 600;
    runtime::platform::Device device = runtime::platform::Device::Desktop;

    void SetUp() override {
        runtime::console::setEcho(false);
        runtime::console::clear();
        documents = std::filesystem::temp_directory_path() / ("delvora_panels_" + std::to_string(::getpid()));
        std::filesystem::remove_all(documents);
        runtime::platform::Options o;
        o.appDir = DELVORA_SOURCE_DIR;
        o.dataDir = documents.string();
        o.deviceId = "panel-device";
        o.device = device;
        runtime::platform::configure(o);
        // Ads cache at once, so no load is left pending between two steps of a test.
        runtime::ads::Settings ads = runtime::ads::buildSettings();
        ads.chartboost = runtime::ads::Availability::Present;
        ads.cacheDelayMs = 0;
        runtime::ads::configure(ads);
        runtime::HitSender::instance().setCollector("");
        runtime::Runtime::Options ro;
        ro.width = stageWidth;
        ro.height = stageHeight;
        rt = std::make_unique<runtime::Runtime>(ro);

        // The fixture's session gives a new game and empty stores: the data goes into its tree.
        for (const char* file : {"data/config.xml", "data/app.xml", "data/upgrades.xml", "data/language.xml",
                                 "data/rocks.xml"}) {
            auto doc = std::make_shared<pugi::xml_document>();
            ASSERT_TRUE(doc->load_file((std::string(DELVORA_SOURCE_DIR) + "/" + file).c_str())) << file;
            zelk::XMLObject::parser(doc);
        }
        zelk::XMLObject::setDeviceId("panel-device");

        auto& space = runtime::ClassSpace::main();
        space.clear();
        runtime::ClassSpace::main().registerCodeClass<zelk::MovieButton>();
        runtime::ClassSpace::main().registerCodeClass<zelk::CheckBox>();
        runtime::ClassSpace::main().registerCodeClass<zelk::BitmapText>();
        runtime::ClassSpace::main().registerCodeClass<screens::upgrade::UpgradeItem>();
        runtime::ClassSpace::main().registerCodeClass<screens::upgrade::ScreenUpgrade>();
        runtime::ClassSpace::main().registerCodeClass<screens::diamonds::ScreenDiamonds>();
        runtime::ClassSpace::main().registerCodeClass<screens::settings::ScreenSettings>();
        runtime::ClassSpace::main().registerCodeClass<screens::records::ScreenRecords>();
        runtime::ClassSpace::main().registerCodeClass<screens::help::ScreenHelp>();
        std::string error;
        auto pkg = runtime::AssetPackage::load(std::string(DELVORA_SOURCE_DIR) + "/assets/main", &error);
        ASSERT_TRUE(pkg) << error;
        space.addPackage(pkg);
        auto analytics =
            runtime::AssetPackage::load(std::string(DELVORA_SOURCE_DIR) + "/assets/analytics", &error);
        ASSERT_TRUE(analytics) << error;
        space.addPackage(analytics);
        zelk::GoogleAnalytics::registerDefinition();
        zelk::GoogleAnalytics::create({},
                                      zelk::XMLObject::get("config.info.googleAnalytics.account").toString());
        movu::AdsManager::setChartboost(delvora::settings::CHARTBOOST_APP_ID,
                                        delvora::settings::CHARTBOOST_SIGNATURE);
        movu::AdsManager::setVideoRewardedPriority({movu::AdsManager::CHARTBOOST});
        HeadlessServices::setVideoReady(false);

        space.registerLinkage(FakeGameScreen::LINKAGE, [] { return std::make_shared<FakeGameScreen>(); });
        space.registerLinkage(screens::utils::ScreenType::ALERT,
                              [] { return std::make_shared<RecordingAlert>(); });

        mainContent = std::make_shared<runtime::Sprite>();
        rt->stage().addChild(mainContent);
        zelk::ScreenBase::addGroup("main", mainContent);
        for (const char* name : {"screens", "popups", "priority"}) {
            auto layer = std::make_shared<runtime::Sprite>();
            layer->setName(name);
            mainContent->addChild(layer);
            zelk::ScreenBase::addGroup(name, layer);
        }
        game = std::dynamic_pointer_cast<FakeGameScreen>(
            zelk::ScreenBase::showScreenByLinkage(FakeGameScreen::LINKAGE, "screens"));
        rt->advance(600);
        gameSession.sounds().setPlayer([this](const std::string& group) { sounds.push_back(group); });

        driver = std::make_unique<runtime::ScriptDriver>(*rt, out);
        driver->addDumpSection("groups", [] { return zelk::ScreenBase::dumpGroups(); });
        driver->addDumpSection("game", [] { return utils::info::GameData::dumpState(); });
        driver->setPrefixResolver(zelk::ScreenBase::resolveDriverPath);
        runtime::services::registerDriver(*driver);
    }

    void TearDown() override {
        // A dialog or a video the test left open goes with its runtime.
        while (runtime::NativeDialog::pressTop(0)) {
        }
        if (HeadlessServices::videoShowing()) runtime::Chartboost::getInstance().closeVideo();
        movu::AdsManager::reset();
        zelk::GoogleAnalytics::instance.reset();
        driver.reset();
        game.reset();
        zelk::ScreenBase::reset();
        mainContent.reset();
        rt.reset();
        runtime::ClassSpace::main().clear();
        std::filesystem::remove_all(documents);
    }

    // Runs script lines; the test fails with the driver's message when a line fails.
    void run(const std::string& script) {
        std::istringstream in(script);
        int code = driver->run(in, "test");
        ASSERT_EQ(code, 0) << (runtime::console::lines().empty() ? "" : runtime::console::lines().back());
    }

    std::shared_ptr<zelk::ScreenBase> popup() const { return zelk::ScreenBase::getScreen("popups"); }
    std::shared_ptr<zelk::ScreenBase> priority() const { return zelk::ScreenBase::getScreen("priority"); }

    // Shows a panel in "popups" and lets its slide in finish.
    template <class T>
    std::shared_ptr<T> open(const char* linkage) {
        auto screen = zelk::ScreenBase::showScreenByLinkage(linkage, "popups");
        rt->advance(500);
        return std::dynamic_pointer_cast<T>(screen);
    }

    // A named descendant of a display object by the names from it down ("buttonAdd", "a/b").
    static runtime::DisplayObjectPtr find(const runtime::DisplayObjectPtr& from, const std::string& path) {
        runtime::DisplayObjectPtr node = from;
        std::size_t start = 0;
        while (node && start <= path.size()) {
            std::size_t slash = path.find('/', start);
            std::string name =
                path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(node);
            node = container ? container->getChildByName(name) : nullptr;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return node;
    }
    template <class T>
    static std::shared_ptr<T> findAs(const runtime::DisplayObjectPtr& from, const std::string& path) {
        return std::dynamic_pointer_cast<T>(find(from, path));
    }
    // What a bitmap text of the panel shows.
    static std::string textOf(const runtime::DisplayObjectPtr& from, const std::string& path) {
        auto label = findAs<zelk::BitmapText>(from, path);
        return label ? label->text() : "<no label " + path + ">";
    }
    // Whether the object and every parent up to the stage is visible.
    static bool shown(const runtime::DisplayObjectPtr& obj) {
        if (!obj || !obj->stage()) return false;
        for (const runtime::DisplayObject* o = obj.get(); o; o = o->parent())
            if (!o->visible()) return false;
        return true;
    }
};
