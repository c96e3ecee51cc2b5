// The results scene. Objects the controller reaches through a field carry that field's name; the
// buttons are bound in the layout by their handlers' names, so the driver presses them by what they
// do ("GameOverController.PlayAgain").
#include "content/game_over_scene.h"

#include "content/pictures.h"
#include "content/ui_builders.h"
#include "match/game_over_controller.h"
#include "platform/anim/particle_system.h"

namespace {

using content::AddImage;
using content::AddText;
using content::MakeButton;
using content::MakeFill;
using content::MakeUi;
using engine::Color;

constexpr Color kBackground{0.10f, 0.14f, 0.28f};
constexpr Color kPanel{0.16f, 0.22f, 0.40f};
constexpr Color kYellow{1.0f, 0.85f, 0.2f};
constexpr Color kOrange{0.95f, 0.50f, 0.12f};
constexpr Color kGreen{0.20f, 0.65f, 0.30f};
constexpr Color kBlue{0.20f, 0.45f, 0.85f};

// Callers use the result without a null check, so pass only objects that have a RectTransform.
engine::RectTransform* Rect(engine::GameObject* obj) { return obj->GetComponent<engine::RectTransform>(); }

// Carries one panel's three widgets out of PlayerPanel, so that BuildGameOverScene can hand them
// to the controller once everything exists.
struct PlayerSide {
    engine::Image* photo = nullptr;
    engine::Text* name = nullptr;
    engine::Text* score = nullptr;
};

// A player's panel, off-centre by its pivot (the player's left of the centre line, the rival's right
// of it), so the anchored x it slides to (-40, +40) is the gap to the centre.
PlayerSide PlayerPanel(engine::Engine& e, engine::GameObject* parent, bool player) {
    engine::GameObject* panel = MakeUi(e, player ? "PlayerPanel" : "RivalPanel", parent, {player ? -40.0f : 40.0f, 30},
                                       {170, 220});
    // The pivot puts the inner edge at the anchored x: with width 170 the player's panel spans
    // -210 to -40 and the rival's 40 to 210.
    Rect(panel)->pivot = {player ? 1.0f : 0.0f, 0.5f};
    // PanelPicture caches its texture by colour, so both player panels and the prize panel share
    // one.
    AddImage(panel, Color::white(), PanelPicture(kPanel));
    PlayerSide side;
    side.photo = AddImage(MakeUi(e, player ? "UserPhoto" : "RivalPhoto", panel, {0, 40}, {110, 110}), Color::white());
    side.name = AddText(MakeUi(e, player ? "PlayerName" : "RivalName", panel, {0, -35}, {160, 34}), "", 20);
    side.score = AddText(MakeUi(e, player ? "PlayerScore" : "RivalScore", panel, {0, -80}, {160, 44}), "0", 36, kYellow);
    return side;
}

// Sets up a single burst that does not loop. The particles live 1.2 s, inside the 1.5 s duration.
// `playOnAwake` separates the two uses: true for the winner's effect, false for the money.
engine::ParticleSystem* Particles(engine::GameObject* obj, bool playOnAwake, int burst, engine::Color color) {
    auto* ps = obj->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    ps->looping = false;
    ps->duration = 1.5f;
    ps->burstCount = burst;
    ps->startColor = color;
    ps->startSize = 0.14f;
    ps->startSpeed = 1.4f;
    ps->startLifetime = 1.2f;
    ps->gravityModifier = 0.15f;
    return ps;
}

}  // namespace

