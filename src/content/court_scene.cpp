// The court scenes: the floor, the backboard, the rim with its net and its two triggers, the match
// camera, the court's interface (scores, timer, power bar, messages, pause dialog, error box), and the
// templates of the player's ball and the rival's ball. Every object the match reaches through a field
// carries that field's name, so a person reading the scene, and the driver, find it by that name.
#include "content/court_scene.h"

#include <cmath>

#include "content/pictures.h"
#include "content/ui_builders.h"
#include "match/ai_player.h"
#include "match/ball.h"
#include "match/camera_position.h"
#include "match/game_manager.h"
#include "match/tutorial_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/cloth/cloth.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/slider.h"

namespace {

using content::AddImage;
using content::AddText;
using content::MakeButton;
using content::MakeCanvas;
using content::MakeFill;
using content::MakeUi;
using engine::Color;
using engine::Vec2;
using engine::Vec3;

engine::GameObject* Solid(engine::Engine& e, const char* name, const char* tag, Vec3 at, Vec3 size,
                          float bounciness, engine::GameObject* parent = nullptr) {
    engine::GameObject* obj = e.CreateObject(name, parent);
    obj->SetTag(tag);
    obj->transform().localPosition = at;
    auto* box = obj->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->material.bounciness = bounciness;
    obj->AddComponent<engine::Renderer>()->mesh = "box";
    return obj;
}

engine::GameObject* Trigger(engine::Engine& e, const char* name, const char* tag, Vec3 at, Vec3 size) {
    engine::GameObject* obj = e.CreateObject(name);
    obj->SetTag(tag);
    obj->transform().localPosition = at;
    auto* box = obj->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return obj;
}

engine::ParticleSystem* Effect(engine::Engine& e, const char* name, engine::GameObject* parent, float duration) {
    auto* ps = e.CreateObject(name, parent)->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = duration;
    return ps;
}

// A ball: a rigid body with a sphere collider and its own material instance, a renderer, and a
// "Tail" trail shown after a goal.
engine::GameObject* MakeBall(engine::Engine& e, const CourtTuning& tuning) {
    engine::GameObject* ball = e.CreateObject("Ball");
    ball->SetTag("Ball");
    ball->layer = kBallLayer;
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->mass = tuning.ballMass;
    body->drag = tuning.ballDrag;
    auto* sphere = ball->AddComponent<engine::SphereCollider>();
    sphere->radius = tuning.ballRadius;
    sphere->material.bounciness = 0.6f;
    ball->AddComponent<engine::Renderer>()->mesh = "sphere";
    engine::GameObject* tail = e.CreateObject("Tail", ball);
    tail->AddComponent<engine::ParticleSystem>()->looping = true;
    tail->SetActive(false);
    return ball;
}

}  // namespace

engine::Prefab BallPrefab(const CourtTuning& tuning) {
    return {"BallPrefab", [tuning](engine::Engine& e) {
                engine::GameObject* ball = MakeBall(e, tuning);
                ball->AddComponent<Ball>();
                return ball;
            }};
}

engine::Prefab RivalBallPrefab(const CourtTuning& tuning) {
    return {"AIPlayer", [tuning](engine::Engine& e) {
                engine::GameObject* ball = MakeBall(e, tuning);
                ball->transform().localPosition = {0, 1, -12};
                ball->AddComponent<AIPlayer>();
                return ball;
            }};
}

