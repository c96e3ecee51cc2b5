/*
 * Plays a script command by command against a running game and stops at the first command that
 * fails. Each command's words are passed to one handler by their first word, and the handler
 * returns either nothing or a pair of texts, expected and found, which the run loop prints with
 * the script's line number. Game time moves through a single frame step that also counts the
 * frames, so input, waits and swipes all share it. Paths are looked up among active objects,
 * afresh for each command. Pause state, the quit flag and the two recorder cursors last from one
 * command to the next, so the order of commands matters.
 */
#include "driver/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <utility>

#include "driver/fields.h"
#include "game_state/audio_manager.h"
#include "game_state/game_data.h"
#include "game_state/profile.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/headless_recorder.h"
#include "platform/core/clock.h"
#include "platform/input/input.h"
#include "platform/json/json_writer.h"
#include "platform/sdk/ads_direct_sdk.h"
#include "platform/sdk/ads_mediation_sdk.h"
#include "platform/sdk/sdk_events.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_events.h"
#include "platform/web/web_client.h"
#include "platform/window/frame_capture.h"

namespace driver {

namespace {

// `set profile.*` writes the profile's JSON under this key. It has to be the key the game's own
// local save uses, or a later load would not see the change.
constexpr const char* kProfileKey = "userDataLocal";
// Seconds that `until` waits when the script gives no timeout.
constexpr double kDefaultUntilTimeout = 30.0;

// Rounds to the nearest whole frame: a duration of 2.4 steps gives 2 frames, 2.6 gives 3, and
// anything under half a step gives 0.
int64_t FramesFor(double seconds) { return std::llround(seconds / GameApp::kFrameStep); }

std::string Quote(const std::string& s) { return "\"" + FormatText(s) + "\""; }

std::string PointText(engine::Vec2 p) { return "(" + FormatFloat(p.x) + ", " + FormatFloat(p.y) + ")"; }

// For failure messages: names at most three objects, so five matches a to e read "a, b, c, ...".
// The callers print the full count in front.
std::string PathList(const std::vector<engine::GameObject*>& objects) {
    std::string s;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i == 3) {
            s += ", ...";
            break;
        }
        if (i > 0) s += ", ";
        s += objects[i]->path();
    }
    return s;
}

// Joins the names from index `from` on: A, B, C with `from` 1 gives "B,C". A start at or past the
// end gives "none", which is what a failed expect shows when nothing new was recorded.
std::string NameList(const std::vector<std::string>& names, size_t from) {
    if (from >= names.size()) return "none";
    std::string s;
    for (size_t i = from; i < names.size(); ++i) {
        if (i > from) s += ",";
        s += names[i];
    }
    return s;
}

// Whether the full path of an object ends with `tail` at a "/" boundary.
bool PathMatches(const std::string& full, const std::string& tail) {
    // An empty tail would otherwise match every object. The size test also keeps the subtraction
    // in the next line from wrapping around, as sizes are unsigned.
    if (tail.empty() || full.size() < tail.size()) return false;
    if (full.compare(full.size() - tail.size(), tail.size(), tail) != 0) return false;
    // The character before the tail must be a slash, so that a tail cannot start in the middle of
    // a name. In "Canvas/Menu/Play" the tail "Menu/Play" has '/' before it and matches, while
    // "u/Play" has 'n' before it and does not.
    return full.size() == tail.size() || full[full.size() - tail.size() - 1] == '/';
}

// Adds a parent before its children. An inactive object ends the walk for its whole subtree, so
// activeSelf() is enough here: a child is reached only through parents that are active themselves.
void CollectActive(engine::GameObject* obj, std::vector<engine::GameObject*>& out) {
    if (!obj->alive() || !obj->activeSelf()) return;
    out.push_back(obj);
    for (engine::GameObject* child : obj->transform().children()) CollectActive(child, out);
}

// The last branch takes the value for a string, and std::get throws if it holds something else. A
// new alternative in the variant needs its own branch before it.
void WriteEventParamValue(engine::json::detail::Writer& w, const engine::EventParam& p) {
    if (auto* i = std::get_if<int32_t>(&p.value))
        w.Int(*i);
    else if (auto* d = std::get_if<double>(&p.value))
        w.Double(*d);
    else
        w.String(std::get<std::string>(p.value));
}

}  // namespace

