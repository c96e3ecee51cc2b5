// The scene builders: the start-up scene with the kept game-wide objects, the connection dialog
// template, and the scenes later screens fill in (each with a canvas so a connection dialog can open).
#include <set>

#include "content/court_scene.h"
#include "content/game_content.h"
#include "content/game_over_scene.h"
#include "content/opponents_scene.h"
#include "content/pictures.h"
#include "content/ui_builders.h"
#include "game_state/audio_manager.h"
#include "game_state/check_bg_image.h"
#include "game_state/frame_rate_adjuster.h"
#include "game_state/game_data.h"
#include "game_state/play_list_sprites.h"
#include "platform/anim/particle_system.h"
#include "platform/audio/audio_source.h"
#include "rewards/bags.h"
#include "services/ad_controller.h"
#include "services/iron_app_pause.h"
#include "services/tenjin_referrer.h"

namespace {

using content::AddImage;
using content::AddText;
using content::MakeButton;
using content::MakeCanvas;
using content::MakeFill;
using content::MakeUi;
using engine::Color;
using engine::Vec2;

constexpr Color kBackground{0.10f, 0.14f, 0.28f};
constexpr Color kPanel{0.16f, 0.22f, 0.40f};
constexpr Color kOrange{0.95f, 0.50f, 0.12f};
constexpr Color kGreen{0.20f, 0.65f, 0.30f};

// The connection dialog: a dimmed backdrop and, under it, the panel "InternetDialog" (starting at
// scale 0; the game scales it in) with the buttons to play offline or connect again.
engine::Prefab InternetDialogPrefab() {
    return {"InternetDialog", [](engine::Engine& e) {
                engine::GameObject* root = content::MakeFill(e, "InternetDialog", nullptr);
                AddImage(root, Color{0, 0, 0, 0.6f});
                engine::GameObject* panel = MakeUi(e, "InternetDialog", root, {0, 0}, {400, 300});
                panel->transform().localScale = {0, 0, 0};
                AddImage(panel, Color::white(), PanelPicture(kPanel));
                AddText(MakeUi(e, "Title", panel, {0, 95}, {360, 50}), "NO CONNECTION", 30);
                AddText(MakeUi(e, "Message", panel, {0, 30}, {360, 70}),
                        "The game server can't be reached.\nPlay offline or try again.", 20);
                MakeButton(e, "OfflineButton", panel, {-95, -80}, {170, 70}, "OFFLINE", kOrange);
                MakeButton(e, "ConnectAgain", panel, {95, -80}, {170, 70}, "RETRY", kGreen);
                return root;
            }};
}

// A particle effect: the fire that rides on a ball while the bonus is on (looping), and the bursts
// placed at the hoop after a fire goal and after a clean goal.
// How an effect looks: its colour, particle size, speed, rate and pull.
struct EffectLook {
    engine::Color color;
    float size = 0.1f;
    float speed = 1.0f;
    float rate = 10.0f;  // particles per second (looping effects)
    float gravity = 0.0f;
};

engine::Prefab EffectPrefab(const char* name, bool looping, float duration, EffectLook look) {
    return {name, [looping, duration, look](engine::Engine& e) {
                engine::GameObject* obj = e.CreateObject("Effect");
                auto* ps = obj->AddComponent<engine::ParticleSystem>();
                ps->looping = looping;
                ps->duration = duration;
                ps->burstCount = looping ? 0 : 24;
                ps->startColor = look.color;
                ps->startSize = look.size;
                ps->startSpeed = look.speed;
                ps->emissionRate = look.rate;
                ps->gravityModifier = look.gravity;
                ps->startLifetime = looping ? 0.45f : 0.8f;
                return obj;
            }};
}

void AddAudioManager(engine::Engine& e, const GameClips& clips) {
    engine::GameObject* obj = e.CreateObject("AudioManager");
    auto* am = obj->AddComponent<AudioManager>();
    am->ShootSound = clips.Shoot;
    am->ClickSound = clips.Click;
    am->DialogSound = clips.Dialog;
    am->MoneySound = clips.Money;
    am->ErrorSound = clips.Error;
    am->RimSound = clips.RimColision;
    am->BoardRewardSound = clips.BoardReward;
    am->WinnerSound = clips.Winner;
    am->LosserSound = clips.Losser;
    am->TimeoutSound = clips.Timeout;
    am->FirerSound = clips.Firer;
    am->X4Sound = clips.X4score;
    am->FallNetSound = clips.FallInNet;
    am->FallNetFireSound = clips.FallInNetFire;
    am->FallNetClearSound = clips.FallNetClear;
    am->FindingSound = clips.Finding;
    am->FindedSound = clips.Finded;
    am->BonusMoneySound = clips.BonusMoney;
    am->CountTimeSound = clips.CountTime;
    am->CheeringSound = clips.Cheering;
    am->MenuMusic = clips.MenuMusic;
    am->GameMusicCity = clips.GameMusicCity;
    am->GameMusicBeach = clips.GameMusicBeach;
    auto* music = e.CreateObject("MusicSource", obj)->AddComponent<engine::AudioSource>();
    music->isMusic = true;
    music->loop = true;
    am->MusicSource = music;
    am->EffectSource = e.CreateObject("EffectSource", obj)->AddComponent<engine::AudioSource>();
}

void AddGameData(engine::Engine& e, const GameContent& c) {
    engine::GameObject* obj = e.CreateObject("GameData");
    auto* gd = obj->AddComponent<GameData>();
    const GameConfig& cfg = c.config;
    gd->clearStoredKeys = cfg.clearStoredKeys;
    gd->serverURL = cfg.serverURL;
    gd->graphURL = cfg.graphURL;
    gd->isFBConnected = cfg.isFBConnected;
    gd->FBFirstLogin = cfg.FBFirstLogin;
    gd->unlockAll = cfg.unlockAll;
    gd->DailyBonus = cfg.DailyBonus;
    gd->HourlyBonus = cfg.HourlyBonus;
    gd->RewardedVideoBonus = cfg.RewardedVideoBonus;
    gd->ShortAdBonus = cfg.ShortAdBonus;
    gd->Balls = c.tables.balls;
    gd->ScenesList = c.tables.courts;
    gd->listPlayerFake = c.tables.fakePlayers;
    gd->bgMystery = CourtPicture("bgMystery", 99);
    // Shown until a downloaded picture replaces it.
    gd->UserPhoto = gd->RivalPhoto = content::NoPhotoPicture();
    gd->InternetDialog = InternetDialogPrefab();
    // The fire rides on a ball as a stream of orange flames rising behind it; the bursts at the hoop
    // are a red-orange blast after a fire goal and golden sparkles after a clean one.
    gd->fireEffect = EffectPrefab("FireEffect", true, 1.0f, {{1.0f, 0.45f, 0.1f, 0.9f}, 0.25f, 0.4f, 60.0f, -0.3f});
    gd->fireExplosion = EffectPrefab("FireExplosion", false, 1.5f, {{1.0f, 0.3f, 0.05f, 1.0f}, 0.3f, 3.0f, 10.0f, 0.4f});
    gd->perfectEffect = EffectPrefab("PerfectEffect", false, 1.2f, {{1.0f, 0.88f, 0.3f, 1.0f}, 0.18f, 2.2f, 10.0f, 0.3f});
    obj->AddComponent<FrameRateAdjuster>();  // kept with the store, set once at start-up
}

// The ad service and, on the same kept object, the mediation SDK's pause relay; a later copy of the
// object destroys itself with both.
void AddAdController(engine::Engine& e, const GameConfig& cfg) {
    engine::GameObject* obj = e.CreateObject("AdController");
    auto* ads = obj->AddComponent<AdController>();
    ads->bannerAndroid = cfg.bannerAndroid;
    ads->interAnroid = cfg.interAnroid;
    ads->rewardAndroid = cfg.rewardAndroid;
    ads->useBanner = cfg.useBanner;
    ads->isOnTop = cfg.isOnTop;
    ads->blockAds = cfg.blockAds;
    ads->typeAd = cfg.typeAd == 1 ? AdNetwork::iron : AdNetwork::admob;  // 0 or 1, checked when read
    ads->idIron = cfg.idIron;
    obj->AddComponent<IronAppPause>();
}

// The kept bag service: the bag-type table, the won-bag step and the bag pictures by bag type.
void AddBagService(engine::Engine& e) {
    auto* bags = e.CreateObject("BagService")->AddComponent<BagService>();
    for (int type = 0; type < kBagTypeCount; ++type) bags->giftImages.push_back(BagPicture(type));
}

void BuildPreloader(engine::Engine& e, const GameContent& c) {
    // The kept single instances come first, so later objects of this scene find them awake.
    AddGameData(e, c);
    AddAudioManager(e, *c.clips);
    e.CreateObject("TenjinReferrer")->AddComponent<TenjinReferrer>()->apiKey = c.config.apiKey;
    AddAdController(e, c.config);
    AddBagService(e);

    engine::GameObject* ui = MakeCanvas(e, "Canvas");
    engine::GameObject* background = MakeFill(e, "Background", ui);
    AddImage(background, Color::white());
    auto* backgroundPick = background->AddComponent<CheckBGImage>();
    backgroundPick->imagePortrait = content::BackgroundPicture(true);
    backgroundPick->imageLandscape = content::BackgroundPicture(false);
    engine::GameObject* logo = MakeUi(e, "LogoImage", ui, {0, 0}, {320, 160});
    AddImage(logo, Color::white(), CirclePicture("Logo", kOrange));
    AddText(MakeFill(e, "Title", logo), "HOOPS", 56);
    // Above the logo, which drops to the foot of the screen (a world height of 80) before the first scene.
    engine::GameObject* indicator = MakeUi(e, "LoadingIndicator", ui, {0, 200}, {80, 80});
    AddImage(indicator, Color{1, 1, 1, 0.3f}, CirclePicture("LoadingBack", Color::white()));
    engine::GameObject* rays = MakeUi(e, "Rays", indicator, {0, 0}, {80, 80});
    AddImage(rays, kOrange);
    auto* spinner = rays->AddComponent<PlayListSprites>();
    spinner->listSprite = content::SpinnerFrames(8);
    spinner->maxFrame = 2;
}

// A scene whose screen a later part of the game builds: its canvas and its name.
void BuildPlaceholder(engine::Engine& e, const std::string& name) {
    engine::GameObject* ui = MakeCanvas(e, "Canvas");
    AddImage(MakeFill(e, "Background", ui), kBackground);
    AddText(MakeUi(e, "SceneTitle", ui, {0, 0}, {440, 80}), name, 32);
}

}  // namespace

