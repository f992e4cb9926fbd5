#include "MainLoader.h"

#include <delvora/Settings.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string_view>
#include <vector>

#include "assets/analytics/AnalyticsAsset.h"
#include "core/loader/FileLoaderItem.h"
#include "core/loader/LoaderItem.h"
#include "events/LoaderEvent.h"
#include "events/MainEvent.h"
#include "movu/modules/AdsManager.h"
#include "rules/GameData.h"
#include "rules/GameRecords.h"
#include "rules/SaveBackups.h"
#include "runtime/Console.h"
#include "runtime/Guard.h"
#include "runtime/Library.h"
#include "runtime/MovieClip.h"
#include "runtime/Platform.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/Utf8.h"
#include "screens/main/MainData.h"
#include "screens/utils/ScreenData.h"
#include "screens/utils/ScreenGroupName.h"
#include "screens/utils/ScreenType.h"
#include "session/GameSession.h"
#include "utils/info/AppData.h"
#include "utils/info/FileData.h"
#include "utils/info/PopupData.h"
#include "utils/info/getScale.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/debug/Trace.h"
#include "zelk/platform/files/FileManager.h"
#include "zelk/platform/os/isMobile.h"
#include "zelk/platform/setLandscapeOrientation.h"
#include "zelk/spmanager/SpriteSheetManager.h"
#include "zelk/utils/StringUtils.h"
#include "zelk/utils/getBasepath.h"
#include "zelk/utils/getNumberWithPoints.h"
#include "zelk/utils/getType.h"
#include "zelk/xml/XMLObject.h"

using runtime::Event;
using runtime::Runtime;