// The app and both streams are kept as references, so they must outlive the runner.
ScriptRunner::ScriptRunner(GameApp& app, std::ostream& out, std::ostream& err) : app_(app), out_(out), err_(err) {}

int ScriptRunner::Run(const std::vector<Command>& commands) {
    for (const Command& command : commands) {
        Outcome fail;
        // An exception from the game or a handler becomes an ordinary failure, so the script's
        // line number is still reported. The messages read words[0], so a command must have at
        // least one word.
        try {
            fail = Execute(command.words);
        } catch (const std::exception& e) {
            fail = Fail{command.words[0] + " to run", std::string("an exception: ") + e.what()};
        } catch (...) {
            fail = Fail{command.words[0] + " to run", "an exception"};
        }
        if (fail) {
            // Printed output is flushed before the failure is written, so that the two come in the
            // right order when both streams go to the same place.
            out_.flush();
            err_ << "FAIL line " << command.line << ": " << fail->expected << " / " << fail->found << "\n";
            err_.flush();
            return 1;
        }
        // `quit` ends the run as a success, and the commands after it are not run.
        if (quit_) break;
    }
    out_.flush();
    return 0;
}

// The handlers index the words directly and do not check how many there are, so commands must have
// been checked before they get here. A name not tested here falls through to World, whose last
// branch treats it as `kv`; a new command therefore needs its own test.
ScriptRunner::Outcome ScriptRunner::Execute(const std::vector<std::string>& w) {
    const std::string& name = w[0];
    if (name == "run" || name == "frames" || name == "until") return Time(w);
    if (name == "click" || name == "press" || name == "swipe" || name == "tap" || name == "key") return Pointer(w);
    if (name == "pause" || name == "resume" || name == "focus" || name == "quit") return App(w);
    if (name == "expect") return Expect(w);
    if (name == "print") return Print(w);
    if (name == "screenshot") {
        // Drawn offscreen by the real renderer at the run's screen size. The capture is kept by the
        // engine for the next screenshots and only reads the scene: the run goes on as without it.
        engine::Engine& e = app_.engine();
        auto* capture = e.Get<engine::FrameCapture>();
        if (!capture) capture = e.Provide(std::make_unique<engine::FrameCapture>(e.log()));
        const auto* input = e.Get<engine::Input>();
        // Without an input service there is no screen size to ask for, and the default size is
        // used.
        const int width = input ? input->screenWidth() : engine::Input::kDefaultScreenWidth;
        const int height = input ? input->screenHeight() : engine::Input::kDefaultScreenHeight;
        if (auto error = capture->Capture(e, width, height, w[1])) return Fail{"a screenshot written to " + w[1], *error};
        return std::nullopt;
    }
    return World(w);
}

// ---- time

void ScriptRunner::Step() {
    // Every frame the runner plays goes through here, which keeps framesRun() right. It does not
    // look at paused_; the callers do that first.
    app_.Frame();
    ++frames_;
}

void ScriptRunner::Pass(int64_t n, double seconds) {
    if (paused_) {
        // A paused phone runs no frame, but the calendar goes on.
        if (auto* clock = app_.engine().Get<engine::WallClock>()) clock->Advance(seconds);
        return;
    }
    for (int64_t i = 0; i < n; ++i) Step();
}

// Guards the commands that cannot work without frames: a wait would never see a change, and queued
// input would not be played.
ScriptRunner::Outcome ScriptRunner::NotPaused(const std::string& what) const {
    if (paused_) return Fail{what, "the game is paused: no frame runs until resume"};
    return std::nullopt;
}

ScriptRunner::Outcome ScriptRunner::Until(const std::string& what, double timeout, const std::function<bool()>& done,
                                          const std::function<std::string()>& found) {
    // The condition is tested before each frame and once more after the last. With a limit of 3
    // there are up to 4 tests and 3 frames; a condition that already holds costs no frame, and a
    // timeout of 0 is a single test.
    if (auto f = NotPaused(what)) return f;
    const int64_t limit = FramesFor(timeout);
    for (int64_t i = 0;; ++i) {
        if (done()) return std::nullopt;
        if (i >= limit || quit_) break;
        Step();
    }
    // `found` is called only now, so the message tells the state at the end of the wait.
    return Fail{what + " within " + FormatDouble(timeout) + " s", found()};
}

