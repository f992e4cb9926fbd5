#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "runtime/Clock.h"
#include "runtime/FileRequest.h"
#include "runtime/Geometry.h"
#include "runtime/Sprite.h"
#include "screens/main/Backdrop.h"

namespace runtime {
class TextField;
}

// The root object of the display tree. It owns the start-up: it prepares the platform, reads the
// configuration and through it the data files, loads the sprite sheets and asset packages, fits the
// 960 x 600 content to the screen and then hands over to the main screen. For the rest of the run it
// follows the application in and out of the foreground.
namespace session {
class GameSession;
}

class MainLoader : public runtime::Sprite {
  public:
    static constexpr const char* XML_PATH = "data/config.xml";
    static constexpr double COLLECTION_PERIOD = 30000;
    static constexpr double SAVE_PERIOD = 45000;
    static constexpr double HEARTBEAT_PERIOD = 60000;
    static constexpr double PLAY_SECOND = 1000;

    // Where the start-up has got to, in the order it gets there.
    enum class Phase { Created, Started, ConfigLoaded, FilesLoaded, SpritesLoaded, AssetsLoaded, Failed };

    struct SpriteSheetEntry {
        std::string file;
    };

    // The start-up of the game of `session` (the program's, built in main): the session is made current
    // as the start-up begins, so the save it loads and the screens it shows are that session's. Without
    // one the start-up runs in whatever session is current.
    explicit MainLoader(session::GameSession* session = nullptr);
    ~MainLoader() override;
    session::GameSession* session() const { return session_; }
    std::string kind() const override { return "MainLoader"; }

    // Every screen lives inside this container; it is scaled and centred to fit the screen.
    std::shared_ptr<runtime::Sprite> mainContent;
    // The cave beyond the design area, beneath mainContent with its fitting.
    std::shared_ptr<screens::main::Backdrop> backdrop_;
    void showBackdrop();
    // The configuration as parsed, kept for the run.
    std::shared_ptr<pugi::xml_document> xml;
    // The visible screen area in design units, computed once the data files are in.
    runtime::Point resolution;
    std::vector<SpriteSheetEntry> spriteList;

    Phase phase() const { return phase_; }
    static std::string phaseName(Phase p);
    // Number of levels, counted from the rock catalogue when the data files are in.
    int rocksLength() const;
    bool failed() const { return phase_ == Phase::Failed; }
    // The load chain has reached its end: the point where the main screen is shown.
    bool finished() const { return phase_ == Phase::AssetsLoaded; }
    // 1 after a start-up failure, 0 otherwise.
    int exitCode() const { return failed() ? 1 : 0; }
    const std::string& errorText() const { return errorText_; }
    // The start-up's state for the driver's dump.
    nlohmann::json dumpState() const;

    // Fitting the content to a stage size: the scale and position of mainContent.
    static void fitContent(runtime::DisplayObject& content, runtime::Point scale, runtime::Point resolution);

  private:
    void onAddedToStage();
    void setParams();
    void loadGame();
    void setEvents();
    // Ad mediation for rewarded video, per platform; its own guard ends it at the first error.
    void setADS();
    // The heartbeat's analytics event.
    void showDevice();

    // A queue gave up on a file after its retries.
    void onQueueError(runtime::Event& e);
    void onXMLLoaded();
    void onFilesLoaded();
    void onLoadSprites();
    void loadAssets();
    void onAssetLoaded();
    void onApplicationActivate();
    void onApplicationDeactivate();

    // Stops the start-up: one console line naming the file and the fault, the text in the window, and
    // (headless) the program ends with exit code 1.
    void fail(const std::string& message);
    // A step of the load chain: an error it raises stops the start-up with that error.
    template <class F>
    void chainStep(const char* where, F&& step);

    session::GameSession* session_ = nullptr;
    Phase phase_ = Phase::Created;
    std::string errorText_;
    runtime::FileRequestPtr configRequest_;
    runtime::Subscriptions startSubs_;
    runtime::Subscriptions stageSubs_;
    runtime::Subscriptions fileQueueSubs_;
    runtime::Subscriptions assetQueueSubs_;
    runtime::Subscriptions appSubs_;
    runtime::Subscriptions sheetSubs_;
    runtime::TimerHandle collectTimer_;
    runtime::TimerHandle saveTimer_;
    runtime::TimerHandle heartbeatTimer_;
    runtime::TimerHandle playTimer_;
    std::shared_ptr<runtime::TextField> errorField_;
};