namespace {
// The line (from 1) of a byte offset.
std::size_t lineOf(const std::string& text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// A data file must be UTF-8: a stray byte of another encoding would otherwise show as a tag mismatch (it
// swallows the bytes after it) or pass into the texts the screens show. Files that announce UTF-16 or
// UTF-32 with a byte-order mark are left to the XML reader, which takes them. Empty when the text is fine.
std::string encodingFault(const std::string& text) {
    auto starts = [&](std::string_view mark) { return text.compare(0, mark.size(), mark) == 0; };
    if (starts("\xFE\xFF") || starts("\xFF\xFE") || starts(std::string_view("\0\0\xFE\xFF", 4))) return {};
    std::size_t bad = runtime::utf8::firstInvalid(text);
    if (bad == std::string::npos) return {};
    static constexpr char HEX[] = "0123456789ABCDEF";
    auto byte = static_cast<unsigned char>(text[bad]);
    return std::string("not UTF-8 text (byte 0x") + HEX[byte >> 4] + HEX[byte & 15] + " on line " +
           std::to_string(lineOf(text, bad)) + " is no UTF-8 character)";
}

// A data file of the list that should be XML but did not parse: the reason, with its line.
std::string xmlFault(const std::string& text) {
    if (std::string fault = encodingFault(text); !fault.empty()) return fault;
    pugi::xml_document doc;
    auto res = doc.load_buffer(text.data(), text.size());
    if (res) return {};
    return std::string("not well-formed XML (") + res.description() + ", line " +
           std::to_string(lineOf(text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(res.offset, 0)))) +
           ")";
}

// The file a data document came from, for messages: the configuration's entry of that name.
std::string fileOfDocument(const std::string& rootName) {
    auto record = utils::info::FileData::getFileByName(rootName);
    return record ? record->file : "the \"" + rootName + "\" data file";
}

// Values the rules read as numbers, where a text would pass in silence as not-a-number: the luck of each
// rock; an upgrade's value and maximum, its fixed levels (level_0, level_1, ...: level_n holds formulas)
// and the multiplier and weight of each element. Blank counts as 0, as the rules read it.
void reportTextInNumbers() {
    std::vector<std::string> found;
    auto check = [&](const std::string& file, const std::string& where, pugi::xml_node element) {
        if (!element) return;
        std::string text = zelk::StringUtils::trim(element.child_value());
        if (text.empty() || zelk::parseNumber(text)) return;
        found.push_back(file + " " + where + " <" + element.name() + "> \"" + runtime::utf8::excerpt(text) +
                        "\"");
    };
    if (auto rocks = zelk::XMLObject::getXMLByName("rocks")) {
        std::string file = fileOfDocument("rocks");
        std::size_t index = 0;
        for (auto item : rocks->document_element().children("item"))
            check(file, "item " + std::to_string(++index), item.child("luck"));
    }
    if (auto upgrades = zelk::XMLObject::getXMLByName("upgrades")) {
        std::string file = fileOfDocument("upgrades");
        for (auto upgrade : upgrades->document_element().children()) {
            if (upgrade.type() != pugi::node_element) continue;
            std::string id = upgrade.name();
            check(file, id, upgrade.child("value"));
            check(file, id, upgrade.child("max"));
            for (auto part : upgrade.children()) {
                std::string name = part.name();
                bool fixedLevel = name.rfind("level_", 0) == 0 && name.size() > 6 &&
                                  name.find_first_not_of("0123456789", 6) == std::string::npos;
                if (!fixedLevel) continue;
                for (auto value : part.children())
                    if (value.type() == pugi::node_element) check(file, id + " " + name, value);
            }
            for (auto element : upgrade.child("elements").children()) {
                if (element.type() != pugi::node_element) continue;
                check(file, id + " " + element.name(), element.child("multiplier"));
                check(file, id + " " + element.name(), element.child("value"));
            }
        }
    }
    if (found.empty()) return;
    std::string line = "MainLoader: numbers in the data files that are text (read as not-a-number): ";
    for (std::size_t i = 0; i < found.size(); ++i) line += (i ? "; " : "") + found[i];
    runtime::console::write(line);
}

// The settings of data/config.xml and data/app.xml that are numbers: a text there is read as the setting's
// default, and the console says which.
void reportTextInSettings(const pugi::xml_node& config) {
    struct Setting {
        const char* path;  // below the root element
        double byDefault;
    };
    std::vector<std::string> found;
    auto check = [&](const std::string& file, pugi::xml_node root, const Setting& s) {
        pugi::xml_node element = root.first_element_by_path(s.path, '/');
        if (!element) return;
        std::string text = zelk::StringUtils::trim(element.child_value());
        if (text.empty() || zelk::parseNumber(text)) return;
        found.push_back(file + " <" + s.path + "> \"" + runtime::utf8::excerpt(text) + "\" (read as " +
                        zelk::numberToText(s.byDefault) + ")");
    };
    for (const Setting& s : {Setting{"debug", 0}, Setting{"info/width", 960}, Setting{"info/height", 600},
                             Setting{"info/googleAnalytics/debugMode", 0}})
        check(std::string(MainLoader::XML_PATH), config, s);
    if (auto app = zelk::XMLObject::getXMLByName("app"))
        check(fileOfDocument("app"), app->document_element(), Setting{"splashScreenDelay", 2000});
    if (found.empty()) return;
    std::string line = "MainLoader: settings in the data files that are text instead of numbers: ";
    for (std::size_t i = 0; i < found.size(); ++i) line += (i ? "; " : "") + found[i];
    runtime::console::write(line);
}

// A file that holds more than one document: the XML reader keeps the first root element and the rest
// would pass unseen (a file pasted in twice, two versions run together).
void reportDoubledDocument(const std::string& file, const std::string& text) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return;
    std::vector<std::string> roots;
    for (auto child : doc.children())
        if (child.type() == pugi::node_element) roots.push_back(std::string("<") + child.name() + ">");
    if (roots.size() < 2) return;
    std::string names;
    for (std::size_t i = 0; i < roots.size() && i < 4; ++i) names += (i ? ", " : "") + roots[i];
    if (roots.size() > 4) names += ", ...";
    runtime::console::write("MainLoader: " + file + " holds " + std::to_string(roots.size()) +
                            " documents (root elements " + names + "); only the first is read");
}

