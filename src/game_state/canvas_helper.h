// Fits a canvas's child "SafeArea" to the part of the screen clear of notches and rounded corners,
// and watches the screen for the whole game: the first helper alive checks every frame whether the
// screen turned (a phone), its safe area changed (a phone) or the window was resized (a desktop),
// and raises the matching event.
//
// The screen's size is the Input service's (what the canvases lay out against); the safe area is the
// Device service's. A phone is a device whose platform is "Android" or "IPhonePlayer"; every other
// platform (the desktop, headless runs) is watched for resizes only. Nothing reports a phone's
// rotation sensor here, so the orientation follows the screen's shape: wider than high is
// landscape-left, anything else portrait.
#pragma once

#include <utility>
#include <vector>

#include "game_state/game_event.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {
class Canvas;
class Engine;
class RectTransform;
struct ScreenRect;
}  // namespace engine

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class CanvasHelper : public engine::Component {
    HOOPS_COMPONENT(CanvasHelper)
public:
    using Size = std::pair<float, float>;  // width, height

    // Raised by the first helper when the screen turns (a phone) or is resized (a desktop).
    static GameEvent onOrientationChange;
    static GameEvent onResolutionChange;

    // Whether the last change seen left the screen in landscape; false until a change is seen.
    static bool isLandscape() { return isLandscape_; }
    // The live helpers in the order they were created; the first one watches the screen.
    static const std::vector<engine::Ref<CanvasHelper>>& helpers() { return helpers_; }
    static bool screenInfoCaptured() { return screenInfoCaptured_; }
    static ScreenOrientation lastOrientation() { return lastOrientation_; }
    static Size lastResolution() { return lastResolution_; }
    static Size lastSafeAreaSize() { return lastSafeAreaSize_; }

    // The size (layout units) of the first helper's own rectangle; (0, 0) without helpers.
    static engine::Vec2 GetCanvasSize();
    // The size of the "SafeArea" rectangle of the first helper that has one, else GetCanvasSize().
    static engine::Vec2 GetSafeAreaSize();

    // Back to the state of a fresh launch: no helpers, nothing captured, no listeners.
    static void ResetStatics();

    // Set when the helper is created.
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::RectTransform> safeAreaTransform;  // the direct child "SafeArea", if any

    // Anchors the "SafeArea" child to the screen's safe area inside this canvas; its offsets stay.
    void ApplySafeArea();

    // The platform is a phone, whose orientation and safe area are watched.
    static bool IsMobilePlatform(const engine::Engine& engine);
    // The screen as the helpers read it.
    static engine::Vec2 ScreenSize(const engine::Engine& engine);
    static engine::ScreenRect SafeArea(const engine::Engine& engine);
    static ScreenOrientation Orientation(const engine::Engine& engine);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OrientationChanged();
    void ResolutionChanged();
    void SafeAreaChanged();

    static bool isLandscape_;
    static std::vector<engine::Ref<CanvasHelper>> helpers_;
    static bool screenInfoCaptured_;
    static ScreenOrientation lastOrientation_;
    static Size lastResolution_;
    static Size lastSafeAreaSize_;
};