ScriptRunner::Outcome ScriptRunner::Time(const std::vector<std::string>& w) {
    if (w[0] == "run") {
        // The number is read without a test for failure, here and in the other handlers, so it
        // must have been checked when the script was read.
        const double seconds = *ReadNumber(w[1]);
        Pass(FramesFor(seconds), seconds);
        return std::nullopt;
    }
    if (w[0] == "frames") {
        const int64_t n = *ReadInteger(w[1]);
        // Turned back into seconds so that `frames` moves the clock while paused by the time those
        // frames would have taken.
        Pass(n, static_cast<double>(n) * GameApp::kFrameStep);
        return std::nullopt;
    }
    // The words are `until`, the kind, the target and an optional timeout.
    const double timeout = w.size() > 3 ? *ReadNumber(w[3]) : kDefaultUntilTimeout;
    const std::string target = w[2];
    engine::Engine& e = app_.engine();
    if (w[1] == "scene") {
        return Until(
            "scene " + target, timeout, [&] { return e.activeScene() == target; },
            [&] { return "scene " + e.activeScene(); });
    }
    // The wait ends as soon as there is at least one match. If two objects appear together, the
    // command then fails in One() instead of waiting for one of them to go.
    Outcome fail = Until(
        "an active object at " + target, timeout, [&] { return !Matching(target).empty(); },
        [] { return std::string("none"); });
    if (fail) return fail;
    One(target, fail);  // more than one is a fault of the script's path
    return fail;
}

// ---- objects

std::vector<engine::GameObject*> ScriptRunner::ActiveObjects() const {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* root : app_.engine().Roots()) CollectActive(root, out);
    return out;
}

// Walks the whole tree on each call. The pointers are good only until the next frame, in which the
// game may destroy or switch off any of these objects.
std::vector<engine::GameObject*> ScriptRunner::Matching(const std::string& path) const {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* obj : ActiveObjects())
        if (PathMatches(obj->path(), path)) out.push_back(obj);
    return out;
}

engine::GameObject* ScriptRunner::One(const std::string& path, Outcome& fail) const {
    auto found = Matching(path);
    // `fail` is left alone on a single match. Callers that need no pointer, such as `expect
    // active`, can therefore ignore the result and return `fail` as it is.
    if (found.size() == 1) return found.front();
    if (found.empty())
        fail = Fail{"an active object at " + path, "none"};
    else
        fail = Fail{"one active object at " + path, std::to_string(found.size()) + ": " + PathList(found)};
    return nullptr;
}

// ---- pointer and keys

ScriptRunner::Outcome ScriptRunner::ClickButton(engine::Button& button, const std::string& what) {
    // Every check comes before any input is queued, so a refused click runs no frame and leaves no
    // half-finished press behind. The order goes from the button's rectangle to the screen and
    // then to what lies on top, so the message names the first thing in the way.
    engine::Engine& e = app_.engine();
    auto* input = e.Get<engine::Input>();
    auto* ui = e.Get<engine::UiEvents>();
    if (!input || !ui) return Fail{"a click on " + what, "the game has no pointer input"};
    engine::GameObject* obj = button.gameObject();
    auto* rt = obj->GetComponent<engine::RectTransform>();
    if (!rt) return Fail{"a button on screen at " + what, obj->path() + " has no RectTransform"};
    const engine::Rect r = rt->ScreenRect();
    // Written as a negated test so that a NaN size, for which every comparison is false, counts as
    // empty too.
    if (!(r.width > 0 && r.height > 0))
        return Fail{"a button on screen at " + what, "its rectangle is empty (" + FormatFloat(r.width) + "x" +
                                                         FormatFloat(r.height) + ")"};
    const engine::Vec2 centre = engine::RectCenter(r);
    const engine::Vec2 screen = input->screenSize();
    // The left and top edges belong to the screen, the right and bottom ones do not: at a width of
    // 480, x = 479.5 is accepted and x = 480 is off.
    if (centre.x < 0 || centre.y < 0 || centre.x >= screen.x || centre.y >= screen.y)
        return Fail{"a button on screen at " + what, "its centre " + PointText(centre) + " is off the screen"};
    // Only the centre is tested. A button partly covered elsewhere can still be clicked, while one
    // with another object over its centre cannot, just as for a person tapping there.
    engine::Button* reached = ui->ButtonAt(centre);
    if (reached != &button) {
        std::string found;
        if (reached) {
            found = "the pointer reaches the button " + reached->gameObject()->path();
        } else if (engine::GameObject* top = ui->RaycastTop(centre)) {
            found = "the pointer reaches " + top->path() + ", which is no button";
        } else {
            found = "the pointer reaches nothing there (clipped, or nothing takes the pointer)";
        }
        return Fail{"a click at " + PointText(centre) + " reaching " + obj->path(), found};
    }
    // Press and release each get a frame of their own, so a click costs two frames. The button is
    // not touched after the first Step(), as the game may have destroyed it by then.
    input->QueuePointerDown(centre);
    Step();
    input->QueuePointerUp(centre);
    Step();
    return std::nullopt;
}

