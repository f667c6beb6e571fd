/*
 * Bakes a TrueType file into a one-byte-per-texel atlas with stb_truetype and measures UTF-8 text
 * against the result. Loading packs two character sets, then copies them into one glyph table, the
 * ASCII run first and the extra marks after it, which is the order the header's slot lookup relies
 * on. Measuring steps through text with the decoder, so a malformed byte takes the width of the
 * '?' it reads as. Metrics stay in pixels at the baked size and are rescaled when text is
 * measured.
 */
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
    // The extra parentheses around the first iterator keep this a variable definition; without
    // them it would declare a function.
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        throw std::runtime_error(file + ": not a TrueType font");

    auto f = std::make_unique<Font>();
    f->bakedHeight = pixelHeight;
    f->atlasWidth = 1024, f->atlasHeight = 512;
    f->atlas.assign(size_t(f->atlasWidth * f->atlasHeight), 0);
    // ASCII as one range, the extra marks as a list; one texel of padding keeps neighbours from bleeding.
    stbtt_packedchar ascii[kCount], extra[kExtraCount];
    int extraCodes[kExtraCount];
    for (int e = 0; e < kExtraCount; ++e)
        extraCodes[e] = int(kExtra[e]);
    // Zeroing leaves the code point list of range 0 null, which makes stb count up from that
    // range's first code point; range 1 sets the list and is read from it instead.
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = pixelHeight;
    ranges[0].first_unicode_codepoint_in_range = kFirst;
    ranges[0].num_chars = kCount;
    ranges[0].chardata_for_range = ascii;
    ranges[1].font_size = pixelHeight;
    ranges[1].array_of_unicode_codepoints = extraCodes;
    ranges[1].num_chars = kExtraCount;
    ranges[1].chardata_for_range = extra;
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, f->atlas.data(), f->atlasWidth, f->atlasHeight, 0, 1, nullptr))
        throw std::runtime_error(file + ": glyphs do not fit the atlas");
    const int packed = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 2);
    stbtt_PackEnd(&pack);
    if (!packed) throw std::runtime_error(file + ": glyphs do not fit the atlas");
    auto glyph = [](const stbtt_packedchar& b) {
        return Glyph{float(b.x0), float(b.y0), float(b.x1), float(b.y1), b.xoff, b.yoff, b.xadvance};
    };
    for (int i = 0; i < kCount; ++i)
        f->glyphs_[size_t(i)] = glyph(ascii[i]);
    for (int e = 0; e < kExtraCount; ++e)
        f->glyphs_[size_t(kCount + e)] = glyph(extra[e]);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    float s = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    f->ascent = float(a) * s, f->descent = float(d) * s, f->lineGap = float(g) * s;
    return f;
}

std::unique_ptr<Font> Font::LoadDefault(const std::string& contentRoot) {
    const std::string candidates[] = {contentRoot + "/fonts/DejaVuSans-Bold.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    // A missing candidate falls through to the next one, but a file that opens and then fails to
    // bake throws out of Load.
    for (const std::string& c : candidates)
        if (std::ifstream(c, std::ios::binary)) return Load(c);
    return nullptr;
}

char32_t Font::Decode(const std::string& text, size_t& i) {
    const auto byte = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned lead = byte(i);
    const int more = lead < 0x80           ? 0
                     : (lead >> 5) == 0x6  ? 1
                     : (lead >> 4) == 0xE  ? 2
                     : (lead >> 3) == 0x1E ? 3
                                           : -1;
    if (more < 0) return ++i, U'?';
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 following bytes.
    // The en dash E2 80 93 starts as 0x2, becomes 0x80 and ends as 0x2013.
    char32_t c = more == 0 ? lead : lead & (0x3Fu >> more);
    for (int k = 1; k <= more; ++k) {
        const unsigned b = byte(i + size_t(k));
        // Reads past the end yield 0, which fails this test too, so a truncated sequence gives '?'
        // and still moves on by one byte.
        if ((b & 0xC0) != 0x80) return ++i, U'?';
        c = (c << 6) | (b & 0x3F);
    }
    i += size_t(more) + 1;
    return c;
}

float Font::LineWidth(const std::string& text, size_t begin, size_t end, float size) const {
    float w = 0;
    for (size_t i = begin; i < end && i < text.size();)
        w += GlyphOf(Decode(text, i)).advance;
    return w * size / bakedHeight;
}

} // namespace rt
