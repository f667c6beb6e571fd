#include "platform/ui/Font.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace rt {

std::unique_ptr<Font> Font::Load(const std::string& file, float pixelHeight) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file + ": cannot be opened");
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        throw std::runtime_error(file + ": not a TrueType font");

    auto f = std::make_unique<Font>();
    f->bakedHeight = pixelHeight;
    f->atlasWidth = 1024, f->atlasHeight = 512;
    f->atlas.assign(size_t(f->atlasWidth * f->atlasHeight), 0);
    stbtt_bakedchar baked[kCount];
    int rows = stbtt_BakeFontBitmap(ttf.data(), 0, pixelHeight, f->atlas.data(), f->atlasWidth,
                                    f->atlasHeight, kFirst, kCount, baked);
    if (rows == 0) throw std::runtime_error(file + ": glyphs do not fit the atlas");
    for (int i = 0; i < kCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        f->glyphs_[size_t(i)] = {float(b.x0), float(b.y0), float(b.x1), float(b.y1),
                                 b.xoff,      b.yoff,      b.xadvance};
    }
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    float s = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    f->ascent = float(a) * s, f->descent = float(d) * s, f->lineGap = float(g) * s;
    return f;
}

std::unique_ptr<Font> Font::LoadDefault(const std::string& contentRoot) {
    const std::string candidates[] = {contentRoot + "/fonts/DejaVuSans-Bold.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    for (const std::string& c : candidates)
        if (std::ifstream(c, std::ios::binary)) return Load(c);
    return nullptr;
}

float Font::LineWidth(const std::string& text, size_t begin, size_t end, float size) const {
    float w = 0;
    for (size_t i = begin; i < end && i < text.size(); ++i)
        w += GlyphOf(text[i]).advance;
    return w * size / bakedHeight;
}

} // namespace rt
