/*
 * Turns RGBA pixels into PNG bytes through stb_image_write, working on an opaque copy.
 */
#include <cstdio>

#include "platform/render/gl/GlRenderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace rt {

bool EncodePng(int width, int height, const std::vector<uint8_t>& rgba, std::string& png) {
    // A longer buffer is accepted and its surplus ignored; a rejected call leaves png as it was.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return false;
    // The picture is opaque whatever the framebuffer's alpha holds.
    std::vector<uint8_t> px = rgba;
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    png.clear();
    // Only appends, so png has to be cleared first.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    return stbi_write_png_to_func(append, &png, width, height, 4, px.data(), width * 4) != 0;
}

} // namespace rt