void BuildCourt(engine::Engine& e, const CourtDefinition& court) {
    const CourtTuning& tune = court.tuning;
    const Vec3 basket = tune.basket;

    // A waiting ball passes through other balls until it is thrown.
    if (auto* physics = e.Get<engine::Physics>()) {
        physics->SetGravity({0, -tune.gravity, 0});
        physics->IgnoreLayerCollision(kWaitingBallLayer, kBallLayer);
        physics->IgnoreLayerCollision(kWaitingBallLayer, kWaitingBallLayer);
    }

    // The court.
    Solid(e, "Floor", "Floor", {0, -0.5f, 0}, {40, 1, 40}, tune.floorBounciness);
    // The board's face stands boardGap behind the rim's centre, far enough that an overhit throw is
    // not banked back in (see CourtTuning).
    constexpr float kBoardThickness = 0.05f;
    engine::GameObject* board = Solid(e, "Board", "Board", basket + Vec3{0, 0.35f, tune.boardGap + kBoardThickness / 2},
                                      {1.8f, 1.05f, kBoardThickness}, tune.boardBounciness);
    engine::GameObject* indicator = e.CreateObject("Indicator", board);
    indicator->transform().localPosition = {0, 0.2f, -0.05f};
    indicator->transform().localScale = {0, 0, 0};
    indicator->AddComponent<engine::Renderer>()->mesh = "indicator";
    Effect(e, "StarsEffect", board, 1.5f);

    // The rim: a ring of small spheres (a thin tube the ball cannot pass through), its "Shock" sparks
    // and its hit animation.
    engine::GameObject* rim = e.CreateObject("Rim");
    rim->SetTag("Rim");
    rim->transform().localPosition = basket;
    for (int i = 0; i < tune.rimPieces; ++i) {
        float a = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(tune.rimPieces);
        auto* piece = rim->AddComponent<engine::SphereCollider>();
        piece->radius = tune.rimTube;
        piece->center = {std::cos(a) * tune.rimRadius, 0, std::sin(a) * tune.rimRadius};
        piece->material.bounciness = tune.rimBounciness;
    }
    rim->AddComponent<engine::Renderer>()->mesh = "rim";
    auto* rimAnimator = rim->AddComponent<engine::Animator>();
    rimAnimator->AddState("Idle", 1.0f, true);
    rimAnimator->AddState("RingHit", 0.3f, false, "Idle");
    rim->AddComponent<RingHit>()->aniPlay = rimAnimator;
    Effect(e, "Shock", rim, 0.5f);

    engine::GameObject* net = e.CreateObject("Net");
    net->transform().localPosition = basket;
    auto* cloth = net->AddComponent<engine::Cloth>();
    cloth->topRadius = tune.rimRadius;
    net->AddComponent<engine::Renderer>()->mesh = "net";

    Trigger(e, "RimLevel", "RimLevel", basket + Vec3{0, 0.05f, 0}, {tune.rimRadius * 1.6f, 0.06f, tune.rimRadius * 1.6f});
    engine::GameObject* basketObj = Trigger(e, "Basket", "Basket", basket + Vec3{0, -0.3f, 0},
                                            {tune.rimRadius * 1.2f, 0.06f, tune.rimRadius * 1.2f});

    // The camera and the finger trail.
    engine::GameObject* endPoint = e.CreateObject("CameraEndPoint");
    endPoint->transform().localPosition = basket + Vec3{0, -0.8f, -4.5f};
    engine::GameObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().localPosition = {0, tune.cameraHeight, -10};
    cam->AddComponent<engine::Camera>()->fieldOfView = 60;
    auto* follow = cam->AddComponent<CameraPosition>();
    follow->basket = basketObj;
    follow->CameraEndPoint = endPoint;
    follow->backDistance = tune.cameraBack;
    follow->cameraHeight = tune.cameraHeight;
    engine::GameObject* trail = e.CreateObject("KnifeTrail");
    trail->AddComponent<engine::ParticleSystem>();
    auto* swipeTrail = e.CreateObject("SwipeTrail")->AddComponent<SwipeTrail>();
    swipeTrail->camShow = cam;
    swipeTrail->knifeTrail = trail;

    // The interface.
    engine::GameObject* canvas = MakeCanvas(e, "Canvas");
    const Color white = Color::white(), yellow{1, 1, 0, 1};
    engine::GameObject* header = MakeUi(e, "Header", canvas, {0, 350}, {480, 100});
    engine::GameObject* playerPanel = MakeUi(e, "PlayerPanel", header, {-150, 0}, {170, 90});
    auto* playerImage = AddImage(MakeUi(e, "PlayerImage", playerPanel, {-55, 0}, {60, 60}), white);
    auto* playerName = AddText(MakeUi(e, "PlayerName", playerPanel, {30, 20}, {110, 30}), "", 18);
    auto* playerScore = AddText(MakeUi(e, "PlayerScore", playerPanel, {30, -15}, {110, 40}), "0", 32);
    engine::GameObject* rivalPanel = MakeUi(e, "RivalPanel", header, {150, 0}, {170, 90});
    auto* rivalImage = AddImage(MakeUi(e, "RivalImage", rivalPanel, {55, 0}, {60, 60}), white);
    auto* rivalName = AddText(MakeUi(e, "RivalName", rivalPanel, {-30, 20}, {110, 30}), "", 18);
    auto* rivalScore = AddText(MakeUi(e, "RivalScore", rivalPanel, {-30, -15}, {110, 40}), "0", 32);
    rivalPanel->SetActive(false);
    engine::GameObject* timerPanel = MakeUi(e, "TimerPanel", canvas, {0, 350}, {100, 60});
    auto* timerText = AddText(MakeUi(e, "TimerText", timerPanel, {0, 0}, {100, 60}), "", 36);
    auto* playerPoints = AddText(MakeUi(e, "PlayerPoints", canvas, {-120, 200}, {120, 60}), "", 40, yellow);
    auto* rivalPoints = AddText(MakeUi(e, "RivalPoints", canvas, {120, 200}, {120, 60}), "", 40, yellow);
    playerPoints->gameObject()->SetActive(false);
    rivalPoints->gameObject()->SetActive(false);

    engine::GameObject* bar = MakeUi(e, "processBar", canvas, {-200, -50}, {30, 300});
    engine::GameObject* barBack = MakeUi(e, "Background", bar, {0, 0}, {30, 300});
    AddImage(barBack, Color{0, 0, 0, 0.4f});
    auto* fill = AddImage(MakeFill(e, "Fill", barBack), Color{1, 0.5f, 0.1f, 1});
    fill->type = engine::ImageType::Filled;
    fill->fillMethod = engine::FillMethod::Vertical;
    fill->fillAmount = 0;
    auto* marker = MakeFill(e, "Target", bar)->AddComponent<engine::Slider>();
    marker->SetDirection(engine::SliderDirection::BottomToTop);
    marker->interactable = false;

    engine::GameObject* black = MakeFill(e, "BlackScreen", canvas);
    AddImage(black, Color{0, 0, 0, 0});
    black->SetActive(false);
    engine::GameObject* messagePanel = MakeUi(e, "MessagePanel", canvas, {0, 60}, {400, 120});
    messagePanel->transform().localScale = {0, 0, 0};
    AddImage(messagePanel, white, PanelPicture(Color{0.9f, 0.3f, 0.1f}));
    auto* guiMessage = AddText(MakeFill(e, "GuiMessage", messagePanel), "", 48);
    messagePanel->SetActive(false);

    engine::GameObject* pauseButton = MakeButton(e, "PauseButton", canvas, {200, 290}, {60, 60}, "II",
                                                 Color{0.2f, 0.2f, 0.3f})->gameObject();

    // The pause dialog and the practice cash row.
    engine::GameObject* pausePanel = MakeFill(e, "PauseDialogPanel", canvas);
    AddImage(pausePanel, Color{0, 0, 0, 0.5f});
    engine::GameObject* dialog = MakeUi(e, "PauseDialog", pausePanel, {0, 0}, {380, 320});
    dialog->transform().localScale = {0, 0, 0};
    AddImage(dialog, white, PanelPicture(Color{0.16f, 0.22f, 0.40f}));
    engine::GameObject* dialogHeader = MakeUi(e, "Header", dialog, {0, 110}, {340, 60});
    AddText(MakeFill(e, "Text", dialogHeader), "PAUSED", 36);
    engine::GameObject* body = MakeUi(e, "Body", dialog, {0, -40}, {340, 200});
    MakeButton(e, "MenuBtn", body, {-85, -40}, {150, 70}, "Menu", Color{0.95f, 0.5f, 0.12f});
    MakeButton(e, "ContinueBtn", body, {85, -40}, {150, 70}, "Continue", Color{0.2f, 0.65f, 0.3f});
    engine::GameObject* cashRow = MakeUi(e, "CashRow", dialog, {0, 40}, {300, 50});
    AddText(MakeFill(e, "Text_CashWon", cashRow), "", 32, yellow);
    cashRow->SetActive(false);
    pausePanel->SetActive(false);

    // The connection error box of a match.
    engine::GameObject* errorBox = MakeFill(e, "InternetErrorBox", canvas);
    AddImage(errorBox, Color{0, 0, 0, 0.6f});
    AddText(MakeUi(e, "Message", errorBox, {0, 40}, {380, 80}), "Check your internet connection", 24);
    MakeButton(e, "ButClose", errorBox, {0, -60}, {160, 70}, "OK", Color{0.95f, 0.5f, 0.12f});
    errorBox->SetActive(false);

    // The match manager.
    engine::GameObject* managerObj = e.CreateObject("GameManager");
    managerObj->transform().localPosition = {0, tune.aimHeight, 0};
    auto* gm = managerObj->AddComponent<GameManager>();
    gm->bgMusic = court.music;
    gm->BallPrefab = BallPrefab(tune);
    gm->AIPlayer = RivalBallPrefab(tune);
    gm->Rim = rim;
    gm->Net = net;
    gm->Basket = basketObj;
    gm->Board = board;
    gm->PauseDialogPanel = pausePanel;
    gm->CashRow = cashRow;
    gm->PlayerName = playerName;
    gm->PlayerImage = playerImage;
    gm->PlayerScore = playerScore;
    gm->RivalName = rivalName;
    gm->RivalImage = rivalImage;
    gm->RivalScore = rivalScore;
    gm->PlayerPoints = playerPoints;
    gm->RivalPoints = rivalPoints;
    gm->PauseButton = pauseButton;
    gm->GuiMessage = guiMessage;
    gm->TimerText = timerText;
    gm->BlackScreen = black;
    gm->shootingPositions = court.shootingPositions;
    gm->errorInternetBox = errorBox;
    gm->processBar = bar;
    gm->ResetPlayerTime = tune.resetPlayerTime;

    if (court.tutorial) {
        engine::GameObject* taskPanel = MakeUi(e, "TutorialPanel", canvas, {0, 250}, {440, 90});
        AddImage(taskPanel, Color{0, 0, 0, 0.5f});
        auto* task = AddText(MakeFill(e, "TutorialText", taskPanel), "", 24);
        taskPanel->SetActive(false);
        engine::GameObject* handHolder = MakeUi(e, "HandHint", canvas, {0, -200}, {80, 80});
        engine::GameObject* hand = MakeUi(e, "Hand", handHolder, {0, 0}, {80, 80});
        AddImage(hand, white, CirclePicture("Hand", Color{0.96f, 0.8f, 0.64f}));
        hand->SetActive(false);
        auto* tm = e.CreateObject("TutorialManager")->AddComponent<TutorialManager>();
        tm->tutorialText = task;
        tm->hand = hand;
        tm->playerAvatar = playerPanel;
        tm->timer = timerPanel;
    }
}
