/*
 * Watches the screen for changes and keeps each canvas's "SafeArea" child inside the usable part.
 * Helpers enter a shared list in Awake, and the oldest one alive polls the screen in Update on
 * behalf of all. It compares against the last values seen, which are static like the list and the
 * events. A change of orientation or resolution is announced through an event, while a change of
 * safe area refits every listed helper directly.
 */
#include "game_state/canvas_helper.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/device/device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

GameEvent CanvasHelper::onOrientationChange;
GameEvent CanvasHelper::onResolutionChange;
bool CanvasHelper::isLandscape_ = false;
std::vector<engine::Ref<CanvasHelper>> CanvasHelper::helpers_;
bool CanvasHelper::screenInfoCaptured_ = false;
ScreenOrientation CanvasHelper::lastOrientation_ = ScreenOrientation::Portrait;
CanvasHelper::Size CanvasHelper::lastResolution_{0.0f, 0.0f};
CanvasHelper::Size CanvasHelper::lastSafeAreaSize_{0.0f, 0.0f};

namespace {

engine::Vec2 SizeOf(const engine::Ref<engine::RectTransform>& rt) {
    if (!rt) return {};
    const engine::Rect r = rt->rect();
    return {r.width, r.height};
}

CanvasHelper::Size SafeAreaSize(const engine::Engine& e) {
    const engine::ScreenRect area = CanvasHelper::SafeArea(e);
    return {area.width, area.height};
}

CanvasHelper::Size Resolution(const engine::Engine& e) {
    const engine::Vec2 s = CanvasHelper::ScreenSize(e);
    return {s.x, s.y};
}

}  // namespace

// Without a Device the answer is no, and Update then watches the resolution only.
bool CanvasHelper::IsMobilePlatform(const engine::Engine& e) {
    const auto* device = e.Get<engine::Device>();
    if (!device) return false;
    const std::string& name = device->platformName();
    return name == "Android" || name == "IPhonePlayer";
}

engine::Vec2 CanvasHelper::ScreenSize(const engine::Engine& e) { return engine::Canvas::ScreenSize(e); }

engine::ScreenRect CanvasHelper::SafeArea(const engine::Engine& e) {
    // With no Device to ask, the whole screen counts as safe.
    if (const auto* device = e.Get<engine::Device>()) return device->safeArea();
    const engine::Vec2 screen = ScreenSize(e);
    return {0, 0, screen.x, screen.y};
}

