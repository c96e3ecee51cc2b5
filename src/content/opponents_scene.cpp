// The rival search scene. Objects the manager reaches through a field carry that field's name; the
// strip and the fade image carry the names the manager looks them up by ("Mask/Image",
// "BlackEffect").
#include "content/opponents_scene.h"

#include <string>

#include "content/pictures.h"
#include "content/ui_builders.h"
#include "match/opponent_manager.h"
#include "platform/ui/rect_mask_2d.h"

namespace {

using content::AddImage;
using content::AddText;
using content::MakeFill;
using content::MakeUi;
using engine::Color;

constexpr Color kBackground{0.10f, 0.14f, 0.28f};
constexpr Color kPanel{0.16f, 0.22f, 0.40f};
constexpr Color kYellow{1.0f, 0.85f, 0.2f};

// The size of the portraits, the mask over the rival's one, and the strip scrolling under it: the
// strip reaches from the mask's centre far enough that the mask stays covered all the way from its
// start (0) to the end of its scroll (-2880).
constexpr engine::Vec2 kPhotoSize{140, 140};
constexpr engine::Vec2 kStripSize{140, 5900};

engine::RectTransform* Rect(engine::GameObject* obj) { return obj->GetComponent<engine::RectTransform>(); }

// A player's panel, off-centre by its pivot: the player's hangs left of the centre line, the rival's
// right of it, so their anchored x (-20, +20) is the gap to the centre.
engine::GameObject* PlayerPanel(engine::Engine& e, const char* name, engine::GameObject* parent, bool left) {
    engine::GameObject* panel = MakeUi(e, name, parent, {left ? -20.0f : 20.0f, 20}, {190, 240});
    Rect(panel)->pivot = {left ? 1.0f : 0.0f, 0.5f};
    AddImage(panel, Color::white(), PanelPicture(kPanel));
    return panel;
}

}  // namespace

void BuildOpponentsScene(engine::Engine& e) {
    engine::GameObject* root = content::MakeCanvas(e, "Canvas");
    AddImage(MakeFill(e, "Background", root), kBackground);

    engine::GameObject* court = MakeUi(e, "SceneImage", root, {0, 250}, {440, 220});
    auto* sceneImage = AddImage(court, Color::white());
    AddImage(MakeUi(e, "TitleImage", court, {0, -80}, {320, 60}), Color::white());

    AddText(MakeUi(e, "VersusText", root, {0, 20}, {80, 60}), "VS", 40, kYellow);

    engine::GameObject* playerPanel = PlayerPanel(e, "PlayerPanel", root, true);
    auto* userPhoto = AddImage(MakeUi(e, "UserPhoto", playerPanel, {0, 25}, kPhotoSize), Color::white());
    auto* playerName = AddText(MakeUi(e, "PlayerName", playerPanel, {0, -85}, {180, 40}), "", 22);

    engine::GameObject* rivalPanel = PlayerPanel(e, "RivalPanel", root, false);
    auto* rivalPhoto = AddImage(MakeUi(e, "RivalPhoto", rivalPanel, {0, 25}, kPhotoSize), Color::white());
    auto* rivalName = AddText(MakeUi(e, "RivalName", rivalPanel, {0, -85}, {180, 40}), "", 22);
    // The search: a clipped window over the rival's portrait with a strip of faces running through.
    engine::GameObject* mask = MakeUi(e, "Mask", rivalPanel, {0, 25}, kPhotoSize);
    mask->AddComponent<engine::RectMask2D>();
    AddImage(mask, Color{0.05f, 0.07f, 0.14f});
    // The strip itself is a clear column; the faces on it are its children, so they run with it.
    engine::GameObject* strip = MakeUi(e, "Image", mask, {0, 0}, kStripSize);
    AddImage(strip, Color{1, 1, 1, 0})->raycastTarget = false;
    const int faces = static_cast<int>(kStripSize.y / kPhotoSize.y);
    for (int i = 0; i < faces; ++i) {
        const float y = kStripSize.y / 2 - kPhotoSize.y * (static_cast<float>(i) + 0.5f);
        AddImage(MakeUi(e, "Face", strip, {0, y}, {kPhotoSize.x - 8, kPhotoSize.y - 8}), Color::white(),
                 AvatarPicture("SearchFace" + std::to_string(i % 10), i % 10));
    }

    engine::GameObject* prizePanel = MakeUi(e, "PrizePanel", root, {0, -100}, {240, 90});
    Rect(prizePanel)->pivot = {0.5f, 1.0f};
    AddImage(prizePanel, Color::white(), PanelPicture(kPanel));
    AddText(MakeUi(e, "Title", prizePanel, {0, 22}, {220, 30}), "PRIZE", 20);
    auto* awards = AddText(MakeUi(e, "Awards", prizePanel, {0, -18}, {220, 44}), "", 30, kYellow);

    // Over everything, and see-through for the pointer: the fade-in.
    engine::GameObject* black = MakeFill(e, "BlackEffect", root);
    AddImage(black, Color::black())->raycastTarget = false;

    auto* manager = e.CreateObject("OpponentManager")->AddComponent<OpponentManager>();
    engine::Canvas* canvas = engine::FindRootCanvas(root);
    manager->Canvas = canvas ? canvas->GetComponent<engine::RectTransform>() : Rect(root);
    manager->SceneImage = sceneImage;
    manager->UserPhoto = userPhoto;
    manager->RivalPhoto = rivalPhoto;
    manager->Mask = mask;
    manager->Awards = awards;
    manager->PlayerName = playerName;
    manager->RivalName = rivalName;
    manager->BlaskEff = Rect(black);
}
