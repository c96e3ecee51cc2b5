/*
 * Counts goals on the court and switches hint objects on and off, in the court and in the menu.
 * Start chooses between the two set-ups by whether tutorialText is set. hitGoal advances
 * tutorialStep and only raises leaveForMenu_, which LateUpdate turns into the scene change. Start,
 * openGift and showCareer do nothing unless UserData.Tutorial is 0.
 */
#include "match/tutorial_manager.h"

#include "game_state/game_data.h"
#include "match/game_manager.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "services/fb_manager.h"

engine::Ref<TutorialManager> TutorialManager::instance;

namespace {
engine::GameObject* Child(const engine::ObjectRef& obj, int index) {
    return obj ? obj->transform().GetChild(index) : nullptr;
}
}  // namespace

// False when there is no GameData, so code behind this check may use GameData::instance without
// testing it again.
bool TutorialManager::TutorialActive() const { return GameData::instance && GameData::instance->UserData.Tutorial == 0; }

void TutorialManager::ShowCount() {
    if (tutorialText) tutorialText->text = "Throw backetball.\nHit goal " + std::to_string(hitCounter) + "/3 times!";
}

void TutorialManager::Start() {
    if (!TutorialActive()) return;
    if (tutorialText) {
        if (engine::GameObject* panel = tutorialText->transform().parent()) panel->SetActive(true);
        ShowCount();
        if (hand) hand->SetActive(true);
        if (playerAvatar) playerAvatar->SetActive(false);
        if (timer) timer->SetActive(false);
    } else {
        engine().log().Write("GameData.instance.UserData.Tutorial: " + std::to_string(GameData::instance->UserData.Tutorial));
        if (engine::GameObject* bagHint = Child(tutorial, 0)) bagHint->SetActive(true);
    }
}

void TutorialManager::moveBall(bool thrown) {
    if (!hand) return;
    // The hand's parent is switched, not the hand, so the active flag that Start set on the hand
    // itself stays as it was.
    if (engine::GameObject* holder = hand->transform().parent()) holder->SetActive(!thrown);
}

void TutorialManager::hitGoal(bool hitBoard) {
    auto& log = engine().log();
    log.Write("hitGoal");
    log.Write("tutorialStep: " + std::to_string(tutorialStep));
    log.Write("hitCounter: " + std::to_string(hitCounter));
    if (tutorialStep == 0) {
        ++hitCounter;
        // Goals one and two leave the counter at 1 and 2. The third moves to step 1 and clears it,
        // so the next step counts from 0 and the label is not rewritten as 0/3.
        if (hitCounter == 3) {
            tutorialStep = 1;
            hitCounter = 0;
            leaveForMenu_ = true;
        }
    } else if (tutorialStep > 0) {
        if (hitBoard) ++hitCounter;
        // Tested before the move from step 1, so the goal that enters step 2 does not also end it;
        // the next goal does, off the board or not.
        if (tutorialStep == 2) {
            leaveForMenu_ = true;
        } else if (tutorialStep == 1 && hitCounter == 2) {
            log.Write("tutorialStep == 1 && hitCounter == 2");
            hitCounter = 0;
            tutorialStep = 2;
            if (GameManager* gm = GameManager::instance.get()) {
                gm->BoardColisionReward = true;
                engine::GameObject* indicator = gm->Board ? gm->Board->transform().Find("Indicator") : nullptr;
                auto* tw = engine().Get<engine::Tweens>();
                if (indicator && tw) {
                    indicator->transform().localScale = {0.15f, 0.15f, 0.15f};
                    tw->Scale(indicator, 0.05f, 0.25f);
                    // The 2 s delay lets the 0.25 s shrink finish first. Six yoyo loops are three
                    // full swings, so the pulse ends at the scale it began with.
                    tw->Scale(indicator, 0.075f, 0.15f).SetDelay(2.0f).SetEase(engine::Ease::Linear).SetLoops(6, engine::LoopType::Yoyo);
                }
            }
        }
    }
    if (tutorialStep == 0) ShowCount();
}

// Leaving for the menu waits for the end of the frame: the goal that ends the tutorial is still being
// scored when it is counted here, and the menu must start with both scores at 0.
void TutorialManager::LateUpdate() {
    if (!leaveForMenu_) return;
    // Cleared before the load so that one request leads to one scene change.
    leaveForMenu_ = false;
    if (GameData::instance) GameData::instance->resetGameTempVars();
    engine().time().timeScale = 1;
    engine().LoadScene("MenuScene");
}

void TutorialManager::openGift(engine::Engine& eng) {
    if (!GameData::instance || GameData::instance->UserData.Tutorial != 0) return;
    // Being static, this can run while no TutorialManager exists; the hint is then skipped but the
    // event is still sent.
    if (instance)
        if (engine::GameObject* bagHint = Child(instance->tutorial, 0)) bagHint->SetActive(false);
    FBManager::sendEvent(eng, "Tutorial", {{"Step", 2}});
}

void TutorialManager::showCareer() {
    if (!TutorialActive()) return;
    if (engine::GameObject* careerHint = Child(tutorial, 1)) careerHint->SetActive(true);
}
