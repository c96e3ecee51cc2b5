// The rival search screen: its set-up (court, prize, player, panels, fade, strip, request), the draws
// that decide the wait, whether the reply is read and which rival is revealed, the reply kinds, the
// reveal's timetable to the court, and replies that come late.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "match/opponent_manager.h"
#include "match_fixture.h"
#include "platform/ui/rect_transform.h"
#include "support/loopback_server.h"

namespace match_test {
namespace {

// A game server that holds every POST until told how to answer, for replies that come late.
class HeldServer {
public:
    HeldServer() {
        server_.Post(".*", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(30), [this] { return reply_.has_value() || stopping_; });
            res.set_content(reply_.value_or("error"), "application/json");
            ++answered_;
        });
        // One request per connection, so stop() never waits out an idle kept-alive one.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HeldServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    void Release(std::string reply) {
        {
            std::lock_guard lock(mutex_);
            reply_ = std::move(reply);
        }
        released_.notify_all();
    }
    int answered() const { return answered_; }

private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::optional<std::string> reply_;
    bool stopping_ = false;
    std::atomic<int> answered_{0};
    int port_ = 0;
};

// The draws of one search, in the order the screen makes them.
struct Draws {
    int wait = 0;
    int replyDraw = 0;
    int source = 0;     // 1 the server's player, 0 a fake player
    int fakeIndex = -1;
    bool Awaited(PlayMode mode) const { return replyDraw == 4 || replyDraw == 5 || mode == PlayMode::Career; }
};

Draws Predict(engine::RandomStream stream, int fakeCount) {
    Draws d;
    d.wait = stream.Range(2, 5);
    d.replyDraw = stream.Range(1, 10);
    d.source = stream.Range(0, 2);
    if (d.source == 0 && fakeCount > 0) d.fakeIndex = stream.Range(0, fakeCount);
    return d;
}

class OpponentSearch : public ::testing::Test {
protected:
    void Launch(const std::string& serverUrl) {
        app_.reset();
        app_ = std::make_unique<TestApp>(
            std::map<std::string, nlohmann::json>{{"serverURL", serverUrl}, {"graphURL", "http://127.0.0.1:1/"}},
            [](engine::KeyValueStore& s) { s.SetString("userDataLocal", ProfileJson(1)); });
        ASSERT_TRUE(app_->RunUntilScene("MenuScene", 3));
    }

    // Opens the search as the menu does (hand-over fields reset) and runs until its set-up ran. The
    // draws it is about to make are returned.
    Draws Search(PlayMode mode, int row = 1, const std::function<void()>& before = {}) {
        gd().GameMode = mode;
        gd().SelectedScene = row;
        gd().resetGameTempVars();
        if (before) before();
        const Draws d = Predict(e().random().Stream(OpponentManager::kRandomStream),
                                static_cast<int>(Modules::listPlayerFake.size()));
        ClearSounds();
        e().LoadScene("OpponentsScene");
        Frames(1);  // built at the end of this frame
        Frames(1);  // and set up in the next
        EXPECT_NE(om(), nullptr);
        return d;
    }

    TestApp& app() { return *app_; }
    engine::Engine& e() { return app_->e(); }
    GameData& gd() { return *app_->gd(); }
    OpponentManager* om() { return e().FindObjectOfType<OpponentManager>(); }
    void Frames(int n) { app_->Frames(n); }
    const std::string& CourtName(int row) { return gd().ScenesList[static_cast<size_t>(row)].SceneName; }
    std::string Shown(engine::Text* t) { return t ? t->text : "<none>"; }

    int SoundCount(const std::string& clip) {
        int n = 0;
        for (const auto& r : app_->get<engine::AudioService>()->backendAs<engine::HeadlessRecorder>()->Records())
            n += r.clip == clip && r.oneShot;
        return n;
    }
    void ClearSounds() { app_->get<engine::AudioService>()->backendAs<engine::HeadlessRecorder>()->ClearRecords(); }
    int FramesUntil(const std::function<bool()>& done, int maxFrames) {
        for (int f = 0; f < maxFrames; ++f) {
            if (done()) return f;
            Frames(1);
        }
        return done() ? maxFrames : -1;
    }

    std::unique_ptr<TestApp> app_;
};