ScriptRunner::Outcome ScriptRunner::Pointer(const std::vector<std::string>& w) {
    // The first two words name the command in messages: `tap 100 200` is reported as "tap 100".
    const std::string command = w[0] + (w.size() > 1 ? " " + w[1] : "");
    if (auto f = NotPaused(command)) return f;
    engine::Engine& e = app_.engine();
    auto* input = e.Get<engine::Input>();
    if (!input) return Fail{command, "the game has no input service"};

    if (w[0] == "click") {
        Outcome fail;
        engine::GameObject* obj = One(w[1], fail);
        if (!obj) return fail;
        auto* button = obj->GetComponent<engine::Button>();
        if (!button) return Fail{"a button at " + w[1], obj->path() + " has no Button"};
        // Reported separately here, because the script named this very object. `press` instead
        // leaves such buttons out of its search.
        if (!button->IsInteractable()) return Fail{"an interactable button at " + w[1], "it is not interactable"};
        return ClickButton(*button, w[1]);
    }
    if (w[0] == "press") {
        // Finds the button by what it is bound to, not by its path. If two buttons share a binding
        // and one is not interactable, the other is the single match and gets pressed.
        std::vector<engine::Button*> bound;
        for (engine::GameObject* obj : ActiveObjects())
            for (const auto& c : obj->components()) {
                // The cast gives null for components of other kinds. Each bound Button component
                // is counted, so two on the same object make the command fail as ambiguous.
                auto* b = dynamic_cast<engine::Button*>(c.get());
                if (b && b->alive() && b->IsInteractable() && b->IsBoundTo(w[1])) bound.push_back(b);
            }
        if (bound.size() != 1) {
            std::vector<engine::GameObject*> objects;
            for (auto* b : bound) objects.push_back(b->gameObject());
            return Fail{"one active, interactable button bound to " + w[1],
                        bound.empty() ? "none" : std::to_string(bound.size()) + ": " + PathList(objects)};
        }
        return ClickButton(*bound.front(), w[1]);
    }
    if (w[0] == "tap") {
        // A tap goes to the given point without asking what is there, so unlike `click` it
        // succeeds even when nothing reacts. It also takes two frames.
        const engine::Vec2 p{static_cast<float>(*ReadNumber(w[1])), static_cast<float>(*ReadNumber(w[2]))};
        input->QueuePointerDown(p);
        Step();
        input->QueuePointerUp(p);
        Step();
        return std::nullopt;
    }
    if (w[0] == "swipe") {
        const engine::Vec2 from{static_cast<float>(*ReadNumber(w[1])), static_cast<float>(*ReadNumber(w[2]))};
        const engine::Vec2 to{static_cast<float>(*ReadNumber(w[3])), static_cast<float>(*ReadNumber(w[4]))};
        // Counts only the frames with a move; press and release add one each, so a swipe takes n +
        // 2 frames. A duration under half a step gives 0 moves, and the pointer is released at
        // `to` straight after the press.
        const int64_t n = FramesFor(*ReadNumber(w[5]));
        input->QueuePointerDown(from);
        Step();
        for (int64_t k = 1; k <= n; ++k) {
            const float t = static_cast<float>(static_cast<double>(k) / static_cast<double>(n));
            // The last move uses `to` itself, so float rounding cannot leave the pointer short of
            // it. From x = 100 to 300 in 4 moves the pointer goes to 150, 200, 250 and 300.
            const engine::Vec2 p = k == n ? to : engine::Vec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
            input->QueuePointerMove(p);
            Step();
        }
        input->QueuePointerUp(to);
        Step();
        return std::nullopt;
    }
    // key back: the device back key arrives as Escape.
    input->QueueKeyDown(engine::Key::Escape);
    Step();
    input->QueueKeyUp(engine::Key::Escape);
    Step();
    return std::nullopt;
}

// ---- application events

