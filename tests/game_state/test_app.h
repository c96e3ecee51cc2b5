// A headless game on a temporary data folder for component tests: settings from data/config.json with
// overrides, an optional stored state before the launch, and helpers to run frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "game_app.h"
#include "game_state/game_data.h"
#include "platform/store/key_value_store.h"
#include "platform/web/web_client.h"

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hoops-test-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        path_ = made ? made : tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class TestApp {
public:
    // `config`: settings that replace those of data/config.json (JSON values). `before`: writes to the
    // store before the launch, as an earlier run of the game would have left it.
    explicit TestApp(std::map<std::string, nlohmann::json> config = {},
                     std::function<void(engine::KeyValueStore&)> before = {}) {
        std::ifstream in(std::string(HOOPS_TEST_DATA_DIR) + "/config.json");
        auto cfg = nlohmann::ordered_json::parse(in);
        for (auto& [k, v] : config) cfg[k] = v;
        configPath_ = dir_.path() + "/config.json";
        std::ofstream(configPath_) << cfg.dump();
        if (before) {
            engine::Log log;
            log.SetQuiet(true);
            auto store = engine::KeyValueStore::Open(dataDir(), log);
            before(*store);
            store->Save();
        }
        Launch();
    }

    void Launch() {
        app_.reset();
        AppOptions o;
        o.dataDir = dataDir();
        o.configPath = configPath_;
        o.tablesDir = HOOPS_TEST_DATA_DIR;
        o.quietLog = true;
        auto created = GameApp::Create(o);
        if (auto* e = std::get_if<std::string>(&created)) {
            ADD_FAILURE() << *e;
            return;
        }
        app_ = std::move(std::get<std::unique_ptr<GameApp>>(created));
        // Replies from the loopback server arrive on the frame after their request, as in driver runs.
        app_->engine().Get<engine::WebClient>()->SetWaitBudget(1.0);
        app_->Start();
    }

    std::string dataDir() const { return dir_.path() + "/data"; }
    engine::Engine& e() { return app_->engine(); }
    GameApp& app() { return *app_; }
    GameData* gd() { return GameData::instance.get(); }
    engine::KeyValueStore* store() { return e().Get<engine::KeyValueStore>(); }
    template <class T>
    T* get() { return e().Get<T>(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app_->Frame();
    }
    void Run(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    bool RunUntilScene(const std::string& name, double maxSeconds = 30) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (e().activeScene() == name) return true;
            app_->Frame();
        }
        return e().activeScene() == name;
    }
    bool LogHas(const std::string& text) { return e().log().Contains(text); }
    int LogCount(const std::string& text) {
        int n = 0;
        for (const auto& l : e().log().lines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    TempDir dir_;
    std::string configPath_;
    std::unique_ptr<GameApp> app_;
};