// Sounds are played from the application folder's sounds/; without it the game plays silent.
void reportMissingSounds() {
    std::string folder = runtime::platform::applicationDirectory() + "sounds";
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return;
    runtime::console::write("MainLoader: there is no sounds folder at " + folder +
                            "; the game plays without sound");
}
}  // namespace

MainLoader::MainLoader(session::GameSession* session) : session_(session) {
    setName("MainLoader");
    // The analytics package's root class and its tracker get their code before the package loads.
    assets::analytics::AnalyticsAsset::registerCodeClass();
    mainContent = runtime::make<runtime::Sprite>("mainContent");
    addChild(mainContent);
    startSubs_ += addEventListener(runtime::EventType::ADDED_TO_STAGE, [this](Event&) { onAddedToStage(); });
}

MainLoader::~MainLoader() = default;

std::string MainLoader::phaseName(Phase p) {
    switch (p) {
        case Phase::Created:
            return "created";
        case Phase::Started:
            return "started";
        case Phase::ConfigLoaded:
            return "configLoaded";
        case Phase::FilesLoaded:
            return "filesLoaded";
        case Phase::SpritesLoaded:
            return "spritesLoaded";
        case Phase::AssetsLoaded:
            return "assetsLoaded";
        case Phase::Failed:
            return "failed";
    }
    return "unknown";
}

template <class F>
void MainLoader::chainStep(const char* where, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        // The load chain has no way round a step that failed: stop with the reason, in the one form of a
        // caught failure.
        fail(runtime::failureLine(where, e.what()));
    }
}

void MainLoader::onAddedToStage() {
    startSubs_.clear();
    if (session_) session_->activate();
    // One guard around the three steps: a failing step stops the ones after it.
    runtime::guard("MainLoader.onAddedToStage", [this] {
        setParams();
        loadGame();
        setEvents();
    });
}

void MainLoader::setParams() {
    auto& rt = Runtime::instance();
    auto& stage = rt.stage();
    phase_ = Phase::Started;
    zelk::Trace::debug(zelk::FileManager::CACHE_DIR().string());
    screens::utils::ScreenData::loaderInfo = runtime::platform::programLocation();
    utils::info::PopupData::loaderInfo = runtime::platform::programLocation();
    zelk::FileManager::androidFolder = "delvora";
    stage.setAlign("TL");
    stage.setScaleMode("noScale");
    mainContent->setVisible(false);

    std::string basepath = zelk::getBasepath(runtime::platform::programLocation());
    configRequest_ = runtime::FileRequest::create();
    configRequest_->load(basepath + XML_PATH);
    core::loader::FileLoaderItem::basepath = basepath;
    zelk::ScreenBase::setScreenRecordLookup(
        [](std::string_view linkage) { return screens::utils::ScreenData::getScreenByLinkage(linkage); });
    zelk::ScreenBase::addGroup(screens::utils::ScreenGroupName::MAIN, mainContent);
    // The main screen makes the other groups; a script may wait for them before they are there.
    zelk::ScreenBase::declareGroupNames(
        {screens::utils::ScreenGroupName::MAIN, screens::utils::ScreenGroupName::SCREENS,
         screens::utils::ScreenGroupName::POPUPS, screens::utils::ScreenGroupName::PRIORITY});

    runtime::platform::setKeepAwake(true);
    collectTimer_ = rt.clock().setInterval(COLLECTION_PERIOD, [] { runtime::platform::reclaimMemory(); });
    saveTimer_ = rt.clock().setInterval(SAVE_PERIOD, [] { utils::info::GameData::save(); });
    stage.setInputMode("touchPoint");
    zelk::setLandscapeOrientation(stage);
    heartbeatTimer_ = rt.clock().setInterval(HEARTBEAT_PERIOD, [this] { showDevice(); });
    // Time played, and the rolling backup every ten minutes of it.
    playTimer_ = rt.clock().setInterval(PLAY_SECOND, [] {
        rules::GameRecords::countPlaySecond();
        rules::SaveBackups::onPlaySecond();
    });
}

void MainLoader::showDevice() {
    zelk::ABGoogleAnalytics::trackEvent(zelk::isAndroid() ? "android" : "ios", "v1.90", "check");
}