ScriptRunner::Outcome ScriptRunner::App(const std::vector<std::string>& w) {
    engine::Engine& e = app_.engine();
    if (w[0] == "pause") {
        // Pause and resume must alternate; a repeated one fails the script, because its author has
        // lost track of the game's state.
        if (paused_) return Fail{"a running game to pause", "it is already paused"};
        paused_ = true;
        e.SendApplicationPause(true);
    } else if (w[0] == "resume") {
        if (!paused_) return Fail{"a paused game to resume", "it is running"};
        paused_ = false;
        e.SendApplicationPause(false);
    } else if (w[0] == "focus") {
        // Any word but `gained` is sent as a loss of focus.
        e.SendApplicationFocus(w[1] == "gained");
    } else {
        // Sends the quit event and saves the store at once, without a frame. The flag then makes
        // Run() stop after this command.
        app_.Quit();
        quit_ = true;
    }
    return std::nullopt;
}

// ---- stand-ins and the world

ScriptRunner::Outcome ScriptRunner::World(const std::vector<std::string>& w) {
    engine::Engine& e = app_.engine();
    const std::string& name = w[0];
    if (name == "ad") {
        // The ad on screen, whichever back-end shows it; its reports come on the next frames.
        const engine::AdAnswer answer = w[1] == "reward" ? engine::AdAnswer::Reward
                                        : w[1] == "close" ? engine::AdAnswer::Close
                                                          : engine::AdAnswer::Fail;
        // The back-ends are asked in turn, and the first whose Answer() returns true takes the
        // answer; the next is then not asked. Either may be null if the engine does not provide
        // it.
        engine::AdSdkStandIn* sdks[] = {e.Get<engine::DirectAdsSdk>(), e.Get<engine::MediationAdsSdk>()};
        for (engine::AdSdkStandIn* sdk : sdks)
            if (sdk && sdk->Answer(answer)) return std::nullopt;
        return Fail{"an ad showing, to answer with ad " + w[1], "no ad is showing"};
    }
    if (name == "store")
        return Fail{"a purchase dialog, to answer with store " + w[1], "not available yet: the store stand-in is not built"};
    if (name == "login")
        return Fail{"a social login dialog, to answer with login " + w[1],
                    "not available yet: the social login stand-in is not built"};
    if (name == "network") {
        const bool on = w[1] == "on";
        auto* web = e.Get<engine::WebClient>();
        auto* device = e.Get<engine::Device>();
        if (web) web->SetNetworkAvailable(on);
        if (device) {
            if (!on) {
                // Kept at the first `off` only. After `off`, `off`, `on`, a second save would have
                // stored NotReachable, and `on` would restore that instead of the real state.
                if (!reachabilityBeforeOff_) reachabilityBeforeOff_ = device->reachability();
                device->SetReachability(engine::Reachability::NotReachable);
            } else if (reachabilityBeforeOff_) {
                // An `on` without an earlier `off` does not get here and leaves the device's
                // reachability as it was. The reset lets the next `off` save a new state.
                device->SetReachability(*reachabilityBeforeOff_);
                reachabilityBeforeOff_.reset();
            }
        }
        return std::nullopt;
    }
    if (name == "clock") {
        auto* clock = e.Get<engine::WallClock>();
        if (!clock) return Fail{"a wall clock", "the game has none"};
        // `set` replaces the time and the other form adds seconds to it. Neither needs a frame, so
        // both work while the game is paused.
        if (w[1] == "set")
            clock->Set(*engine::ParseIso8601(w[2]));
        else
            clock->Advance(*ReadNumber(w[2]));
        return std::nullopt;
    }
    if (name == "scene") {
        if (!e.HasScene(w[1])) return Fail{"a scene named " + w[1], "no such scene"};
        // Asks for the load, which takes place at the end of a frame. The script must let a frame
        // pass, for instance with `until scene`, before it expects the new scene.
        e.LoadScene(w[1]);
        return std::nullopt;
    }
    if (name == "set") {
        const std::string& field = w[1];
        // True when the field starts with "profile."; substr(8) then drops those eight characters,
        // so "profile.Name" is written as "Name". Other names go to WriteField below.
        if (field.rfind("profile.", 0) == 0) {
            GameData* gd = GameData::instance.get();
            if (!gd) return Fail{"the live profile", "no GameData (the start-up scene has not run)"};
            if (auto error = WriteProfileField(gd->UserData, field.substr(8), w[2])) return Fail{"set " + field, *error};
            // Stored as the game's own local save stores it.
            if (auto* store = e.Get<engine::KeyValueStore>()) {
                // The live object is changed first and then written out whole, so memory and store
                // hold the same profile. A field that cannot be written returns before this, and
                // the store is not touched.
                store->SetString(kProfileKey, ProfileToJson(gd->UserData));
                store->Save();
            }
            return std::nullopt;
        }
        if (auto error = WriteField(field, w[2])) return Fail{"set " + field, *error};
        return std::nullopt;
    }
    // kv
    auto* store = e.Get<engine::KeyValueStore>();
    if (!store) return Fail{"the key-value store", "the game has none"};
    // Tested first because a delete has no words after the key. Otherwise w[3] is the type and
    // w[4] the value, and a type other than int or float is stored as a string.
    if (w[1] == "delete") {
        store->DeleteKey(w[2]);
    } else if (w[3] == "int") {
        store->SetInt(w[2], static_cast<int>(*ReadInteger(w[4])));
    } else if (w[3] == "float") {
        float v = 0;
        std::from_chars(w[4].data(), w[4].data() + w[4].size(), v);  // checked when the script was read
        store->SetFloat(w[2], v);
    } else {
        store->SetString(w[2], w[4]);
    }
    // Deletes and writes are both saved at once, so a save that fails stops the script here and
    // not at some later check.
    if (!store->Save()) return Fail{"the store saved", "the save failed (see the log)"};
    return std::nullopt;
}

