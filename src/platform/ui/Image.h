#pragma once
// A coloured (optionally textured) rectangle of the UI. A filled image shows only the part of its width given
// by `fillAmount`, from the left.

#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

enum class ImageType { Simple, Filled };

class Image : public Component {
public:
    Rgba color = Rgba::White();
    /// The picture; null draws the plain colour.
    TexturePtr sprite;
    ImageType type = ImageType::Simple;
    /// Shown fraction of the width for a filled image, 0..1.
    float fillAmount = 1.0f;
    /// Draw as an ellipse inscribed in the rectangle (plain colour only).
    bool round = false;
    /// Takes part in pointer hit tests (a button's image).
    bool raycastTarget = true;

    RT_CLONEABLE(Image)
    Image() = default;
    Image(const Image&) = default;
};

} // namespace rt