void MainLoader::setADS() {
    runtime::guard("MainLoader.setADS", [] {
        using movu::AdsManager;
        namespace settings = delvora::settings;
        if (zelk::isAndroid()) {
            AdsManager::setAdMob(settings::ADMOB_ANDROID);
            AdsManager::setChartboost(settings::CHARTBOOST_APP_ID, settings::CHARTBOOST_SIGNATURE);
            AdsManager::setAmazon(settings::AMAZON_APP_KEY);
        } else {
            AdsManager::setAdMob(settings::ADMOB_IOS);
            AdsManager::setChartboost(settings::CHARTBOOST_APP_ID, settings::CHARTBOOST_SIGNATURE);
        }
        AdsManager::setVideoRewardedPriority({AdsManager::CHARTBOOST});
    });
}

void MainLoader::loadGame() {
    zelk::Trace::debug("LOAD GAME");
    bool loaded = utils::info::GameData::load();
    // Saves from before the records were kept learn their best pickaxe from the one held.
    rules::GameRecords::notePickaxe();
    rules::SaveBackups::atStart(loaded);
    setADS();
}

void MainLoader::setEvents() {
    auto& rt = Runtime::instance();
    stageSubs_ += rt.stage().addEventListener(events::MainEvent::KILL_LOADER, [this](Event&) {
        stageSubs_.clear();
        events::MainEvent init(events::MainEvent::INIT);
        Runtime::instance().stage().dispatchEvent(init);
    });
    startSubs_ += configRequest_->addEventListener(runtime::FileRequestEvent::COMPLETE, [this](Event&) {
        chainStep("MainLoader.onXMLLoaded", [this] { onXMLLoaded(); });
    });
    startSubs_ += configRequest_->addEventListener(
        runtime::FileRequestEvent::IO_ERROR, [this](Event& e) { fail(e.as<runtime::IOErrorEvent>()->text); });
    using core::loader::FileLoaderItem;
    using core::loader::LoaderItem;
    using events::LoaderEvent;
    assetQueueSubs_ += LoaderItem::addEventListener(LoaderEvent::LOAD_LIST_COMPLETE, [this](Event&) {
        chainStep("MainLoader.onAssetLoaded", [this] { onAssetLoaded(); });
    });
    assetQueueSubs_ += LoaderItem::addEventListener(LoaderEvent::LOAD_LIST_PROGRESS, [](Event&) {});
    assetQueueSubs_ +=
        LoaderItem::addEventListener(LoaderEvent::LOAD_LIST_ERROR, [this](Event& e) { onQueueError(e); });
    fileQueueSubs_ += FileLoaderItem::addEventListener(LoaderEvent::LOAD_LIST_COMPLETE, [this](Event&) {
        chainStep("MainLoader.onFilesLoaded", [this] { onFilesLoaded(); });
    });
    fileQueueSubs_ += FileLoaderItem::addEventListener(LoaderEvent::LOAD_LIST_PROGRESS, [](Event&) {});
    fileQueueSubs_ +=
        FileLoaderItem::addEventListener(LoaderEvent::LOAD_LIST_ERROR, [this](Event& e) { onQueueError(e); });
    appSubs_ += rt.application().addEventListener(runtime::EventType::ACTIVATE, [this](Event&) {
        runtime::guard("MainLoader.onApplicationActivate", [this] { onApplicationActivate(); });
    });
    appSubs_ += rt.application().addEventListener(runtime::EventType::DEACTIVATE, [this](Event&) {
        runtime::guard("MainLoader.onApplicationDeactivate", [this] { onApplicationDeactivate(); });
    });
}

void MainLoader::onQueueError(Event& e) {
    auto* le = e.as<events::LoaderEvent>();
    if (!le) return fail("a file could not be loaded");
    // The queue's text usually names the file already.
    fail(le->text.find(le->url) != std::string::npos ? le->text : le->url + ": " + le->text);
}