// ---- recorded sounds and events

std::string ScriptRunner::SoundName(const std::string& clip, bool music) const {
    // Clips are named by the generator; the game names a sound by its SoundEffect or MusicTrack, and
    // several clips (the count-down ticks, the cheers) stand for one effect.
    std::map<std::string, std::string> names;
    // Without an AudioManager the map stays empty and the clip's own name is returned.
    if (AudioManager* am = AudioManager::instance.get()) {
        auto add = [&](const engine::AudioClipPtr& c, const char* n) {
            // Empty slots are skipped. emplace keeps the first entry, so a clip used for both
            // ClickSound and DialogSound is reported as "Click"; the order of the lines below
            // decides such cases.
            if (c) names.emplace(c->name, n);
        };
        add(am->ShootSound, "Shoot");
        add(am->ClickSound, "Click");
        add(am->DialogSound, "Dialog");
        add(am->MoneySound, "Money");
        add(am->ErrorSound, "Error");
        // Scripts are compared with these strings letter for letter, so a change of spelling here
        // breaks each script that expects the old one.
        add(am->RimSound, "RimColision");
        add(am->BoardRewardSound, "BoardReward");
        add(am->WinnerSound, "Winner");
        add(am->LosserSound, "Losser");
        add(am->TimeoutSound, "Timeout");
        add(am->FirerSound, "Firer");
        add(am->X4Sound, "X4score");
        add(am->FallNetSound, "FallInNet");
        add(am->FallNetFireSound, "FallInNetFire");
        add(am->FallNetClearSound, "FallNetClear");
        add(am->FindingSound, "Finding");
        add(am->FindedSound, "Finded");
        add(am->BonusMoneySound, "BonusMoney");
        for (const auto& c : am->CountTimeSound) add(c, "CountTime");
        for (const auto& c : am->CheeringSound) add(c, "Cheering");
        add(am->MenuMusic, "MenuMusic");
        add(am->GameMusicCity, "GameMusicCity");
        add(am->GameMusicBeach, "GameMusicBeach");
    }
    auto it = names.find(clip);
    const std::string name = it != names.end() ? it->second : clip;
    // Music carries a prefix, so a script expects "music MenuMusic", not "MenuMusic".
    return music ? "music " + name : name;
}

std::vector<std::string> ScriptRunner::SoundNames() const {
    std::vector<std::string> names;
    auto* audio = app_.engine().Get<engine::AudioService>();
    auto* recorder = audio ? audio->backendAs<engine::HeadlessRecorder>() : nullptr;
    // Without a recorder the list is empty: `expect sound` then fails with "none" as the sounds
    // found.
    if (!recorder) return names;
    for (const auto& r : recorder->Records()) names.push_back(SoundName(r.clip, r.music));
    return names;
}

std::vector<std::string> ScriptRunner::EventNames() const {
    std::vector<std::string> names;
    if (auto* events = app_.engine().Get<engine::SdkEventRecorder>())
        for (const auto& r : events->Records()) names.push_back(r.name);
    return names;
}