TEST_F(OpponentSearch, TheScreenShowsTheCourtThePrizeAndThePlayerAndAsksForARandomRival) {
    struct Case {
        int row;
        PlayMode mode;
        bool tournament;
        bool social;
    } cases[] = {
        {0, PlayMode::Race, false, false},  // a court without a title picture, no entry fee
        {1, PlayMode::Race, false, true},
        {4, PlayMode::Career, false, false},
        {6, PlayMode::Career, true, false},
    };
    LoopbackServer server;
    Launch(server.url());
    auto social = engine::MakeSprite(engine::MakeSolidTexture("Social", 2, 2, engine::Color::white()));
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        server.ClearRequests();
        Search(c.mode, c.row, [&] {
            Modules::isInTournament = c.tournament;
            Modules::myFBId = c.social ? "42" : "";
            Modules::myFBName = "Ann Social";
            Modules::myFBAvatar = social;
        });
        OpponentManager& m = *om();
        const auto& court = gd().ScenesList[static_cast<size_t>(c.row)];
        EXPECT_EQ(m.SceneImage->sprite, court.SceneImage);
        auto* title = m.SceneImage->transform().GetChild(0)->GetComponent<engine::Image>();
        EXPECT_EQ(title->enabled(), court.TitleImage != nullptr);
        if (court.TitleImage) {
            EXPECT_EQ(title->sprite, court.TitleImage);
        }
        EXPECT_EQ(m.Awards->text, std::to_string(2 * court.entryFee) + "\n\r");
        engine::GameObject* prize = m.Awards->transform().parent();
        EXPECT_EQ(prize->activeSelf(), !c.tournament);
        EXPECT_EQ(m.PlayerName->text, c.social ? "Ann Social" : "Guest (You)");
        EXPECT_EQ(m.UserPhoto->sprite, c.social ? social : gd().UserPhoto);

        // The panels start off-screen (480x800) and slide in within 0.25 s; the set-up's frame
        // already took the first step of each tween (the default ease, out-quad).
        const float p = (1.0f / 60.0f) / 0.25f, k = 1 - (1 - p) * (1 - p);
        engine::GameObject* playerPanel = m.UserPhoto->transform().parent();
        engine::GameObject* rivalPanel = m.RivalPhoto->transform().parent();
        EXPECT_NEAR(screen_layout::LocalPosition(playerPanel).x, -240 + 220 * k, 1e-3);
        EXPECT_NEAR(screen_layout::LocalPosition(rivalPanel).x, 240 - 220 * k, 1e-3);
        EXPECT_NEAR(screen_layout::LocalPosition(prize).y, -400 + 300 * k, 1e-3);
        auto* black = screen_layout::BlackEffectOf(m.Canvas.get());
        ASSERT_NE(black, nullptr);
        EXPECT_NEAR(black->color.a, 1.0f - 1.0f / 30.0f, 1e-4);  // linear, 0.5 s
        auto* strip = m.Mask->transform().Find("Image")->GetComponent<engine::RectTransform>();
        const float stripStart = strip->anchoredPosition.y;
        Frames(15);  // 0.25 s
        EXPECT_NEAR(playerPanel->GetComponent<engine::RectTransform>()->anchoredPosition.x, -20, 1e-3);
        EXPECT_NEAR(rivalPanel->GetComponent<engine::RectTransform>()->anchoredPosition.x, 20, 1e-3);
        EXPECT_NEAR(prize->GetComponent<engine::RectTransform>()->anchoredPosition.y, -100, 1e-3);
        EXPECT_NEAR(black->color.a, 0.5f, 0.05f);  // linear over 0.5 s
        EXPECT_NEAR(strip->anchoredPosition.y, stripStart + (-2880 - stripStart) * 0.5f, 150);  // linear
        Frames(15);
        EXPECT_NEAR(black->color.a, 0.0f, 1e-3);
        EXPECT_GT(strip->anchoredPosition.y, stripStart + (-2880 - stripStart) * 0.25f);  // it started over

        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].command, "GetRandomUser");
        EXPECT_EQ(requests[0].fbid, "0");
        EXPECT_EQ(requests[0].userData, "");
        EXPECT_EQ(requests[0].body, R"({"Command":"GetRandomUser","UserFBID":"0","UserData":""})");
        Modules::isInTournament = false;
        Modules::myFBId.clear();
    }
}

