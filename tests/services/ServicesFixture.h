#pragma once
// A headless engine with the real services of a run: a store in a temporary directory,
// the house-ad service with short timings, the web client, and a recording script
// server on a loopback port that every statistics request goes to.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Services.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/LocalAdvertisingService.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/WebClient.h"
#include "services/_server.h"
#include "services/csNetworkAds.h"
#include "services/csVideoAds.h"
#include "support/RecordingServer.h"
#include "support/TempDir.h"

namespace quellix::testing {

class ServicesFixture : public ::testing::Test {
protected:
    static platform::LocalAdvertisingService::Settings quickAds() {
        platform::LocalAdvertisingService::Settings s;
        s.loadSeconds = 0.1f;
        s.interstitialSeconds = 1.f;
        s.skipAfterSeconds = 0.5f;
        s.rewardedSeconds = 1.f;
        s.interstitialPlacement = "video";
        s.rewardType = "moves";
        return s;
    }

    void SetUp() override {
        store.open(dir.path(), engine.log());
        engine.setSettings(&store);
        device.open(dir.path(), engine.log());
        services.device = &device;
        services.ads = &ads;
        services.adNetwork = &ads;
        services.web = &web;
        services.config = &config;
        engine.setServices(&services);
        engine.scenes().add("Menu", 0, [](platform::Engine&) {});
        engine.scenes().add("GameScene", 1, [](platform::Engine&) {});
        engine.loadSceneNow("Menu");
        _server::server_php = server.url();
        _server::enabled = true;
        _server::_db_name = "GameDB";
    }
    void TearDown() override {
        // The scene's objects go while the services they reach still exist.
        engine.setServices(nullptr);
        engine.setSettings(nullptr);
        _server::server_php.clear();
        _server::enabled = false;
    }

    void frame() { engine.runFrame(1.f / 60.f); }
    // Runs frames until pred holds (true) or a few wall-clock seconds pass (false).
    bool runUntil(const std::function<bool()>& pred, double seconds = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames for a while, so that requests that were going to arrive have arrived.
    void settle(double seconds = 0.3) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Waits for n rows of a table to have arrived, then a little longer for any extra.
    std::size_t rowsArrive(const std::string& table, std::size_t n) {
        runUntil([&] { return formsFor(table).size() >= n; });
        settle(0.15);
        return formsFor(table).size();
    }
    std::vector<RecordingServer::Form> formsFor(const std::string& table) const {
        std::vector<RecordingServer::Form> out;
        for (auto& f : server.forms())
            if (f["SQL"].find("`" + table + "`") != std::string::npos) out.push_back(f);
        return out;
    }

    TempDir dir;
    RecordingServer server;
    platform::Engine engine;
    platform::SettingsStore store;
    platform::DeviceInfo device;
    platform::ServiceConfig config;
    platform::WebClient web{platform::WebClient::Settings{}, &engine};
    platform::LocalAdvertisingService ads{engine, quickAds()};
    platform::Services services;
};

}  // namespace quellix::testing