// ---- checks

ScriptRunner::Outcome ScriptRunner::Expect(const std::vector<std::string>& w) {
    // The checks run no frame. Only `sound` and `event` leave something changed for later
    // commands, namely their cursors.
    engine::Engine& e = app_.engine();
    const std::string& what = w[1];
    if (what == "scene") {
        if (e.activeScene() != w[2]) return Fail{"scene " + w[2], "scene " + e.activeScene()};
        return std::nullopt;
    }
    if (what == "active") {
        Outcome fail;
        One(w[2], fail);
        return fail;
    }
    if (what == "inactive") {
        auto found = Matching(w[2]);
        // Only active objects are searched, so an object that never existed passes just like one
        // that is switched off. A misspelt path passes too.
        if (!found.empty()) return Fail{"no active object at " + w[2], "active: " + PathList(found)};
        return std::nullopt;
    }
    if (what == "text") {
        Outcome fail;
        engine::GameObject* obj = One(w[2], fail);
        if (!obj) return fail;
        auto* text = obj->GetComponent<engine::Text>();
        if (!text) return Fail{"a text at " + w[2], obj->path() + " has no Text"};
        // The whole text must be equal, case included. Quote() shapes only the message, not the
        // comparison.
        if (text->text != w[3]) return Fail{"text " + Quote(w[3]) + " at " + w[2], Quote(text->text)};
        return std::nullopt;
    }
    if (what == "profile") {
        GameData* gd = GameData::instance.get();
        if (!gd) return Fail{"profile " + w[2] + " " + w[3], "no GameData (the start-up scene has not run)"};
        auto value = ReadProfileField(gd->UserData, w[2]);
        if (!ValueMatches(*value, w[3])) return Fail{"profile " + w[2] + " " + FormatText(w[3]), FormatValue(*value)};
        return std::nullopt;
    }
    if (what == "field") {
        auto value = ReadField(w[2]);
        // ReadField gives either a message or a Value; the string alternative is the error, even
        // for a field that itself holds text.
        if (auto* error = std::get_if<std::string>(&value)) return Fail{"field " + w[2] + " " + FormatText(w[3]), *error};
        const Value& v = std::get<Value>(value);
        if (!ValueMatches(v, w[3])) return Fail{"field " + w[2] + " " + FormatText(w[3]), FormatValue(v)};
        return std::nullopt;
    }
    if (what == "kv") {
        auto* store = e.Get<engine::KeyValueStore>();
        if (!store) return Fail{"the key-value store", "the game has none"};
        auto value = ReadStored(*store, w[2]);
        const std::string expected = "kv " + w[2] + " " + FormatText(w[3]);
        // The word `none` stands for a missing key and is not compared with the stored value, even
        // if that value is the text "none".
        if (w[3] == "none") {
            if (value) return Fail{expected, FormatValue(*value)};
            return std::nullopt;
        }
        if (!value) return Fail{expected, "none"};
        if (!ValueMatches(*value, w[3])) return Fail{expected, FormatValue(*value)};
        return std::nullopt;
    }
    if (what == "log") {
        // No cursor is kept for the log, so a line that met one expect can meet the next one too.
        if (!e.log().Contains(w[2])) return Fail{"a log line containing " + Quote(w[2]), "none"};
        return std::nullopt;
    }
    // sound / event: since the previous expect of the same kind.
    const bool sound = what == "sound";
    const std::vector<std::string> names = sound ? SoundNames() : EventNames();
    size_t& cursor = sound ? soundCursor_ : eventCursor_;
    // With Click, Shoot, Click recorded and a cursor of 1, the last two are searched. The minimum
    // keeps the start within the list should it have become shorter.
    const size_t from = std::min(cursor, names.size());
    // Moves past everything recorded, whether or not the name is found, and past sounds other than
    // the one asked for. Two expects in a row with no frame between them therefore leave the
    // second with nothing to search.
    cursor = names.size();
    for (size_t i = from; i < names.size(); ++i)
        if (names[i] == w[2]) return std::nullopt;
    return Fail{what + " " + w[2], (sound ? "sounds since the last expect: " : "events since the last expect: ") +
                                       NameList(names, from)};
}

// ---- output

