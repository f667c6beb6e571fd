#pragma once
// An RGBA8 image in memory; the GL back end uploads it on first use and again when its revision changes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class Texture {
public:
    int width = 0;
    int height = 0;
    /// Rows from the top, 4 bytes a pixel.
    std::vector<uint8_t> pixels;
    /// Repeat (true) or clamp at the edges when sampled outside 0..1.
    bool repeat = true;
    /// Nearest-pixel sampling: sharp colour-atlas patches.
    bool pointFilter = false;
    std::string name;

    Texture();
    /// Unique per texture, for batching and caches.
    uint64_t id() const { return id_; }
    uint64_t Revision() const { return revision_; }
    /// Call after changing `pixels`.
    void Touch() { ++revision_; }

    /// A PNG/JPEG/TGA file; throws std::runtime_error("<file>: <what>") when it is missing or damaged.
    static std::shared_ptr<Texture> Load(const std::string& file);
    /// The same from bytes in memory; `label` names it in errors.
    static std::shared_ptr<Texture> Decode(const uint8_t* data, size_t size, const std::string& label);
    /// A single colour, w×h pixels.
    static std::shared_ptr<Texture> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

private:
    uint64_t id_;
    uint64_t revision_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace rt
