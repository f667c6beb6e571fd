#include <cstdio>

#include "platform/render/gl/GlRenderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace rt {

bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return false;
    // The picture is opaque whatever the framebuffer's alpha holds.
    std::vector<uint8_t> px = rgba;
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    return stbi_write_png(file.c_str(), width, height, 4, px.data(), width * 4) != 0;
}

} // namespace rt