void MainLoader::onXMLLoaded() {
    const std::string& text = configRequest_->data();
    auto doc = std::make_shared<pugi::xml_document>();
    if (std::string fault = encodingFault(text); !fault.empty())
        return fail(std::string(XML_PATH) + ": " + fault);
    auto res = doc->load_buffer(text.data(), text.size());
    if (!res) return fail(std::string(XML_PATH) + ": " + xmlFault(text));
    if (!doc->document_element()) return fail(std::string(XML_PATH) + ": no root element");
    xml = doc;
    utils::info::AppData::setData(*doc);
    zelk::XMLObject::parser(doc);
    phase_ = Phase::ConfigLoaded;
    auto files = utils::info::FileData::getFiles();
    if (files.empty()) return onFilesLoaded();
    core::loader::FileLoaderItem::loadList(files, "files");
}

void MainLoader::onFilesLoaded() {
    if (failed()) return;
    fileQueueSubs_.clear();
    // A data file that is not UTF-8 is refused even when it parsed, before its texts reach the screens.
    for (auto& record : utils::info::FileData::list()) {
        auto item = core::loader::FileLoaderItem::getDataByURL(record->file);
        if (!item) continue;
        if (std::string fault = encodingFault(item->content); !fault.empty())
            return fail(record->file + ": " + fault);
    }
    // A data file that is not well-formed XML never reaches the tree: say which one and why.
    for (auto& record : utils::info::FileData::list()) {
        if (!std::holds_alternative<std::string>(record->data)) continue;
        const std::string& text = std::get<std::string>(record->data);
        std::string fault = xmlFault(text);
        // Well-formed yet kept as text: the data tree refused it (the console line says why).
        if (fault.empty()) fault = "not taken into the data tree";
        return fail(record->file + ": " + fault);
    }
    zelk::XMLObject::setDeviceId(runtime::platform::deviceId());
    auto rocks = zelk::XMLObject::getXMLByName("rocks");
    if (!rocks)
        return fail(std::string(XML_PATH) +
                    ": the data files hold no rock catalogue (root element \"rocks\")");
    utils::info::GameData::rocksLength = 0;
    for (auto item : rocks->document_element().children("item")) {
        (void)item;
        ++utils::info::GameData::rocksLength;
    }
    // Without a rock there is no level to play.
    if (utils::info::GameData::rocksLength == 0)
        return fail(fileOfDocument("rocks") + ": the rock catalogue holds no rock (no \"item\" element)");
    reportTextInNumbers();
    // The save came in before the upgrades' rules: levels past an upgrade's maximum are mended now.
    utils::info::GameData::mendUpgradeLevels();
    reportTextInSettings(xml->document_element());
    reportDoubledDocument(XML_PATH, configRequest_->data());
    for (auto& record : utils::info::FileData::list())
        if (auto item = core::loader::FileLoaderItem::getDataByURL(record->file))
            reportDoubledDocument(record->file, item->content);
    reportMissingSounds();
    phase_ = Phase::FilesLoaded;

    runtime::Point s = utils::info::getScale();
    resolution = utils::info::getResolution();
    fitContent(*mainContent, s, resolution);
    mainContent->setVisible(true);
    showBackdrop();

    spriteList.clear();
    for (auto data : xml->document_element().child("sprites").children("data"))
        spriteList.push_back({data.attribute("file").as_string()});
    if (spriteList.empty()) return onLoadSprites();
    std::vector<std::string> paths;
    for (auto& entry : spriteList) paths.push_back(entry.file);
    auto loaders = zelk::SpriteSheetManager::loadList(paths, [this](const auto&) {
        sheetSubs_.clear();
        chainStep("MainLoader.onLoadSprites", [this] { onLoadSprites(); });
    });
    // A sheet that cannot be had after its retries would hold the start-up forever: stop with its name.
    for (auto& loader : loaders) {
        sheetSubs_ += loader->addEventListener(runtime::FileRequestEvent::IO_ERROR, [this](Event& e) {
            auto* io = e.as<runtime::IOErrorEvent>();
            fail(io ? io->text : std::string("a sprite sheet cannot be loaded"));
        });
    }
}