// Builds the widgets first, keeping in locals the ones the controller needs, then creates the
// controller, fills its fields and binds the buttons. A new controller field needs both a widget
// here and an assignment below.
void BuildGameOverScene(engine::Engine& e) {
    engine::GameObject* root = content::MakeCanvas(e, "Canvas");
    AddImage(MakeFill(e, "Background", root), kBackground);

    // The controller gets this object itself rather than its Image, so the title, being a child,
    // goes with it.
    engine::GameObject* court = MakeUi(e, "SceneImage", root, {0, 300}, {440, 170});
    AddImage(court, Color::white());
    AddImage(MakeUi(e, "TitleImage", court, {0, -60}, {300, 50}), Color::white());

    // The small copies of both players over the panels.
    engine::GameObject* bar = MakeUi(e, "VersusBar", root, {0, 185}, {460, 60});
    AddImage(bar, Color{0, 0, 0, 0.35f});
    // The bar mirrors about its centre: on the right the name spans 50 to 170 and the photo 175 to
    // 225, inside the bar's edge at 230. Widening either one makes them overlap.
    auto* userPhotoSub = AddImage(MakeUi(e, "UserPhotoSub", bar, {-200, 0}, {50, 50}), Color::white());
    auto* playerNameSub = AddText(MakeUi(e, "PlayerNameSub", bar, {-110, 0}, {120, 40}), "", 18);
    AddText(MakeUi(e, "VersusText", bar, {0, 0}, {60, 40}), "VS", 24, kYellow);
    auto* rivalNameSub = AddText(MakeUi(e, "RivalNameSub", bar, {110, 0}, {120, 40}), "", 18);
    auto* rivalPhotoSub = AddImage(MakeUi(e, "RivalPhotoSub", bar, {200, 0}, {50, 50}), Color::white());

    const PlayerSide player = PlayerPanel(e, root, true);
    const PlayerSide rival = PlayerPanel(e, root, false);

    // The winner's label and effect; the controller moves both to the winner's side.
    auto* winnerText = AddText(MakeUi(e, "WinnerText", root, {-112, -80}, {160, 40}), "WINNER", 28, kYellow);
    engine::GameObject* winnerEffect = MakeUi(e, "WinnerEffect", root, {-112, 0}, {160, 160});
    Particles(winnerEffect, true, 40, Color{1.0f, 0.85f, 0.25f, 1.0f});  // golden sparkles
    // Hidden at the start, since the winner's side is not known while the scene is being built.
    winnerEffect->SetActive(false);

    // The prize: its caption and amount appear with the money particles.
    engine::GameObject* prizePanel = MakeUi(e, "PrizePanel", root, {0, -100}, {200, 80});
    // Hung by its top edge: the panel runs from -100 down to -180, which leaves 10 units above the
    // trophy panel, whose top is at -190.
    Rect(prizePanel)->pivot = {0.5f, 1.0f};
    AddImage(prizePanel, Color::white(), PanelPicture(kPanel));
    engine::GameObject* caption = MakeUi(e, "Text", prizePanel, {0, 20}, {180, 30});
    AddText(caption, "PRIZE", 20);
    caption->SetActive(false);
    auto* awards = AddText(MakeUi(e, "Awards", prizePanel, {0, -15}, {180, 44}), "", 30, kYellow);
    // The particles are a child of the amount, so switching the amount off below hides them too.
    // They do not play on awake, so showing the amount is not meant to start the burst by itself.
    Particles(e.CreateObject("MoneyParticle", awards->gameObject()), false, 30, Color{0.45f, 0.95f, 0.35f, 1.0f});
    awards->gameObject()->SetActive(false);

    engine::GameObject* trophies = MakeUi(e, "TrophyPanel", root, {0, -215}, {260, 50});
    AddImage(MakeUi(e, "TrophyIcon", trophies, {-100, 0}, {40, 40}), Color::white(), CirclePicture("Trophy", kYellow));
    auto* trophyLast = AddText(MakeUi(e, "TrophyLast", trophies, {-30, 0}, {100, 44}), "", 28);
    auto* trophyAdd = AddText(MakeUi(e, "TrophyAdd", trophies, {60, 0}, {100, 44}), "", 28);
    // Placed under the root, just right of the trophy panel: that panel ends at 130 and this image
    // starts at 135.
    auto* giftImage = AddImage(MakeUi(e, "giftImage", root, {170, -215}, {70, 70}), Color::white());

    // The three buttons are 150 wide and 155 apart, which leaves gaps of 5 units: -230 to -80, -75
    // to 75 and 80 to 230.
    auto* playAgain = MakeButton(e, "PlayAgainButton", root, {-155, -320}, {150, 70}, "PLAY AGAIN", kGreen);
    // Relies on MakeButton naming its label "Text", and has to run before the rename on the next
    // line.
    engine::GameObject* playLabel = playAgain->transform().Find("Text");
    playLabel->SetName("playText");
    auto* menu = MakeButton(e, "MenuButton", root, {0, -320}, {150, 70}, "MENU", kOrange);
    auto* freeCash = MakeButton(e, "FreeCashButton", root, {155, -320}, {150, 70}, "FREE CASH", kBlue);

    // Over everything, and see-through for the pointer: the fade-in.
    engine::GameObject* black = MakeFill(e, "BlackEffect", root);
    // Keep this the last widget made under the root, so that the fade covers the others. It fills
    // the canvas, so as a raycast target it would take the presses meant for the buttons.
    AddImage(black, Color::black())->raycastTarget = false;

    // The fields are filled only after AddComponent returns, so controller code that runs inside
    // that call cannot use them yet.
    auto* c = e.CreateObject("GameOverController")->AddComponent<GameOverController>();
    engine::Canvas* canvas = engine::FindRootCanvas(root);
    // Falls back to the root's own rectangle when no root canvas is found.
    c->Canvas = canvas ? canvas->GetComponent<engine::RectTransform>() : Rect(root);
    c->SceneImage = court;
    c->UserPhoto = player.photo;
    c->UserPhotoSub = userPhotoSub;
    c->RivalPhoto = rival.photo;
    c->RivalPhotoSub = rivalPhotoSub;
    c->Awards = awards;
    c->playText = playLabel->GetComponent<engine::Text>();
    c->PlayerName = player.name;
    c->PlayerNameSub = playerNameSub;
    c->RivalName = rival.name;
    c->RivalNameSub = rivalNameSub;
    c->PlayerScore = player.score;
    c->RivalScore = rival.score;
    c->WinnerText = winnerText;
    c->WinnerEffect = winnerEffect;
    c->FreeCashButton = freeCash->gameObject();
    c->giftImage = giftImage;
    c->TrophyLast = trophyLast;
    c->TrophyAdd = trophyAdd;

    // The handlers capture this Ref by value and test it at each press, so a press does nothing
    // once the Ref reads empty.
    engine::Ref<GameOverController> controller = c;
    // The string and the method called are not tied together by the compiler: change both when
    // renaming a handler.
    playAgain->Bind("GameOverController.PlayAgain", [controller] {
        if (controller) controller->PlayAgain();
    });
    menu->Bind("GameOverController.GoToMenu", [controller] {
        if (controller) controller->GoToMenu();
    });
    freeCash->Bind("GameOverController.GetFreeCashForVideo", [controller] {
        if (controller) controller->GetFreeCashForVideo();
    });
}
