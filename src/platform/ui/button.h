// A pressable button.
//
// Its click calls come from two places, the way a phone UI toolkit keeps them:
// - layout bindings, made when a scene or template is built: Bind("MenuManager.StartPractice", fn)
//   records the handler's name next to the call, so the automation driver can find a button by what
//   it does ("press MenuManager.StartPractice"); a handler with an argument is named with it,
//   "MenuManager.ChangeBall(true)";
// - code listeners, added at run time with onClick.AddListener.
// A click runs the bound calls first, in bind order, then the code listeners, in added order.
// RemoveAllListeners() drops the code listeners only; layout bindings belong to the layout and stay.
// Every call runs guarded: an exception is logged ("Exception in button click ...") and the remaining
// calls still run. Calls added or removed during a click take effect from the next click.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {

class Button;
class Image;

class ButtonClickedEvent {
public:
    void AddListener(std::function<void()> fn);
    void RemoveAllListeners();
    // Runs the bound calls, then the listeners, each guarded. It does not look at `interactable`:
    // that is the pointer's business (Button::Click), and code invoking a click on purpose means it.
    void Invoke();
    size_t listenerCount() const { return listeners_.size(); }

private:
    friend class Button;
    explicit ButtonClickedEvent(Button* owner) : owner_(owner) {}
    Button* owner_;
    std::vector<std::string> bindingNames_;
    std::vector<std::function<void()>> bindingCalls_;
    std::vector<std::function<void()>> listeners_;
};

class Button : public Component {
    HOOPS_COMPONENT(Button)
public:
    bool interactable = true;
    ButtonClickedEvent onClick{this};
    // The graphic that shows the button's state; optional, and read by a renderer only.
    Ref<Image> targetGraphic;

    // A layout binding: the handler's name and its call.
    void Bind(std::string handlerName, std::function<void()> fn);
    const std::vector<std::string>& bindings() const { return onClick.bindingNames_; }
    // Whether a binding has this handler name: exactly, or, for a name written without an argument
    // list, a binding of that name with any argument ("MenuManager.ChangeBall" matches
    // "MenuManager.ChangeBall(true)").
    bool IsBoundTo(std::string_view handlerName) const;

    // Interactable, enabled, and on an active object: a pointer release may click it.
    bool IsInteractable() const;
    // The click a pointer release makes: runs onClick when IsInteractable(); returns whether it did.
    bool Click();
};

}  // namespace engine
