#include "Session.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "content/GameContent.h"
#include "content/GameSceneContent.h"
#include "content/MenuSceneContent.h"
#include "menu/PlayerProgress.h"
#include "menu/csMainMenu_2.h"
#include "model/GameSettings.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/SystemClock.h"
#include "autoplay/AutoPlayer.h"
#include "autoplay/InputScript.h"
#include "autoplay/InputScriptRunner.h"
#include "level/LevelManager.h"
#include "platform/core/AssetDirectory.h"
#include "platform/services/Directories.h"
#include "platform/core/Engine.h"
#include "platform/services/LocalAdvertisingService.h"
#include "platform/services/Preferences.h"
#include "platform/core/ScriptedInput.h"
#include "platform/core/Services.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/WebClient.h"
#include "content/AdsContent.h"
#include "services/_server.h"

namespace quellix::app {

std::string readTextFile(const std::string& path, std::string& out) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return "\"" + path + "\" is a directory, not a file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read \"" + path + "\"";
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return "cannot read \"" + path + "\"";
    out = ss.str();
    return {};
}

Session::Session(const Options& o) : options_(o) {}
Session::~Session() {
    // The scene goes first: its components detach from the services below.
    if (engine_) engine_->removeInputSource(input_.get());
    engine_.reset();
    // The rows of the last moments (the update at the last scene change) still go out.
    if (web_) web_->drain(2000);
}