// Every search draws its wait (2 to 4 s), whether the reply is read (a one-to-one search only for
// two of nine values, a career search always) and the rival; the court follows 1.72 s after the
// reveal. The search sound repeats every 0.25 s and once more after the reveal.
TEST_F(OpponentSearch, TheDrawsDecideTheWaitTheReplyAndTheRevealedRival) {
    LoopbackServer server;
    Launch(server.url());
    std::set<int> waits, sources;
    std::set<bool> raceAwaited;
    for (int i = 0; i < 30; ++i) {
        const PlayMode mode = i % 3 == 2 ? PlayMode::Career : PlayMode::Race;
        SCOPED_TRACE("search " + std::to_string(i));
        const Draws d = Search(mode);
        OpponentManager& m = *om();
        EXPECT_EQ(m.drawnWait(), d.wait);
        EXPECT_EQ(m.replyAwaited(), d.Awaited(mode));
        waits.insert(d.wait);
        sources.insert(d.source);
        if (mode == PlayMode::Race) raceAwaited.insert(d.Awaited(mode));

        // The reveal: the mask goes after the drawn wait (the set-up ran one frame ago).
        const int revealFrame = FramesUntil([&] { return !m.Mask; }, 300) + 1;
        EXPECT_NEAR(revealFrame, d.wait * 60, 2);
        EXPECT_TRUE(m.rivalFound);
        EXPECT_EQ(SoundCount("Finded"), 1);
        const int findingAtReveal = SoundCount("Finding");
        EXPECT_GE(findingAtReveal, 4 * d.wait);
        EXPECT_LE(findingAtReveal, 4 * d.wait + 1);

        const std::string serverName = d.Awaited(mode) ? "Loopback Rival" : "Guest (Rival)";
        EXPECT_EQ(gd().RivalName, serverName);
        EXPECT_EQ(gd().RivalFBID, d.Awaited(mode) ? "100001" : "0");
        EXPECT_EQ(Modules::indexFakePlayer, d.source == 1 ? -1 : d.fakeIndex);
        EXPECT_EQ(m.RivalName->text,
                  d.source == 1 ? serverName : Modules::listPlayerFake[static_cast<size_t>(d.fakeIndex)].namePlayer);
        if (d.source == 0) {
            EXPECT_EQ(m.RivalPhoto->sprite, Modules::listPlayerFake[static_cast<size_t>(d.fakeIndex)].avatarPlayer);
        }

        // One more search sound, then none; the court 1.72 s after the reveal.
        Frames(18);
        const int findingAfter = SoundCount("Finding");
        EXPECT_LE(findingAfter, findingAtReveal + 1);
        EXPECT_GE(findingAfter, 4 * d.wait + 1);
        const int toCourt = FramesUntil([&] { return e().activeScene() == CourtName(1); }, 200) + 18;
        EXPECT_NEAR(toCourt, 1.72 * 60, 2);
        EXPECT_EQ(SoundCount("Finding"), findingAfter);
    }
    EXPECT_EQ(waits, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(sources, (std::set<int>{0, 1}));
    EXPECT_EQ(raceAwaited, (std::set<bool>{false, true}));
}

TEST_F(OpponentSearch, EachKindOfReplySetsTheServersPlayerOrLeavesItAlone) {
    struct Case {
        const char* what;
        LoopbackServer::Mode mode;
        const char* name;   // GameData's rival name after the reply
        const char* fbid;
        const char* shown;  // the rival's name on screen before the reveal
    } cases[] = {
        {"a player", LoopbackServer::Mode::Normal, "Loopback Rival", "100001", ""},
        {"an error", LoopbackServer::Mode::ErrorReply, "Guest (Rival)", "7", "Guest (Rival)"},
        {"an empty reply", LoopbackServer::Mode::EmptyReply, "Guest (Rival)", "7", "Guest (Rival)"},
        {"no JSON", LoopbackServer::Mode::Garbage, "Before", "7", ""},
        {"a transfer error", LoopbackServer::Mode::HttpError, "Before", "7", ""},
    };
    LoopbackServer server;
    Launch(server.url());
    auto* web = app().get<engine::WebClient>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.SetModeFor("GetRandomUser", c.mode);
        const size_t requestsBefore = web->Records().size();
        Search(PlayMode::Career, 1, [&] {
            gd().RivalName = "Before";
            gd().RivalFBID = "7";
        });
        Frames(30);
        EXPECT_EQ(gd().RivalName, c.name);
        EXPECT_EQ(gd().RivalFBID, c.fbid);
        EXPECT_EQ(om()->RivalName->text, c.shown);
        // Only a named player's picture is asked for.
        const auto& records = web->Records();
        const bool pictureAsked = records.size() > requestsBefore + 1 &&
                                  records.back().url == "http://127.0.0.1:1/100001/picture?type=square&width=100&height=100";
        EXPECT_EQ(pictureAsked, c.mode == LoopbackServer::Mode::Normal);
        if (c.mode == LoopbackServer::Mode::Garbage) {
            EXPECT_TRUE(app().LogHas("GetRandomUser reply unreadable"));
        }
        e().LoadScene("MenuScene");
        Frames(1);
    }
}

