#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "runtime/AdNetworks.h"
#include "runtime/Console.h"
#include "runtime/HitSender.h"
#include "runtime/Library.h"
#include "runtime/Platform.h"
#include "runtime/Runtime.h"
#include "zelk/analytics/GoogleAnalytics.h"

// A headless runtime on a device family, the stand-in networks as given, and (on request) the analytics
// package loaded with a tracker, whose hits are read back from the sender (no collector: nothing leaves).
struct ServicesWorld {
    std::filesystem::path dir;
    std::unique_ptr<runtime::Runtime> rt;

    explicit ServicesWorld(runtime::platform::Device device,
                           runtime::ads::Settings ads = runtime::ads::buildSettings()) {
        runtime::console::setEcho(false);
        runtime::console::clear();
        dir = std::filesystem::temp_directory_path() / ("delvora_services_" + std::to_string(::getpid()));
        runtime::platform::Options options;
        options.dataDir = dir.string();
        options.deviceId = "device-1";
        options.device = device;
        runtime::platform::configure(options);
        runtime::ads::configure(ads);
        runtime::HitSender::instance().setCollector("");
        rt = std::make_unique<runtime::Runtime>(runtime::Runtime::Options{});
    }
    ~ServicesWorld() {
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The analytics package in the class space and the tracker running, as the start-up leaves them.
    void loadAnalyticsPackage() {
        std::string error;
        auto pkg = runtime::AssetPackage::load(runtime::platform::applicationDirectory() + "assets/analytics",
                                               &error);
        ASSERT_TRUE(pkg) << error;
        runtime::ClassSpace::main().addPackage(pkg);
        zelk::GoogleAnalytics::registerDefinition();
    }
    void startAnalytics(bool debugMode = false) {
        loadAnalyticsPackage();
        zelk::GoogleAnalytics::create({}, "UA-12345678-1", debugMode);
    }

    // The hits the tracker produced, oldest first, as {category, action, label}.
    static nlohmann::json hits() { return runtime::HitSender::instance().dumpState()["recent"]; }
    static nlohmann::json event(const std::string& category, const std::string& action) {
        return {{"category", category}, {"action", action}};
    }
    static nlohmann::json event(const std::string& category, const std::string& action,
                                const std::string& label) {
        return {{"category", category}, {"action", action}, {"label", label}};
    }
    static int count(const nlohmann::json& e) {
        int n = 0;
        for (auto& h : hits()) n += h == e;
        return n;
    }
    // Position of the first hit equal to `e`, or -1.
    static int indexOf(const nlohmann::json& e) {
        auto list = hits();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == e) return int(i);
        return -1;
    }
    static int consoleLinesWith(const std::string& part) {
        int n = 0;
        for (auto& line : runtime::console::lines()) n += line.find(part) != std::string::npos;
        return n;
    }
};
