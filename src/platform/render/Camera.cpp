/*
 * Registers enabled cameras with their engine's RenderWorld and turns a camera's transform and
 * lens fields into view and projection matrices. The static lookup reads the current engine's
 * RenderWorld and gives null when either is absent. The two screen conversions undo each other and
 * share the same aspect rule.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/runtime/GameObject.h"

namespace rt {

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    RenderWorld* w = Engine::Current().Find<RenderWorld>();
    return w ? w->MainCamera() : nullptr;
}

void Camera::OnEnable() {
    gameObject().engine().Get<RenderWorld>().Add(*this);
}
void Camera::OnDisable() {
    gameObject().engine().Get<RenderWorld>().Remove(*this);
}

Mat4 Camera::ViewMatrix() const {
    return Mat4::TRS(transform().position(), transform().rotation(), Vec3::One()).Inverse();
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    float f = 1.0f / std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float n = nearClipPlane, fa = farClipPlane;
    Mat4 p;
    // m[15] has to be 0 as well, or clip w would not equal view depth.
    for (float& v : p.m)
        v = 0;
    p.m[0] = f / aspect;
    p.m[5] = f;
    // Depth +z forward: w_clip = z_view, and z_view = n → −1, z_view = far → +1.
    p.m[10] = (fa + n) / (fa - n);
    p.m[11] = 1.0f;
    p.m[14] = -2.0f * fa * n / (fa - n);
    return p;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int w, int h) const {
    Vec3 v = ViewMatrix().MultiplyPoint(world);
    Mat4 p = ProjectionMatrix(h > 0 ? float(w) / float(h) : 1.0f);
    float cx = p.m[0] * v.x, cy = p.m[5] * v.y, cw = v.z;
    // Keeps the divide finite in the camera's own plane. Points behind keep a negative depth and
    // come out mirrored, so x and y are meaningful only for positive z.
    if (std::fabs(cw) < 1e-6f) cw = 1e-6f;
    return {(cx / cw * 0.5f + 0.5f) * float(w), (cy / cw * 0.5f + 0.5f) * float(h), v.z};
}

Ray Camera::ScreenPointToRay(Vec2 pixel, int w, int h) const {
    float aspect = h > 0 ? float(w) / float(h) : 1.0f;
    float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float nx = (pixel.x / float(w)) * 2.0f - 1.0f, ny = (pixel.y / float(h)) * 2.0f - 1.0f;
    Vec3 dirView{nx * t * aspect, ny * t, 1.0f};
    return {transform().position(), (transform().rotation() * dirView).Normalized()};
}

} // namespace rt
