/*
 * Makes textures from a PNG file, from bytes in memory or from one colour, each with its own id.
 * The decoding paths end in the same layout, tightly packed RGBA rows from the top, and throw when
 * stb_image cannot decode.
 */
#include "platform/render/Texture.h"

#include <atomic>
#include <stdexcept>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNINGS
// Textures are PNG files: the decoders of other formats would only make the web build bigger.
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace rt {

namespace {
// Atomic, so textures created on different threads still get different ids.
std::atomic<uint64_t> g_nextTextureId{1};
}

Texture::Texture() : id_(g_nextTextureId++) {}

std::shared_ptr<Texture> Texture::Load(const std::string& file) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for 4 channels whatever the file holds; `n` receives the file's own
    // count and is not used.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data)
        throw std::runtime_error(file + ": " +
                                 (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
    auto t = std::make_shared<Texture>();
    t->width = w, t->height = h, t->name = file;
    // Copies w*h*4 bytes, so stb's buffer can be freed straight after; a 2x2 image takes 16.
    t->pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::Decode(const uint8_t* bytes, size_t size, const std::string& label) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load_from_memory(bytes, int(size), &w, &h, &n, 4);
    if (!data)
        throw std::runtime_error(label + ": " +
                                 (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
    auto t = std::make_shared<Texture>();
    t->width = w, t->height = h, t->name = label;
    t->pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto t = std::make_shared<Texture>();
    t->width = w, t->height = h;
    t->pixels.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < t->pixels.size(); i += 4)
        t->pixels[i] = r, t->pixels[i + 1] = g, t->pixels[i + 2] = b, t->pixels[i + 3] = a;
    return t;
}

} // namespace rt
