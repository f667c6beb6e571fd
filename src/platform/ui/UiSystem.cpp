/*
 * Lays out the enabled canvases and routes pointer, keyboard and gamepad input through them. One
 * traversal serves both hit testing and the lookup of buttons by name, so a button is tested with
 * the same placement and clip that other visitors receive. A pointer going down chooses either a
 * button or the joystick, and the later move and release act on the state that choice left behind.
 * The device direction is picked by priority and handed to the scene's joysticks once it changes.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectMask.h"

namespace rt {

void UiSystem::Add(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}
void UiSystem::Remove(Canvas& c) {
    std::erase(canvases_, &c);
}

const std::vector<Canvas*>& UiSystem::Canvases() const {
    sorted_.assign(canvases_.begin(), canvases_.end());
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return sorted_;
}

namespace {
UiRect Intersect(const UiRect& a, const UiRect& b) {
    UiRect r{Vec2{std::fmax(a.min.x, b.min.x), std::fmax(a.min.y, b.min.y)},
             Vec2{std::fmin(a.max.x, b.max.x), std::fmin(a.max.y, b.max.y)}};
    // Rectangles that do not overlap collapse to zero size instead of turning inside out: x spans
    // 0..10 and 20..30 become 20..20.
    if (r.max.x < r.min.x) r.max.x = r.min.x;
    if (r.max.y < r.min.y) r.max.y = r.min.y;
    return r;
}

void WalkNode(GameObject& o, const UiPlacement& parent, const UiRect& clip, const UiSystem::Visitor& visit) {
    if (!o.activeSelf()) return;
    UiPlacement here = parent;
    if (const auto* rt = o.GetComponent<RectTransform>()) {
        Vec3 s = o.transform().localScale();
        float press = 1.0f;
        // The press scale multiplies the object's own scale, and the children are placed against
        // the result, so a held button shrinks with its contents.
        if (const auto* b = o.GetComponent<Button>(); b && b->isPressed()) press = b->pressedScale;
        here = rt->PlaceIn(parent, {s.x * press, s.y * press});
    }
    UiRect c = clip;
    // Intersecting with the inherited clip means a nested mask can only narrow it. The masked
    // object itself is also visited with the narrowed clip.
    if (o.GetComponent<RectMask>()) c = Intersect(clip, here.Screen());
    visit(o, here, c);
    for (Transform* child : o.transform().children())
        WalkNode(child->gameObject(), here, c, visit);
}
} // namespace

void UiSystem::Walk(float width, float height, const Visitor& visit) const {
    UiRect screen{{0, 0}, {width, height}};
    // A copy: a visitor may ask for the canvases again.
    const size_t n = Canvases().size();
    // Up to 16 canvases are copied to the stack, so the copy needs the heap only beyond that.
    Canvas* local[16];
    std::vector<Canvas*> many;
    Canvas** list = local;
    if (n > 16)
        many = sorted_, list = many.data();
    else
        std::copy(sorted_.begin(), sorted_.end(), local);
    for (size_t i = 0; i < n; ++i) {
        Canvas* c = list[i];
        GameObject& root = c->gameObject();
        // The root's ancestors are not walked, so the whole chain is checked here; below it,
        // WalkNode can test each object alone because an inactive parent ends the descent.
        if (!root.activeInHierarchy()) continue;
        UiPlacement p = c->RootPlacement(width, height, engine_.Get<Screen>().safeInsets);
        visit(root, p, screen);
        for (Transform* child : root.transform().children())
            WalkNode(child->gameObject(), p, screen, visit);
    }
}

float UiSystem::PixelsPerUnit() const {
    const Screen& s = engine_.Get<Screen>();
    const auto& cs = Canvases();
    if (!cs.empty()) return cs.front()->ScaleFactor(float(s.width), float(s.height));
    return std::fmin(float(s.width) / 1080.0f, float(s.height) / 1920.0f);
}

Button* UiSystem::HitButton(Vec2 pixel) const {
    const Screen& s = engine_.Get<Screen>();
    Button* hit = nullptr;
    Walk(float(s.width), float(s.height), [&](GameObject& o, const UiPlacement& p, const UiRect& clip) {
        Button* b = o.GetComponent<Button>();
        if (!b || !b->interactable || !b->isActiveAndEnabled()) return;
        if (p.Screen().Contains(pixel) && clip.Contains(pixel)) hit = b; // later = drawn on top
    });
    return hit;
}

void UiSystem::PointerDown(Vec2 pixel) {
    if (Button* b = HitButton(pixel)) {
        pressed_ = b;
        b->SetPressed(true);
        return;
    }
    dragging_ = true;
    base_ = knob_ = pixel;
}

void UiSystem::PointerMove(Vec2 pixel) {
    if (!dragging_) return;
    float r = widget.radius * PixelsPerUnit();
    Vec2 d = pixel - base_;
    float m = d.Magnitude();
    // Past the radius the knob is pulled back to the rim along the drag: with r = 150, an offset
    // of (300, 0) becomes (150, 0).
    knob_ = m > r && m > 0 ? base_ + d * (r / m) : pixel;
}

void UiSystem::PointerUp(Vec2 pixel) {
    if (Button* b = pressed_.Get()) {
        // Released before the hit test because the walk shrinks a held button: at 0.92 a button
        // 100 pixels wide would cover only 92 and miss a release near its edge. The reference is
        // cleared before Press, so a handler that calls back into this system finds no held
        // button.
        b->SetPressed(false);
        pressed_.Reset();
        if (HitButton(pixel) == b) b->Press();
        return;
    }
    dragging_ = false;
}

void UiSystem::CancelPointer() {
    if (Button* b = pressed_.Get()) b->SetPressed(false);
    pressed_.Reset();
    dragging_ = false;
}

bool UiSystem::PressButton(const std::string& objectName) {
    const Screen& s = engine_.Get<Screen>();
    Button* found = nullptr;
    Walk(float(s.width), float(s.height), [&](GameObject& o, const UiPlacement&, const UiRect&) {
        if (found || o.name() != objectName) return;
        Button* b = o.GetComponent<Button>();
        if (b && b->interactable && b->isActiveAndEnabled()) found = b;
    });
    // Catches buttons the walk did not reach, such as one outside every enabled canvas. Neither
    // search tests for overlap, so a covered button can be pressed by name.
    if (!found)
        for (Button* b : engine_.FindObjectsOfType<Button>())
            if (b->gameObject().name() == objectName && b->interactable && b->isActiveAndEnabled()) {
                found = b;
                break;
            }
    return found && found->Press();
}

Vec2 UiSystem::DeviceDirection() const {
    // A drag outranks the keyboard, and the keyboard the gamepad. A knob resting on its base
    // returns zero from here, so keys do not steer while the joystick is held.
    if (dragging_) {
        float r = widget.radius * PixelsPerUnit();
        return r > 0 ? (knob_ - base_) / r : Vec2{};
    }
    if (keyboard_.SqrMagnitude() > 0) return keyboard_;
    // Sticks rest a little off centre.
    if (gamepad_.SqrMagnitude() > 0.15f * 0.15f) return gamepad_;
    return {};
}

void UiSystem::FeedJoysticks() {
    Vec2 v = DeviceDirection();
    bool active = v.SqrMagnitude() > 0;
    // Only a change from the devices is written: a value set by the input script survives idle devices.
    if (!active && !fedDevice_) return;
    // When the devices go idle, fedDevice_ is still true and v differs from lastFed_, so a single
    // zero is written to release the joysticks; later idle frames stop at the test above.
    if (fedDevice_ && v.ExactlyEquals(lastFed_)) return;
    // The search through the scene's objects is repeated after a load, when a cached reference has
    // gone empty, or while none is cached.
    if (joysticksLoads_ != engine_.sceneLoads() ||
        std::any_of(joysticks_.begin(), joysticks_.end(), [](const Ref<Joystick>& j) { return !j; }) ||
        joysticks_.empty()) {
        joysticks_.clear();
        for (Joystick* j : engine_.FindObjectsOfType<Joystick>())
            joysticks_.push_back(j);
        joysticksLoads_ = engine_.sceneLoads();
    }
    for (const Ref<Joystick>& j : joysticks_)
        if (j) j->SetInput(v);
    lastFed_ = v;
    fedDevice_ = active;
}

} // namespace rt