ScreenOrientation CanvasHelper::Orientation(const engine::Engine& e) {
    const engine::Vec2 s = ScreenSize(e);
    // Judged from the shape alone, so the result is only ever LandscapeLeft or Portrait. A square
    // screen counts as portrait.
    return s.x > s.y ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

engine::Vec2 CanvasHelper::GetCanvasSize() {
    for (const auto& h : helpers_)
        if (h) return SizeOf(h->rectTransform);
    return {};
}

engine::Vec2 CanvasHelper::GetSafeAreaSize() {
    // Takes the first helper that has a safe area, and falls back to the canvas size, which is
    // zero when no helper is alive.
    for (const auto& h : helpers_)
        if (h && h->safeAreaTransform) return SizeOf(h->safeAreaTransform);
    return GetCanvasSize();
}

// The statics outlive any one engine or scene, so this returns them to their starting values. A
// helper still alive drops out of the list and is not watched until its Awake runs again.
void CanvasHelper::ResetStatics() {
    onOrientationChange.RemoveAllListeners();
    onResolutionChange.RemoveAllListeners();
    isLandscape_ = false;
    helpers_.clear();
    screenInfoCaptured_ = false;
    lastOrientation_ = ScreenOrientation::Portrait;
    lastResolution_ = {0.0f, 0.0f};
    lastSafeAreaSize_ = {0.0f, 0.0f};
}

void CanvasHelper::Awake() {
    // Keeps a repeated Awake from listing the same helper twice.
    const bool listed = std::any_of(helpers_.begin(), helpers_.end(), [this](const auto& h) { return h.get() == this; });
    if (!listed) helpers_.emplace_back(this);
    canvas = GetComponent<engine::Canvas>();
    rectTransform = GetComponent<engine::RectTransform>();
    // Cleared first, so a canvas without a "SafeArea" child ends up with none and ApplySafeArea
    // leaves it alone. The child must exist by now, as it is not looked up later.
    safeAreaTransform = nullptr;
    for (engine::GameObject* child : transform().children())
        if (child->name() == "SafeArea") {
            safeAreaTransform = child->GetComponent<engine::RectTransform>();
            break;
        }
    // Only the first helper records the screen. If later ones did too, a canvas made just after a
    // change would overwrite the old values and the watcher would miss that change.
    if (!screenInfoCaptured_) {
        lastOrientation_ = Orientation(engine());
        lastResolution_ = Resolution(engine());
        lastSafeAreaSize_ = SafeAreaSize(engine());
        screenInfoCaptured_ = true;
    }
}

void CanvasHelper::Start() { ApplySafeArea(); }

void CanvasHelper::OnDestroy() {
    // Handles of helpers already gone read empty; they leave the list too.
    std::erase_if(helpers_, [this](const auto& h) { return !h || h.get() == this; });
}

void CanvasHelper::ApplySafeArea() {
    if (!safeAreaTransform || !rectTransform) return;
    const engine::ScreenRect area = SafeArea(engine());
    const engine::Rect pixels = rectTransform->ScreenRect();
    if (pixels.width <= 0 || pixels.height <= 0) return;  // a canvas of no size has no parts to fit
    // A safe area reported beyond the screen (a stale device size) is kept to the canvas's edges.
    auto fraction = [](float v, float total) { return std::clamp(v / total, 0.0f, 1.0f); };
    // Anchors are fractions of the canvas: on a 1080x2400 screen, an area starting at y 100 and
    // 2200 high gives 0.042 and 0.958. They need no knowledge of the canvas's scale.
    safeAreaTransform->anchorMin = {fraction(area.x, pixels.width), fraction(area.y, pixels.height)};
    safeAreaTransform->anchorMax = {fraction(area.x + area.width, pixels.width),
                                    fraction(area.y + area.height, pixels.height)};
}

void CanvasHelper::Update() {
    // One watcher is enough for the whole screen: the oldest helper alive.
    std::erase_if(helpers_, [](const auto& h) { return !h; });
    // New helpers join at the end, so the front is the oldest. When it goes, the next in line
    // takes over the watch.
    if (helpers_.empty() || helpers_.front().get() != this) return;
    if (IsMobilePlatform(engine())) {
        if (Orientation(engine()) != lastOrientation_) OrientationChanged();
        if (SafeAreaSize(engine()) != lastSafeAreaSize_) SafeAreaChanged();
    } else if (Resolution(engine()) != lastResolution_) {
        ResolutionChanged();
    }
}

void CanvasHelper::OrientationChanged() {
    // The new values are stored before the event fires, so the same change is not announced again
    // on the next update. The resolution is stored too, since a turn changes it as well.
    lastOrientation_ = Orientation(engine());
    lastResolution_ = Resolution(engine());
    isLandscape_ = lastOrientation_ == ScreenOrientation::LandscapeLeft ||
                   lastOrientation_ == ScreenOrientation::LandscapeRight;
    onOrientationChange.Invoke(&engine().log());
}

void CanvasHelper::ResolutionChanged() {
    const Size now = Resolution(engine());
    if (now == lastResolution_) return;
    lastResolution_ = now;
    // Width is first and height second, so a square is not landscape, in agreement with
    // Orientation.
    isLandscape_ = now.second < now.first;
    onResolutionChange.Invoke(&engine().log());
}

void CanvasHelper::SafeAreaChanged() {
    const Size now = SafeAreaSize(engine());
    if (now == lastSafeAreaSize_) return;
    // Stored before the refit, so one change leads to one pass over the helpers.
    lastSafeAreaSize_ = now;
    // A listener or a fit may destroy a helper: walk a copy.
    const auto helpers = helpers_;
    for (const auto& h : helpers)
        if (h) h->ApplySafeArea();
}
