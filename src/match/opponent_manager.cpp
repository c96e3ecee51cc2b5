#include "match/opponent_manager.h"


#include "game_state/audio_manager.h"
#include "game_state/game_data.h"
#include "game_state/modules.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "platform/web/web_client.h"

namespace screen_layout {
namespace {

// Where the anchored position is measured from, in the parent's units relative to its pivot: the
// point of the anchor box at the object's pivot.
engine::Vec2 AnchorReference(const engine::RectTransform& rt) {
    engine::GameObject* parent = rt.gameObject() ? rt.gameObject()->transform().parent() : nullptr;
    auto* parentRt = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!parentRt) return {0, 0};
    const engine::Rect p = parentRt->rect();
    const float ax = rt.anchorMin.x + (rt.anchorMax.x - rt.anchorMin.x) * rt.pivot.x;
    const float ay = rt.anchorMin.y + (rt.anchorMax.y - rt.anchorMin.y) * rt.pivot.y;
    return {p.x + ax * p.width, p.y + ay * p.height};
}

engine::RectTransform* RectOf(const engine::GameObject* obj) {
    return obj ? obj->GetComponent<engine::RectTransform>() : nullptr;
}

engine::GameObject* FindDescendant(engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (engine::GameObject* child : root->transform().children())
        if (child->alive() && child->name() == name) return child;
    for (engine::GameObject* child : root->transform().children())
        if (engine::GameObject* found = child->alive() ? FindDescendant(child, name) : nullptr) return found;
    return nullptr;
}

}  // namespace

engine::Vec2 LocalPosition(const engine::GameObject* obj) {
    if (!obj) return {0, 0};
    if (auto* rt = RectOf(obj)) return AnchorReference(*rt) + rt->anchoredPosition;
    return {obj->transform().localPosition.x, obj->transform().localPosition.y};
}

void SetLocalX(engine::GameObject* obj, float x) {
    if (!obj) return;
    if (auto* rt = RectOf(obj)) {
        rt->anchoredPosition.x = x - AnchorReference(*rt).x;
        return;
    }
    obj->transform().localPosition.x = x;
}

void SetLocalY(engine::GameObject* obj, float y) {
    if (!obj) return;
    if (auto* rt = RectOf(obj)) {
        rt->anchoredPosition.y = y - AnchorReference(*rt).y;
        return;
    }
    obj->transform().localPosition.y = y;
}

void SetLocalPosition(engine::GameObject* obj, engine::Vec3 position) {
    if (!obj) return;
    SetLocalX(obj, position.x);
    SetLocalY(obj, position.y);
    obj->transform().localPosition.z = position.z;
}

int HalfScreenWidth(const engine::Engine& engine) {
    return static_cast<int>(engine::Canvas::ScreenSize(engine).x) / 2;
}

int HalfScreenHeight(const engine::Engine& engine) {
    return static_cast<int>(engine::Canvas::ScreenSize(engine).y) / 2;
}

engine::Image* BlackEffectOf(const engine::RectTransform* canvas) {
    engine::GameObject* obj = canvas ? FindDescendant(canvas->gameObject(), "BlackEffect") : nullptr;
    return obj ? obj->GetComponent<engine::Image>() : nullptr;
}

void SlidePanelsIn(engine::Engine& engine, engine::GameObject* playerPanel, engine::GameObject* rivalPanel,
                   engine::GameObject* prizePanel, float sideX, float seconds) {
    const int halfWidth = HalfScreenWidth(engine), halfHeight = HalfScreenHeight(engine);
    SetLocalX(playerPanel, static_cast<float>(-halfWidth));
    SetLocalX(rivalPanel, static_cast<float>(halfWidth));
    SetLocalY(prizePanel, static_cast<float>(-halfHeight));
    auto* tweens = engine.Get<engine::Tweens>();
    if (!tweens) return;
    if (auto* rt = RectOf(playerPanel)) engine::AnchorPosMoveX(*tweens, rt, -sideX, seconds);
    if (auto* rt = RectOf(rivalPanel)) engine::AnchorPosMoveX(*tweens, rt, sideX, seconds);
    if (auto* rt = RectOf(prizePanel)) engine::AnchorPosMoveY(*tweens, rt, -100, seconds);
}

}  // namespace screen_layout

