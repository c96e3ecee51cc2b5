// A match on a real court of the headless game: a returning profile (or a new one for the tutorial
// court), the match hand-over set as the menu would set it, and helpers that feed the pointer, drive
// the physics events of the court's own colliders and read what the match did (sounds, attribution
// and app events, the log, the court's texts).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game_state/modules.h"
#include "game_state/test_app.h"
#include "match/ai_player.h"
#include "match/ball.h"
#include "match/camera_position.h"
#include "match/game_manager.h"
#include "match/tutorial_manager.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/headless_recorder.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/sdk_events.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace match_test {

inline std::string ProfileJson(int tutorial) {
    return R"({"UserName":"Bob","UserFBID":"0","UserBall":0,"OpenBalls":"0","Cash":1000,"Tutorial":)" +
           std::to_string(tutorial) + "}";
}

// What a court is entered with: `before` runs before the court loads (the game data and the shared
// modules as a menu leaves them); `configure` once the court is built and awake, before anything of
// it starts.
using BeforeCourt = std::function<void(TestApp&)>;
using ConfigureCourt = std::function<void(GameManager&)>;

class MatchTest : public ::testing::Test {
protected:
    // A returning player in the menu (tutorial 1), or a new player on the tutorial court (tutorial 0).
    void Launch(int tutorial = 1, std::function<void(engine::KeyValueStore&)> store = {}) {
        app_.reset();  // one game at a time: the kept instances are process-wide
        app_ = std::make_unique<TestApp>(std::map<std::string, nlohmann::json>{},
                                         [tutorial, store](engine::KeyValueStore& s) {
                                             s.SetString("userDataLocal", ProfileJson(tutorial));
                                             if (store) store(s);
                                         });
        ASSERT_TRUE(app_->RunUntilScene(tutorial == 0 ? "StageB01" : "MenuScene", 3));
        if (tutorial == 0) app_->Frames(1);  // the court starts
    }

    // Loads a court row in a mode and starts it.
    void Enter(int row = 1, PlayMode mode = PlayMode::Offline, const BeforeCourt& before = {},
               const ConfigureCourt& configure = {}) {
        if (!app_) Launch();
        gd().GameMode = mode;
        gd().SelectedScene = row;
        if (before) before(*app_);
        e().LoadScene(gd().ScenesList[static_cast<size_t>(row)].SceneName);
        app_->Frames(1);  // the court is built at the end of this frame
        ASSERT_TRUE(GameManager::instance) << "no match manager on " << e().activeScene();
        if (configure) configure(*GameManager::instance);
        app_->Frames(1);  // and starts on the next
    }

    TestApp& app() { return *app_; }
    engine::Engine& e() { return app_->e(); }
    GameData& gd() { return *app_->gd(); }
    GameManager& gm() { return *GameManager::instance; }
    engine::Input& input() { return *app_->get<engine::Input>(); }
    engine::Physics& physics() { return *app_->get<engine::Physics>(); }
    void Frames(int n) { app_->Frames(n); }
    void Run(double seconds) { app_->Run(seconds); }

    // Runs frames until `done` holds or `maxSeconds` of frames went by; whether it held.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0 + 0.5); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    engine::GameObject* ball() { return gm().currentBall.get(); }
    engine::Rigidbody* body(engine::GameObject* obj) { return obj ? obj->GetComponent<engine::Rigidbody>() : nullptr; }
    engine::GameObject* Obj(const std::string& name) { return e().Find(name); }
    engine::Collider& TriggerOf(const std::string& name) {
        engine::GameObject* obj = Obj(name);
        EXPECT_NE(obj, nullptr) << name;
        return *obj->GetComponent<engine::Collider>();
    }
    static engine::Collision Contact(const std::string& tag) {
        engine::Collision c;
        c.otherTag = tag;
        return c;
    }

    // What the match played, said and sent.
    const std::vector<engine::PlayRecord>& Sounds() {
        return app_->get<engine::AudioService>()->backendAs<engine::HeadlessRecorder>()->Records();
    }
    void ClearSounds() { app_->get<engine::AudioService>()->backendAs<engine::HeadlessRecorder>()->ClearRecords(); }
    int SoundCount(const std::string& clip) {
        int n = 0;
        for (const auto& r : Sounds())
            if (r.clip == clip && r.oneShot) ++n;
        return n;
    }
    std::vector<std::string> Events(const std::string& kind) {
        std::vector<std::string> out;
        for (const auto& r : app_->get<engine::SdkEventRecorder>()->Records())
            if (r.kind == kind) out.push_back(r.name);
        return out;
    }
    int EventCount(const std::string& kind, const std::string& name) {
        int n = 0;
        for (const auto& ev : Events(kind))
            if (ev == name) ++n;
        return n;
    }
    bool LogLine(const std::string& line) {
        for (const auto& l : e().log().lines())
            if (l == line) return true;
        return false;
    }
    std::string TextOf(engine::Text* t) { return t ? t->text : std::string("<none>"); }
    engine::Text* ChildText(engine::GameObject* root, const std::string& path) {
        engine::GameObject* obj = root ? root->transform().Find(path) : nullptr;
        return obj ? obj->GetComponent<engine::Text>() : nullptr;
    }
    engine::GameObject* Dialog() { return gm().PauseDialogPanel->transform().Find("PauseDialog"); }
    engine::Text* Header() { return ChildText(Dialog(), "Header/Text"); }
    engine::Text* Caption() { return ChildText(Dialog(), "Body/ContinueBtn/Text"); }
    engine::Button* DialogButton(const std::string& path) {
        return Dialog()->transform().Find(path)->GetComponent<engine::Button>();
    }
    void PressBack() {
        input().QueueKeyDown(engine::Key::Escape);
        input().QueueKeyUp(engine::Key::Escape);
        Frames(2);
    }
    // The power bar's fill image and its target marker.
    engine::Image* PowerFill() {
        return gm().processBar->transform().GetChild(0)->transform().GetChild(0)->GetComponent<engine::Image>();
    }
    float PowerMarker() {
        return gm().processBar->transform().GetChild(1)->GetComponent<engine::Slider>()->value();
    }

    // A swipe: pressed at `from`, moved to `to` over the held frames, released at `to`. The press is
    // held `heldFrames` frames (the frame it went down included), so it lasts heldFrames / 60 s.
    void Swipe(engine::Vec2 from, engine::Vec2 to, int heldFrames = 12) {
        input().QueuePointerDown(from);
        Frames(1);
        for (int i = 1; i < heldFrames; ++i) {
            float k = heldFrames > 1 ? static_cast<float>(i) / static_cast<float>(heldFrames - 1) : 1.0f;
            input().QueuePointerMove(from + (to - from) * k);
            Frames(1);
        }
        input().QueuePointerUp(to);
        Frames(1);
    }

    // A new ball of the player dropped from above the rim's centre: it falls through the rim-level
    // trigger and then the basket trigger, as a clean shot does.
    engine::GameObject* DropThroughHoop() {
        engine::GameObject* b = e().Instantiate(gm().BallPrefab);
        b->transform().SetPosition(gm().Rim->transform().position() + engine::Vec3{0, 0.6f, 0});
        body(b)->useGravity = true;
        return b;
    }
    Ball* BallOf(engine::GameObject* obj) { return obj ? obj->GetComponent<Ball>() : nullptr; }

    AIPlayer* rival() {
        return gm().rivalBall ? gm().rivalBall->GetComponent<AIPlayer>() : nullptr;
    }

private:
    std::unique_ptr<TestApp> app_;
};

}  // namespace match_test
