#pragma once
// Tweens a UI image's alpha; the tween dies with the image.

#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace Orvo {

inline rt::TweenHandle FadeImage(rt::Image& image, float alpha, float seconds) {
    rt::Image* img = &image;
    return rt::Tween::Fade(
        image, [img] { return img->color; }, [img](rt::Rgba c) { img->color = c; }, alpha, seconds);
}

} // namespace Orvo
