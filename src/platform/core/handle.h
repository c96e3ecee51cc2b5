// Weak handles to engine objects and components.
//
// Every GameObject and Component owns a LifeToken shared with the handles that point at it. Destroying
// the object marks the token dead at once (so a handle reads empty from that moment, even though the
// memory is only freed at the end of the frame); freeing clears the pointer. A handle therefore never
// reads freed memory, which is the same guarantee a slot map with generations gives, without a
// central table that every handle would have to reach.
#pragma once

#include <memory>

namespace engine {

struct LifeToken {
    void* ptr = nullptr;  // the live object, null once freed
    bool alive = true;    // false from the moment it is destroyed
};
using TokenPtr = std::shared_ptr<LifeToken>;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Implicit from a raw pointer of anything that exposes its token: components and objects.
    Ref(T* p) : token_(p ? p->lifeToken() : nullptr), raw_(p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : token_(other.token()), raw_(other.getUnchecked()) {}

    T* get() const { return (token_ && token_->alive && token_->ptr) ? raw_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { token_.reset(); raw_ = nullptr; }

    const TokenPtr& token() const { return token_; }
    T* getUnchecked() const { return raw_; }

private:
    TokenPtr token_;
    T* raw_ = nullptr;
};

}  // namespace engine
