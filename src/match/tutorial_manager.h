// The goal tutorial of a new player's first court (a hand hint, "score three goals", then the menu),
// and, in the menu, the hints on the won bag and the career button.
#pragma once

#include "platform/core/engine.h"

namespace engine {
class Text;
}

class TutorialManager : public engine::Component {
    HOOPS_COMPONENT(TutorialManager)
public:
    static engine::Ref<TutorialManager> instance;

    int tutorialStep = 0;
    engine::Ref<engine::Text> tutorialText;  // empty in the menu scene
    engine::ObjectRef hand;
    engine::ObjectRef playerAvatar;
    engine::ObjectRef timer;
    engine::ObjectRef tutorial;  // menu: child 0 the bag hint, child 1 the career hint
    int hitCounter = 0;

    int getBallPosition() const { return tutorialStep == 0 ? 3 : 9; }
    void moveBall(bool thrown);
    void hitGoal(bool hitBoard);
    static void openGift(engine::Engine& engine);
    void showCareer();

    void Awake() override { instance = this; }
    void Start() override;
    void LateUpdate() override;

private:
    bool TutorialActive() const;
    void ShowCount();
    bool leaveForMenu_ = false;
};