void RegisterScenes(engine::Engine& engine, const GameContent& content) {
    engine.RegisterScene(kFirstScene, [&content](engine::Engine& e) { BuildPreloader(e, content); });
    // The courts: rows 0 and 1 carry a tutorial, as a new player may reach either.
    std::set<std::string> courts;
    for (size_t i = 0; i < content.tables.courts.size() && i < content.tables.courtSetups.size(); ++i) {
        const std::string& name = content.tables.courts[i].SceneName;
        if (!courts.insert(name).second) continue;
        CourtDefinition court;
        const CourtSetup& setup = content.tables.courtSetups[i];
        court.music = static_cast<MusicTrack>(setup.music);
        for (const auto& p : setup.shootingPositions) court.shootingPositions.push_back({p.xPos, p.zPos, p.power});
        court.tutorial = i <= 1;
        engine.RegisterScene(name, [court](engine::Engine& e) { BuildCourt(e, court); });
    }
    engine.RegisterScene("OpponentsScene", BuildOpponentsScene);
    engine.RegisterScene("GameOverScene", BuildGameOverScene);
    for (const char* name : {"MenuScene", "RoomSelectorScene"})
        if (!courts.count(name))
            engine.RegisterScene(name, [n = std::string(name)](engine::Engine& e) { BuildPlaceholder(e, n); });
}

std::variant<GameContent, std::string> LoadGameContent(const std::string& configPath, const std::string& dataDir) {
    GameContent c;
    auto config = LoadConfig(configPath);
    if (auto* e = std::get_if<std::string>(&config)) return *e;
    c.config = std::move(std::get<GameConfig>(config));
    auto tables = LoadTables(dataDir);
    if (auto* e = std::get_if<std::string>(&tables)) return *e;
    c.tables = std::move(std::get<GameTables>(tables));
    // The clips depend on nothing but code: one rendering serves every launch of this process.
    static const std::shared_ptr<const GameClips> clips = std::make_shared<const GameClips>(MakeGameClips());
    c.clips = clips;
    return c;
}