namespace {

engine::GameObject* ParentOf(const engine::Component* c) { return c ? c->transform().parent() : nullptr; }

}  // namespace

engine::GameObject* OpponentManager::PrizePanel() const { return ParentOf(Awards.get()); }

void OpponentManager::Start() {
    auto& eng = engine();
    // 1. Pictures are shared and freed when the last holder lets go (the scene that was just
    //    unloaded held most of them), so there is nothing left to unload by hand here.
    rivalFound = false;
    gameData = GameData::instance;
    if (!gameData) {
        eng.log().Write("OpponentsScene: no GameData; the rival search cannot run");
        return;
    }
    GameData& gd = *gameData;
    auto* tweens = eng.Get<engine::Tweens>();

    // 2. The fade-in.
    if (engine::Image* black = screen_layout::BlackEffectOf(Canvas.get()); black && tweens)
        engine::ColorFade(*tweens, black, engine::Color{0, 0, 0, 0}, 0.5f).SetEase(engine::Ease::Linear);

    // 3. The court and its title picture.
    const bool haveRow = gd.SelectedScene >= 0 && gd.SelectedScene < static_cast<int32_t>(gd.ScenesList.size());
    if (!haveRow) eng.log().Write("OpponentsScene: SelectedScene " + std::to_string(gd.SelectedScene) + " is no court");
    const GameData::Scenes court = haveRow ? gd.ScenesList[static_cast<size_t>(gd.SelectedScene)] : GameData::Scenes{};
    if (SceneImage) {
        SceneImage->sprite = court.SceneImage;
        if (engine::GameObject* title = SceneImage->transform().GetChild(0))
            if (auto* image = title->GetComponent<engine::Image>()) {
                image->SetEnabled(court.TitleImage != nullptr);
                if (court.TitleImage) image->sprite = court.TitleImage;
            }
    }

    // 4. The prize: the pot of both entry fees, in every mode.
    if (Awards) Awards->text = std::to_string(2 * static_cast<int64_t>(court.entryFee)) + "\n\r";

    // 5. The panels slide in from off-screen.
    screen_layout::SlidePanelsIn(eng, ParentOf(UserPhoto.get()), ParentOf(RivalPhoto.get()), PrizePanel(), 20, 0.25f);

    // 6. The player: the social identity when there is one.
    if (!Modules::myFBId.empty()) {
        if (UserPhoto) UserPhoto->sprite = Modules::myFBAvatar;
        if (PlayerName) PlayerName->text = Modules::myFBName;
    } else {
        if (UserPhoto) UserPhoto->sprite = gd.UserPhoto;
        if (PlayerName) PlayerName->text = gd.UserData.UserName;
    }

    // 7. The strip scrolls under the mask for as long as it lives.
    if (Mask && tweens)
        if (engine::GameObject* strip = Mask->transform().Find("Image"))
            if (auto* rt = strip->GetComponent<engine::RectTransform>())
                engine::AnchorPosMoveY(*tweens, rt, -2880, 0.5f)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Restart);

    // 8. The request goes out at once, whether or not its reply is read (step 11).
    request_ = gd.PostCommand({"GetRandomUser", gd.UserData.UserFBID, ""});

    // 9, 10. The reveal's wait and the searching sound.
    auto& rng = eng.random().Stream(kRandomStream);
    drawnWait_ = rng.Range(2, 5);
    StartCoroutine(RevealRival(drawnWait_), "RevealRival");
    PlayFindingSound();

    // 11. Only some one-to-one searches read the server's answer; a career search always does.
    const int draw = rng.Range(1, 10);
    replyAwaited_ = draw == 4 || draw == 5 || gd.GameMode == PlayMode::Career;
    if (replyAwaited_) {
        engine::Ref<OpponentManager> self = this;
        // The wait runs on this component, so a reply that comes after the court loaded is dropped.
        StartCoroutine(gd.WaitForRequest(request_, [self](std::string reply) {
            if (self) self->OnRandomUserReceived(std::move(reply));
        }), "WaitForRandomUser");
    }

    // 12. A cup match has no prize of its own.
    if (engine::GameObject* prizePanel = PrizePanel(); Modules::isInTournament && prizePanel) prizePanel->SetActive(false);
}