// The handlers do not look at the rival shown: a failure after a fake reveal renames it, a late
// player only changes GameData, and a late picture replaces the one shown.
TEST_F(OpponentSearch, HandlersAfterTheRevealActOnWhatIsShownWhateverTheRival) {
    LoopbackServer server;
    server.SetModeFor("GetRandomUser", LoopbackServer::Mode::HttpError);  // nothing arrives on its own
    Launch(server.url());
    Draws d;
    d.source = 1;
    for (int i = 0; i < 12 && d.source != 0; ++i) {
        d = Search(PlayMode::Career);
        ASSERT_GE(FramesUntil([&] { return om()->rivalFound; }, 300), 0);
    }
    ASSERT_EQ(d.source, 0) << "no fake reveal in 12 searches";
    OpponentManager& m = *om();
    const std::string fakeName = Modules::listPlayerFake[static_cast<size_t>(d.fakeIndex)].namePlayer;
    EXPECT_EQ(m.RivalName->text, fakeName);

    m.OnRandomUserReceived(R"({"UserName":"Late Player","UserFBID":"0"})");
    EXPECT_EQ(gd().RivalName, "Late Player");
    EXPECT_EQ(m.RivalName->text, fakeName);
    m.OnRandomUserReceived("error");
    EXPECT_EQ(gd().RivalName, "Guest (Rival)");
    EXPECT_EQ(m.RivalName->text, "Guest (Rival)");
    EXPECT_EQ(Modules::indexFakePlayer, d.fakeIndex);
    auto late = engine::MakeSprite(engine::MakeSolidTexture("Late", 2, 2, engine::Color::white()));
    m.SetRivalPhoto(late);
    EXPECT_EQ(gd().RivalPhoto, late);
    EXPECT_EQ(m.RivalPhoto->sprite, late);
}

// The reply wait belongs to the screen: a reply that comes after the court loaded is never read.
TEST_F(OpponentSearch, AReplyAfterTheCourtLoadedIsNeverRead) {
    HeldServer server;
    Launch(server.url());
    Search(PlayMode::Career);
    ASSERT_GE(FramesUntil([&] { return e().activeScene() == CourtName(1); }, 400), 0);
    server.Release(R"({"UserName":"Too Late","UserFBID":"77"})");
    auto* web = app().get<engine::WebClient>();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((server.answered() == 0 || web->pending() > 0) && std::chrono::steady_clock::now() < deadline) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.answered(), 1);
    Frames(10);
    EXPECT_EQ(gd().RivalName, "Guest (Rival)");
    EXPECT_EQ(gd().RivalFBID, "0");
    for (const auto& r : web->Records()) EXPECT_EQ(r.url.find("picture"), std::string::npos) << r.url;
}

// The start-up refuses a table without fake players; should the list still be empty at the reveal,
// the server's player is shown instead of reading past the list.
TEST_F(OpponentSearch, AnEmptyFakeListRevealsTheServersPlayer) {
    LoopbackServer server;
    Launch(server.url());
    Draws d;
    d.source = 1;
    for (int i = 0; i < 12 && d.source != 0; ++i) {
        d = Search(PlayMode::Race, 1, [] { Modules::listPlayerFake.clear(); });
        ASSERT_GE(FramesUntil([&] { return om()->rivalFound; }, 300), 0);
    }
    ASSERT_EQ(d.source, 0) << "no fake draw in 12 searches";
    EXPECT_EQ(Modules::indexFakePlayer, -1);
    EXPECT_EQ(om()->RivalName->text, gd().RivalName);
    EXPECT_TRUE(app().LogHas("no fake players"));
    EXPECT_TRUE(FramesUntil([&] { return e().activeScene() == CourtName(1); }, 200) >= 0);
}

}  // namespace
}  // namespace match_test
