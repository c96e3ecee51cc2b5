#include "platform/ui/button.h"

#include <cstdio>
#include <exception>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace engine {
namespace {

// A button is always attached through AddComponent, so the engine's guard is at hand; the fallback
// only keeps the no-exception promise for an event invoked on a detached button.
void RunGuarded(Button* owner, const std::function<void()>& fn) {
    if (owner && owner->gameObject()) {
        const std::string what = "button click " + owner->gameObject()->path();
        owner->engine().Guard(what.c_str(), fn);
        return;
    }
    try {
        fn();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Exception in button click: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Exception in button click\n");
    }
}

}  // namespace

void ButtonClickedEvent::AddListener(std::function<void()> fn) {
    if (fn) listeners_.push_back(std::move(fn));
}

void ButtonClickedEvent::RemoveAllListeners() { listeners_.clear(); }

void ButtonClickedEvent::Invoke() {
    // Copies, so a call that adds, removes or rebinds changes the next click, not this one.
    const auto bound = bindingCalls_;
    const auto listeners = listeners_;
    for (const auto& fn : bound) RunGuarded(owner_, fn);
    for (const auto& fn : listeners) RunGuarded(owner_, fn);
}

void Button::Bind(std::string handlerName, std::function<void()> fn) {
    onClick.bindingNames_.push_back(std::move(handlerName));
    // A binding with no call still records its name: the layout names what the button is for.
    if (!fn) fn = [] {};
    onClick.bindingCalls_.push_back(std::move(fn));
}

bool Button::IsBoundTo(std::string_view handlerName) const {
    const bool bare = handlerName.find('(') == std::string_view::npos;
    for (const std::string& name : bindings()) {
        if (name == handlerName) return true;
        if (bare) {
            std::string_view n = name;
            const size_t paren = n.find('(');
            if (paren != std::string_view::npos && n.substr(0, paren) == handlerName) return true;
        }
    }
    return false;
}

bool Button::IsInteractable() const { return interactable && isActiveAndEnabled(); }

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace engine
