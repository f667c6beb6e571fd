#pragma once
// A TrueType font baked into a single-channel atlas (printable ASCII and a few typographic marks), with the
// metrics text layout needs. Text is UTF-8. GL-free: the back end uploads `atlas`; layout and tests measure
// with it.

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace rt {

class Font {
public:
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0; ///< atlas texels
        float xoff = 0, yoff = 0; ///< pixels from the pen position to the glyph's top left (y down)
        float advance = 0;        ///< pixels
    };
    static constexpr int kFirst = 32, kCount = 95;
    /// Characters beyond ASCII the game shows: en dash, em dash, ellipsis.
    static constexpr char32_t kExtra[] = {U'\u2013', U'\u2014', U'\u2026'};
    static constexpr int kExtraCount = int(std::size(kExtra));

    /// Bakes `file` at `pixelHeight`; throws std::runtime_error("<file>: <what>") when it cannot be read.
    static std::unique_ptr<Font> Load(const std::string& file, float pixelHeight = 64.0f);
    /// The game's font: DejaVu Sans Bold from the content folder's fonts/ or the system's fonts; null when
    /// neither exists.
    static std::unique_ptr<Font> LoadDefault(const std::string& contentRoot);

    int atlasWidth = 0, atlasHeight = 0;
    std::vector<uint8_t> atlas;                 ///< one byte per texel, rows from the top
    float bakedHeight = 64;                     ///< pixels
    float ascent = 0, descent = 0, lineGap = 0; ///< pixels at the baked size (descent negative)

    /// Whether the atlas has this character.
    static bool Has(char32_t c) { return Slot(c) >= 0; }
    /// Glyph of a character; characters outside the atlas read as '?'.
    const Glyph& GlyphOf(char32_t c) const {
        int i = Slot(c);
        return glyphs_[size_t(i >= 0 ? i : '?' - kFirst)];
    }
    /// The character that starts at byte `i` of UTF-8 `text`; moves `i` past it. A malformed byte reads as
    /// '?' and is skipped alone.
    static char32_t Decode(const std::string& text, size_t& i);
    /// Width of one line at `size` pixels.
    float LineWidth(const std::string& text, size_t begin, size_t end, float size) const;
    float LineHeight(float size) const { return (ascent - descent + lineGap) * size / bakedHeight; }

private:
    static int Slot(char32_t c) {
        if (c >= char32_t(kFirst) && c < char32_t(kFirst + kCount)) return int(c) - kFirst;
        for (int e = 0; e < kExtraCount; ++e)
            if (kExtra[e] == c) return kCount + e;
        return -1;
    }
    std::array<Glyph, kCount + kExtraCount> glyphs_{};
};

} // namespace rt