void OpponentManager::PlayFindingSound() {
    if (AudioManager::instance) AudioManager::instance->PlaySoundEffect(SoundEffect::Finding);
    // Tested after the sound: one more plays within 0.25 s after the reveal.
    if (!rivalFound) Invoke("PlayFindingSound", 0.25, [this] { PlayFindingSound(); });
}

engine::Routine OpponentManager::RevealRival(int waitSeconds) {
    co_await engine::Wait(static_cast<double>(waitSeconds));
    auto& eng = engine();
    if (Mask) eng.Destroy(Mask.get());

    auto& rng = eng.random().Stream(kRandomStream);
    int rivalSource = rng.Range(0, 2);
    const int fakeCount = static_cast<int>(Modules::listPlayerFake.size());
    if (rivalSource == 0 && fakeCount == 0) {
        // The start-up refuses a table without fake players; should one still be empty, the
        // server's player stands in rather than reading past the list.
        eng.log().Write("OpponentsScene: no fake players; showing the server's player");
        rivalSource = 1;
    }
    if (rivalSource == 1) {
        Modules::indexFakePlayer = -1;
        if (gameData) {
            if (RivalName) RivalName->text = gameData->RivalName;
            if (RivalPhoto) RivalPhoto->sprite = gameData->RivalPhoto;
        }
    } else {
        Modules::indexFakePlayer = rng.Range(0, fakeCount);
        const FakePlayer& fake = Modules::listPlayerFake[static_cast<size_t>(Modules::indexFakePlayer)];
        if (RivalName) RivalName->text = fake.namePlayer;
        if (RivalPhoto) RivalPhoto->sprite = fake.avatarPlayer;
    }
    if (AudioManager::instance) AudioManager::instance->PlaySoundEffect(SoundEffect::Finded);
    rivalFound = true;
    PulseThenLoad();
}

void OpponentManager::PulseThenLoad() {
    engine::Ref<OpponentManager> self = this;
    auto load = [self] {
        if (self) self->LoadMatchScene();
    };
    auto* tweens = engine().Get<engine::Tweens>();
    engine::GameObject* name = RivalName ? RivalName->gameObject() : nullptr;
    engine::Tween pulse;
    if (tweens && name)
        pulse = tweens->Scale(name, 1.1f, kPulseHalf)
                    .SetDelay(kPulseDelay)
                    .SetLoops(kPulseLoops, engine::LoopType::Yoyo)
                    .OnComplete(load);
    // Without the name to pulse the court still follows on the same timetable.
    if (!pulse) Invoke("LoadMatchScene", kPulseDelay + kPulseHalf * kPulseLoops, load);
}

void OpponentManager::LoadMatchScene() {
    if (!gameData) return;
    GameData& gd = *gameData;
    if (gd.SelectedScene < 0 || gd.SelectedScene >= static_cast<int32_t>(gd.ScenesList.size())) {
        engine().log().Write("OpponentsScene: no court to load for SelectedScene " + std::to_string(gd.SelectedScene));
        return;
    }
    engine().LoadScene(gd.ScenesList[static_cast<size_t>(gd.SelectedScene)].SceneName);
}

void OpponentManager::OnRandomUserReceived(std::string reply) {
    if (!gameData) return;
    GameData& gd = *gameData;
    // The reply is applied whatever rival was revealed meanwhile: a late failure renames the shown
    // rival, as a late picture replaces the shown one.
    if (!IsGoodReply(reply)) {
        gd.RivalName = kGuestRival;
        if (RivalName) RivalName->text = gd.RivalName;
        return;
    }
    RivalData rival;
    const engine::json::ReadResult read = engine::json::Read(reply, rival, engine::json::ReadMode::Lenient);
    if (!read.ok) {
        engine().log().Write("GetRandomUser reply unreadable: " + engine::json::Describe(read));
        return;
    }
    gd.RivalFBID = rival.UserFBID;
    gd.RivalName = rival.UserName;
    engine::Ref<OpponentManager> self = this;
    gd.LoadUserImage(gd.RivalFBID, [self](engine::SpritePtr picture) {
        if (self) self->SetRivalPhoto(std::move(picture));
    });
}

void OpponentManager::SetRivalPhoto(engine::SpritePtr picture) {
    if (gameData) gameData->RivalPhoto = picture;
    if (RivalPhoto) RivalPhoto->sprite = std::move(picture);
}
