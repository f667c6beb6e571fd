#pragma once
// Base of everything that lives in a scene: a name and a liveness token that weak references read.

#include <memory>
#include <string>

namespace rt {

class Object;

/// Shared between an object and every reference to it; cleared the moment the object is destroyed.
struct LifeToken {
    Object* object = nullptr;
};

class Object {
public:
    Object() : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
    virtual ~Object() { token_->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// True until `Destroy` marks the object; a destroyed object reads as absent through every `Ref`.
    bool IsAlive() const { return token_->object != nullptr; }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }

protected:
    /// Marks the object destroyed; memory is freed later by its owner.
    void MarkDestroyed() { token_->object = nullptr; }

private:
    std::shared_ptr<LifeToken> token_;
};

} // namespace rt