bool Session::start() {
    engine_ = std::make_unique<platform::Engine>();
    platform::Engine& e = *engine_;
    e.log().setEcho(options_.log);
    if (!options_.fallbackReason.empty()) e.log().write("Headset: not used, " + options_.fallbackReason + "; playing on the desktop");
    e.random().setSeed(options_.seed);
    e.log().write("Assets: reading the game's data from \"" + platform::assetDirectory().string() + "\"");

    std::string level;
    playingLevel_ = options_.levelJson.has_value() || !options_.levelFile.empty();
    if (options_.levelJson) level = *options_.levelJson;
    if (!options_.levelFile.empty()) {
        if (const std::string error = readTextFile(options_.levelFile, level); !error.empty()) {
            std::cerr << "quellix: the level file: " << error << "\n";
            exitCode_ = 3;
            outcome_.result = "error";
            return false;
        }
    }

    InputScript script;
    if (!options_.inputScript.empty()) {
        std::string text, error;
        if (error = readTextFile(options_.inputScript, text); !error.empty()) {
            std::cerr << "quellix: the input script: " << error << "\n";
            exitCode_ = 2;
            outcome_.result = "error";
            return false;
        }
        if (!script.parse(text, error)) {
            std::cerr << "quellix: " << options_.inputScript << ": " << error << "\n";
            exitCode_ = 2;
            outcome_.result = "error";
            return false;
        }
    }

    const std::filesystem::path dataDir = options_.dataDir.empty() ? platform::defaultDataDir()
                                                                   : std::filesystem::path(options_.dataDir);
    const std::filesystem::path configDir = options_.dataDir.empty() ? platform::defaultConfigDir()
                                                                     : std::filesystem::path(options_.dataDir) / "config";
    store_ = std::make_unique<platform::SettingsStore>();
    store_->open(dataDir, e.log());
    PlayerProgress::declareRanges(*store_);
    e.setSettings(store_.get());
    // A person at the menu is asked on screen; everyone else is told here, before the
    // run starts. A second copy that nobody can ask, or a level run that has no menu to
    // ask in, does not start: its progress would be thrown away.
    const bool personAtMenu = !options_.headless && !options_.autoplay && options_.inputScript.empty() && !playingLevel_;
    csMainMenu_2::ask_about_store = personAtMenu;
    if (store_->trouble() != platform::SettingsStore::Trouble::None) {
        if (store_->trouble() == platform::SettingsStore::Trouble::InUse && !personAtMenu) {
            std::cerr << "quellix: another copy of the game is running with the data directory " << dataDir.string()
                      << "; close it first, or give this one its own --data-dir\n";
            exitCode_ = 2;
            outcome_.result = "error";
            return false;
        }
        std::cerr << "quellix: progress is not saved this run: " << store_->troubleText() << "\n";
    }
    preferences_ = std::make_unique<platform::Preferences>();
    preferences_->open(configDir, e.log());
    GameSettings::current.load(*preferences_);
    GameSettings::current.applySound(e);
    GameSettings::current.applyControls(e);

    // Ids, addresses and the pass phrase of the outside services: shipped defaults, the
    // system-wide file, then the player's own.
    config_ = std::make_unique<platform::ServiceConfig>();
    for (const auto& file : platform::ServiceConfig::standardFiles(configDir)) config_->readFile(file, e.log());
    _server::configure(*config_, e.log());
    web_ = std::make_unique<platform::WebClient>(platform::WebClient::Settings::fromConfig(*config_, e.log()), &e);
    ads_ = std::make_unique<platform::LocalAdvertisingService>(
        e, platform::LocalAdvertisingService::Settings::fromConfig(*config_, e.log()));
    ads_->setCreatives(AdsContent::creatives(e));
    ads_->setHeadsetAim(AdsContent::headsetAim());
    services_ = std::make_unique<platform::Services>();
    services_->ads = ads_.get();
    services_->adNetwork = ads_.get();
    services_->web = web_.get();
    services_->config = config_.get();
    services_->preferences = preferences_.get();
    clock_ = std::make_unique<platform::SystemClock>();
    services_->clock = clock_.get();
    device_ = std::make_unique<platform::DeviceInfo>();
    device_->open(dataDir, e.log());
    // Rows carry an id of this game on this machine, never the machine's own id; without
    // a machine id the stored random one stands.
    device_->deriveFromMachineId();
    services_->device = device_.get();
    e.setServices(services_.get());

    // The pointer follows the controller's ray unless a person plays with the mouse.
    // A script of mouse, keys or gamepad plays the desktop game, headless too.
    GameSceneContent::headsetControl =
        options_.headset || options_.autoplay || (options_.inputScript.empty() ? options_.headless : !script.desktop());
    MenuSceneContent::headsetControl = GameSceneContent::headsetControl;
    GameContent::registerAll(e);

    if (options_.autoplay) input_ = std::make_unique<AutoPlayer>(e);
    else if (!options_.inputScript.empty()) input_ = std::make_unique<InputScriptRunner>(e, std::move(script));
    else if (options_.headless) input_ = std::make_unique<platform::ScriptedInput>();
    if (input_) e.addInputSource(input_.get());

    // With a picture to keep alive, a scene change waits a frame, so that its loading sign
    // is on screen before the game stands still to build the next scene.
    if (!options_.headless) e.scenes().holdFrames = 1;

    if (playingLevel_) {
        LevelShared::lvl_json = level;
        LevelShared::Tutorial = options_.tutorial;
        // The map fills the power of a game with unlimited power before it sends a level;
        // a level given here never passes the map, so it is done here, or "Try again"
        // finds no power and leaves.
        if (LevelShared::infinite_power) PlayerProgress(e).setPower(5);
        e.loadSceneNow("GameScene");
    } else {
        e.loadSceneNow("Menu");
    }
    return true;
}

void Session::observe() {
    LevelManager* lm = LevelManager::instance.get();
    if (!lm) return;
    if (!lm->levelLoaded()) {
        outcome_.result = "error";
        exitCode_ = 3;
        return;
    }
    levelSeen_ = true;
    // Texts from the level table carry no number (the map gives one when it sends a level);
    // without it the enemy never makes its entrance and nothing starts. Say so, once.
    if (!waitSaid_ && outcome_.frames <= 5 && engine_->log().contains("no entrance, the level waits")) {
        waitSaid_ = true;
        std::cerr << "quellix: the level text has no \"Level_Number\" of 1 or more, so its enemy never arrives and "
                     "the level does not start; add for example \"Level_Number\":1 to it\n";
    }
    outcome_.score = lm->_Score;
    outcome_.stars = std::max(0, LevelShared::StarsColected);
    outcome_.shots = LevelShared::ShootCount;
    outcome_.health = lm->_Health;
    outcome_.jewelry = lm->Jewelry_Colected;
    if (LevelShared::Win) outcome_.result = "win";
    else if (LevelShared::Lose) outcome_.result = "lose";
    // The bonus level cannot be lost: it is won once its timeline reaches the warp-out.
    else if (LevelShared::levelType() == LevelType::MeteorBelt && LevelShared::MeteorBeltComplete) outcome_.result = "win";
}

