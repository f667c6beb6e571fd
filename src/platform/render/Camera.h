#pragma once
// A perspective camera looking along its object's forward (+z) axis.
//
// Camera space is left-handed like the world: x right, y up, z forward (into the picture). The projection
// maps view depth z straight into clip-space depth, and clip/NDC space is itself x right, y up, z into the
// screen, so no axis is mirrored anywhere: a triangle that runs clockwise seen from its front still runs
// clockwise on screen, and the GL back end culls with glFrontFace(GL_CW). Looking straight down (-y) with up
// = +z puts +x to the right and +z up the picture, as the field is described.

#include "platform/render/RenderWorld.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

struct Ray {
    Vec3 origin;
    Vec3 direction; ///< unit length
};

class Camera : public Component {
public:
    /// Vertical field of view, degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rgba backgroundColor{0.53f, 0.80f, 0.95f, 1.0f};

    /// The first enabled camera of the current engine, or null.
    static Camera* main();

    /// World to camera space (the inverse of the object's rotation and position; scale is ignored).
    Mat4 ViewMatrix() const;
    /// Camera space to GL clip space for a picture of this width ÷ height.
    Mat4 ProjectionMatrix(float aspect) const;
    /// World point to screen pixels of a picture `w`×`h` (x right, y up from the bottom left, z = view
    /// depth).
    Vec3 WorldToScreenPoint(Vec3 world, int w, int h) const;
    /// The ray from the camera through a screen pixel (x right, y up from the bottom left).
    Ray ScreenPointToRay(Vec2 pixel, int w, int h) const;

    void OnEnable() override;
    void OnDisable() override;

    RT_CLONEABLE(Camera)
    Camera() = default;
    Camera(const Camera& o)
        : Component(o), fieldOfView(o.fieldOfView), nearClipPlane(o.nearClipPlane),
          farClipPlane(o.farClipPlane), backgroundColor(o.backgroundColor) {}
};

} // namespace rt