void MainLoader::showBackdrop() {
    // The cave goes on beneath the screens into whatever margins the fitting leaves.
    if (!backdrop_)
        backdrop_ =
            runtime::ClassSpace::main().createAs<screens::main::Backdrop>(screens::main::Backdrop::LINKAGE);
    if (!backdrop_) return;
    addChildAt(backdrop_, 0);
    backdrop_->follow(mainContent);
}

int MainLoader::rocksLength() const {
    return static_cast<int>(utils::info::GameData::rocksLength);
}

void MainLoader::fitContent(runtime::DisplayObject& content, runtime::Point scale, runtime::Point res) {
    content.setScaleX(scale.x);
    content.setScaleY(scale.x);
    content.setX((res.x - 960) / 2 * scale.x);
    content.setY((res.y - 600) / 2 * scale.x);
}

void MainLoader::onLoadSprites() {
    if (failed()) return;
    phase_ = Phase::SpritesLoaded;
    loadAssets();
}

void MainLoader::loadAssets() {
    std::vector<std::string> packages = screens::utils::ScreenData::getPackages();
    for (auto& p : utils::info::PopupData::getPackages()) packages.push_back(p);
    if (packages.empty()) return onAssetLoaded();
    core::loader::LoaderItem::loadList(packages, runtime::ClassSpace::main(), "main");
}

void MainLoader::onAssetLoaded() {
    if (failed()) return;
    assetQueueSubs_.clear();
    phase_ = Phase::AssetsLoaded;
    const auto& account = zelk::XMLObject::get("config.info.googleAnalytics.account");
    if (account.text() && !account.text()->empty()) {
        if (auto asset = runtime::ClassSpace::main().create("assets.analytics.AnalyticsAsset"))
            Runtime::instance().stage().addChild(asset);
        else
            zelk::Trace::debug("MainLoader: the analytics package has no assets.analytics.AnalyticsAsset");
    }
    zelk::ScreenManager::showScreen(screens::utils::ScreenGroupName::MAIN,
                                    screens::main::MainData{runtime::platform::programLocation()});
}

void MainLoader::onApplicationActivate() {
    utils::info::GameData::isActived = true;
    Runtime::instance().resume();
}

void MainLoader::onApplicationDeactivate() {
    utils::info::GameData::save();
    utils::info::GameData::isActived = false;
    if (utils::info::GameData::canPause) Runtime::instance().pause();
}

void MainLoader::fail(const std::string& message) {
    if (failed()) return;
    phase_ = Phase::Failed;
    errorText_ = message;
    runtime::console::write("Delvora could not start: " + message, runtime::log::Level::Error);
    auto& rt = Runtime::instance();
    // The player sees what went wrong instead of an empty window.
    errorField_ = runtime::make<runtime::TextField>("startupError");
    runtime::TextFormat f = errorField_->defaultTextFormat();
    f.size = 16;
    f.color = 0xFFFFFF;
    errorField_->setDefaultTextFormat(f);
    errorField_->setMultiline(true);
    errorField_->setWordWrap(true);
    errorField_->setWidth(rt.stage().stageWidth() - 80);
    errorField_->setHeight(rt.stage().stageHeight() - 80);
    errorField_->setPosition(40, 40);
    errorField_->setText("Delvora could not start.\n\n" + message);
    rt.stage().addChild(errorField_);
    if (rt.headless()) rt.requestQuit();
}

nlohmann::json MainLoader::dumpState() const {
    nlohmann::json j;
    j["phase"] = phaseName(phase_);
    j["rocksLength"] = utils::info::GameData::rocksLength;
    j["resolution"] = {{"x", resolution.x}, {"y", resolution.y}};
    j["mainContent"] = {{"x", mainContent->x()},
                        {"y", mainContent->y()},
                        {"scaleX", mainContent->scaleX()},
                        {"scaleY", mainContent->scaleY()},
                        {"visible", mainContent->visible()}};
    if (failed()) j["error"] = errorText_;
    return j;
}