ScriptRunner::Outcome ScriptRunner::Print(const std::vector<std::string>& w) {
    engine::Engine& e = app_.engine();
    const std::string& what = w[1];
    if (what == "scene") {
        out_ << e.activeScene() << "\n";
    } else if (what == "profile") {
        GameData* gd = GameData::instance.get();
        if (!gd) return Fail{"the live profile", "no GameData (the start-up scene has not run)"};
        out_ << ProfileToJson(gd->UserData) << "\n";
    } else if (what == "kv") {
        auto* store = e.Get<engine::KeyValueStore>();
        if (!store) return Fail{"the key-value store", "the game has none"};
        auto value = ReadStored(*store, w[2]);
        // A missing key prints "none" and is no failure, unlike a missing object or field.
        out_ << (value ? FormatValue(*value) : "none") << "\n";
    } else if (what == "field") {
        auto value = ReadField(w[2]);
        if (auto* error = std::get_if<std::string>(&value)) return Fail{"field " + w[2], *error};
        out_ << FormatValue(std::get<Value>(value)) << "\n";
    } else if (what == "text") {
        Outcome fail;
        engine::GameObject* obj = One(w[2], fail);
        if (!obj) return fail;
        auto* text = obj->GetComponent<engine::Text>();
        if (!text) return Fail{"a text at " + w[2], obj->path() + " has no Text"};
        out_ << FormatText(text->text) << "\n";
    } else if (what == "value") {
        Outcome fail;
        engine::GameObject* obj = One(w[2], fail);
        if (!obj) return fail;
        auto* image = obj->GetComponent<engine::Image>();
        if (!image) return Fail{"a slider, toggle or image at " + w[2], obj->path() + " has none"};
        out_ << FormatFloat(image->fill()) << "\n";
    } else if (what == "tree") {
        for (engine::GameObject* obj : ActiveObjects()) {
            out_ << obj->path() << " [";
            // A flag, not an index, decides on the comma, because components that are no longer
            // alive are skipped and the first of them may be one.
            bool first = true;
            for (const auto& c : obj->components()) {
                if (!c->alive()) continue;
                if (!first) out_ << ",";
                out_ << c->TypeName();
                first = false;
            }
            out_ << "]\n";
        }
    } else if (what == "events") {
        if (auto* events = e.Get<engine::SdkEventRecorder>()) {
            for (const auto& r : events->Records()) {
                std::string line;
                engine::json::detail::Writer jw(line);
                jw.BeginObject();
                jw.Key("kind");
                jw.String(r.kind);
                jw.Key("name");
                jw.String(r.name);
                jw.Key("params");
                // A set that was passed but is empty is written as an empty object, so the two
                // cases can be told apart in the output.
                if (!r.params) {
                    // The writer has no null of its own; a parameter set that was not passed is null.
                    line += "null";
                } else {
                    jw.BeginObject();
                    for (const auto& p : *r.params) {
                        jw.Key(p.key);
                        WriteEventParamValue(jw, p);
                    }
                    jw.EndObject();
                }
                // Closed by hand in both cases: the writer was never told of the null, so it
                // cannot be relied on to end this object.
                line += "}";
                out_ << line << "\n";
            }
        }
    } else if (what == "sounds") {
        auto* audio = e.Get<engine::AudioService>();
        auto* recorder = audio ? audio->backendAs<engine::HeadlessRecorder>() : nullptr;
        // Prints the whole record from the start of the run, whatever the expect cursor says;
        // `events` does the same. Without a recorder nothing is printed and the command still
        // succeeds.
        if (recorder)
            for (const auto& r : recorder->Records())
                out_ << SoundName(r.clip, r.music) << " " << FormatFloat(r.volume) << " " << FormatFloat(r.pitch) << "\n";
    } else if (what == "requests") {
        if (auto* web = e.Get<engine::WebClient>()) {
            for (const auto& r : web->Records()) {
                std::string line;
                engine::json::detail::Writer jw(line);
                jw.BeginObject();
                jw.Key("method");
                jw.String(r.method);
                jw.Key("url");
                jw.String(r.url);
                jw.Key("body");
                // The body goes in as a string even if it is JSON itself, so a reader of this
                // output has to parse it a second time.
                jw.String(r.body);
                jw.Key("status");
                jw.Int(r.status);
                jw.EndObject();
                out_ << line << "\n";
            }
        }
    }
    // Flushed line by line, so what was printed survives a crash of the game later in the run.
    out_.flush();
    return std::nullopt;
}

}  // namespace driver