void Session::sayRefusal() {
    if (refusalSaid_ || LevelManager::refusal.empty()) return;
    refusalSaid_ = true;
    std::cerr << "quellix: the level text cannot be played: " << LevelManager::refusal << "\n";
}

bool Session::frame(float dt) {
    const auto begin = std::chrono::steady_clock::now();
    engine_->runFrame(dt);
    // A headless run plays many times faster than real time, but the network keeps real
    // time: while a statistics post is under way, each frame lasts at least its own length,
    // as a player's would. Otherwise a level could end before the player row was found or
    // made, and that run's updates would be lost.
    if (web_ && web_->running() > 0)
        std::this_thread::sleep_until(begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(dt)));
    return afterFrame();
}

bool Session::afterFrame() {
    platform::Engine& e = *engine_;
    ++outcome_.frames;
    if (store_ && store_->writeFailures() > failuresSaid_) {
        failuresSaid_ = store_->writeFailures();
        std::cerr << "quellix: progress could not be saved to " << store_->file().string() << " ("
                  << store_->writeError() << "); the game keeps it in memory and tries again at every change\n";
    }
    outcome_.gameSeconds = e.time().time();
    observe();
    if (exitCode_ == 3) {
        sayRefusal();
        return false;
    }
    if (csMainMenu_2::quit_requested) return false;
    if (options_.frames && outcome_.frames >= *options_.frames) return false;
    if (options_.maxSeconds && outcome_.gameSeconds >= *options_.maxSeconds) return false;
    // A level text the level refused sends the run to the menu within the first frame,
    // before the level was ever seen running.
    if (playingLevel_ && !levelSeen_ && e.scenes().activeName() != "GameScene") {
        sayRefusal();
        outcome_.result = "error";
        exitCode_ = 3;
        return false;
    }
    // A level run is over once the level scene has been left; a person playing it in a
    // window goes on to the menu instead of seeing the window vanish.
    const bool personInWindow = !options_.headless && !options_.autoplay && options_.inputScript.empty();
    if (playingLevel_ && levelSeen_ && !personInWindow && e.scenes().activeName() != "GameScene") return false;
    return true;
}

std::string Session::reportLine() const {
    // The campaign's standing, from the store.
    int completed = 0, power = 0, jewelry = 0, chest = 0, tutorial = 0;
    const bool saved = store_ && store_->persistent() && !store_->writesPending();
    if (store_) {
        for (int n = 1; n <= 1000; ++n) completed += store_->getInt("lvl_" + std::to_string(n)) == 1 ? 1 : 0;
        power = store_->getInt("power");
        jewelry = store_->getInt("jewelry");
        chest = store_->getInt("data_StarChest_Stars");
        tutorial = store_->getInt("tutorial");
    }
    char buf[768];
    std::snprintf(buf, sizeof buf,
                  "{\"result\":\"%s\",\"score\":%d,\"stars\":%d,\"shots\":%d,\"health\":%d,\"jewelry_collected\":%d,"
                  "\"game_seconds\":%.3f,\"frames\":%lld,\"levels_completed\":%d,\"power\":%d,\"jewelry\":%d,"
                  "\"star_chest\":%d,\"tutorial\":%d,\"progress_saved\":%s}",
                  outcome_.result.c_str(), outcome_.score, outcome_.stars, outcome_.shots, outcome_.health,
                  outcome_.jewelry, outcome_.gameSeconds, outcome_.frames, completed, power, jewelry, chest, tutorial, saved ? "true" : "false");
    return buf;
}

}  // namespace quellix::app
