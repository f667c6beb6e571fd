#pragma once
// The OpenGL ES 3.0 / WebGL 2 renderer: draws the current scene of an engine (3D pass with one directional
// light, a shadow map and a transparent queue, then the UI canvas) into the bound framebuffer. Needs a
// current GL context; nothing here runs headless.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class Engine;
class GlScenePasses;

/// Counts of the last frame, for the debug overlay and the batching check.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the shaders; throws std::runtime_error with the GL log when that fails.
    void Init();
    /// Draws `engine`'s scene and UI into a framebuffer of `width`×`height` pixels.
    void Render(Engine& engine, int width, int height);
    /// Text drawn over everything in the top left corner (the debug overlay); empty draws nothing.
    void SetOverlayText(std::string text);
    /// The bound framebuffer's pixels, rows from the top, RGBA.
    std::vector<uint8_t> ReadPixels(int width, int height) const;
    const RenderStats& stats() const { return stats_; }

    /// Folder searched first for fonts/DejaVuSans-Bold.ttf.
    std::string contentRoot = "content";
    /// Shadow map size in texels (power of two); 0 switches shadows off.
    int shadowMapSize = 1024;

private:
    friend class GlScenePasses;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

/// Encodes RGBA pixels (rows from the top) as a PNG file's bytes; false on a picture of no size.
bool EncodePng(int width, int height, const std::vector<uint8_t>& rgba, std::string& png);

} // namespace rt
