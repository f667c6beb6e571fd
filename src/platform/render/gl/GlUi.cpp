// The UI pass: canvases laid out by UiSystem, drawn as one stream of screen-space quads in hierarchy order,
// then the floating joystick and the debug overlay.
#include <cmath>
#include <cstdio>

#include "platform/render/Screen.h"
#include "platform/render/gl/GlInternal.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace rt {

namespace {

// Appends quads to the caller's three vectors, which must outlive it. Each batch is a range of idx
// with one texture and one mode, and the order of the batches is the drawing order.
struct UiBuilder {
    std::vector<GlVertex>& v;
    std::vector<uint32_t>& idx;
    std::vector<UiBatch>& batches;

    // An axis-aligned quad clipped to `clip`, its texture coordinates cut with it.
    void Quad(UiRect r, Vec2 uv0, Vec2 uv1, Rgba c, GLuint tex, bool text, const UiRect& clip) {
        if (c.a <= 0.002f) return;
        // The visible part is the overlap of the quad and the clip; an overlap without area adds
        // nothing, which also drops a bar filled to 0.
        UiRect q{{std::fmax(r.min.x, clip.min.x), std::fmax(r.min.y, clip.min.y)},
                 {std::fmin(r.max.x, clip.max.x), std::fmin(r.max.y, clip.max.y)}};
        if (q.max.x <= q.min.x || q.max.y <= q.min.y) return;
        Vec2 s = r.size();
        // Coordinates are interpolated over the unclipped rectangle, so clipping cuts the picture
        // instead of squeezing it. A quad from x = 0 to 100 with u from 0 to 1, clipped at x = 25,
        // starts at u = 0.25.
        auto uvAt = [&](Vec2 p) {
            float tx = s.x > 0 ? (p.x - r.min.x) / s.x : 0, ty = s.y > 0 ? (p.y - r.min.y) / s.y : 0;
            return Vec2{uv0.x + (uv1.x - uv0.x) * tx, uv0.y + (uv1.y - uv0.y) * ty};
        };
        // Only the last batch can grow. Joining an earlier one with the same texture would draw
        // this quad beneath those added in between.
        if (batches.empty() || batches.back().tex != tex || batches.back().text != text)
            batches.push_back({tex, text, idx.size(), 0});
        // Indices count from the start of the shared stream, so the base must be read before the
        // four corners are pushed.
        uint32_t base = uint32_t(v.size());
        const Vec2 corners[4] = {q.min, {q.min.x, q.max.y}, q.max, {q.max.x, q.min.y}};
        for (const Vec2& p : corners) {
            Vec2 uv = uvAt(p);
            GlVertex g{p.x, p.y, 0, uv.x, uv.y, 0, 0, 0, 0};
            PackColor(g, c);
            v.push_back(g);
        }
        const uint32_t ids[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        idx.insert(idx.end(), ids, ids + 6);
        batches.back().count += 6;
    }
};

// Places text in rect, with y growing upward, and sends each glyph through Quad. Lines break only
// at a newline; a long line is not wrapped, just cut by clip.
void LayoutText(UiBuilder& b, const Font& font, GLuint fontTex, const std::string& text, float size,
                Rgba color, TextAlignment align, UiRect rect, const UiRect& clip, bool outline) {
    if (text.empty() || size <= 0) return;
    // Glyph metrics are in baked pixels: a font baked at 64 and drawn at 32 gives k = 0.5.
    const float k = size / font.bakedHeight;
    const float lineH = font.LineHeight(size);
    int lines = 1;
    for (char ch : text)
        lines += ch == '\n';
    const float block = lineH * float(lines);
    // Relies on TextAlignment numbering its values row by row from the top left, three to a row: 4
    // gives column 1 and row 1, the centre.
    int a = int(align);
    int col = a % 3, row = a / 3; // 0 left/top, 1 centre, 2 right/bottom
    // The top edge of the whole block. For a rect from y = 0 to 100 and a block of 40 it is 100,
    // 70 or 40 for top, middle and bottom.
    float top = row == 0 ? rect.max.y : row == 1 ? rect.center().y + block * 0.5f : rect.min.y + block;
    // Lays out the full text once, moved by shift and in one colour, so outline and fill use
    // identical positions.
    auto pass = [&](Vec2 shift, Rgba c) {
        float baseline = top - font.ascent * k;
        size_t start = 0;
        // With start equal to the size, the empty line after a final newline still gets its turn;
        // the next start is past the size and ends the loop.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            float w = font.LineWidth(text, start, end, size);
            float pen = col == 0 ? rect.min.x : col == 1 ? rect.center().x - w * 0.5f : rect.max.x - w;
            // Decode moves i past the character it reads, which is why the loop has no increment.
            for (size_t i = start; i < end;) {
                const char32_t ch = Font::Decode(text, i);
                const Font::Glyph& g = font.GlyphOf(ch);
                // yoff is subtracted because atlas rows run down while the screen's y runs up. For
                // the same reason the quad's lower edge takes g.y1 as its v.
                float x0 = pen + g.xoff * k + shift.x, y1 = baseline - g.yoff * k + shift.y;
                UiRect q{{x0, y1 - (g.y1 - g.y0) * k}, {x0 + (g.x1 - g.x0) * k, y1}};
                Vec2 uv0{g.x0 / float(font.atlasWidth), g.y1 / float(font.atlasHeight)};
                Vec2 uv1{g.x1 / float(font.atlasWidth), g.y0 / float(font.atlasHeight)};
                // A space adds no quad but still moves the pen.
                if (ch != U' ') b.Quad(q, uv0, uv1, c, fontTex, true, clip);
                pen += g.advance * k;
            }
            baseline -= lineH;
            start = end + 1;
        }
    };
    // Eight shifted dark copies go in first so that the fill covers them, making nine quads per
    // visible glyph. The shift is 5.4 pixels at size 120 and never below 1.
    if (outline) {
        float o = std::fmax(1.0f, size * 0.045f);
        Rgba dark{0.1f, 0.12f, 0.2f, color.a * 0.85f};
        const Vec2 offsets[8] = {{o, 0}, {-o, 0}, {0, o}, {0, -o}, {o, o}, {-o, o}, {o, -o}, {-o, -o}};
        for (const Vec2& s : offsets)
            pass(s, dark);
    }
    pass({0, 0}, color);
}

} // namespace

// Loads the font and uploads its atlas on the first call; later calls return the remembered
// result, so a missing font is reported once and not searched for every frame.
bool GlRenderer::Impl::EnsureFont(const std::string& contentRoot) {
    if (font) return true;
    if (fontTried) return false;
    // Set before loading, so that an exception counts as a try as well.
    fontTried = true;
    try {
        font = Font::LoadDefault(contentRoot);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lassoland: %s\n", e.what());
    }
    if (!font) {
        std::fprintf(stderr, "lassoland: no font found; UI text is not drawn\n");
        return false;
    }
    glGenTextures(1, &fontTex);
    glBindTexture(GL_TEXTURE_2D, fontTex);
    // Atlas rows are atlasWidth bytes long with no padding. The default alignment of 4 would
    // misread a width that is not a multiple of 4; it is put back afterwards for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->atlasWidth, font->atlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font->atlas.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Only level 0 exists, and the default minifying filter needs mipmaps, without which the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// Collects all quads on the CPU first, then uploads and draws them batch by batch. Later quads
// cover earlier ones, so the order of the blocks below is the stacking order.
void GlRenderer::Impl::RenderUi(Engine& engine, int width, int height, RenderStats& stats,
                                const std::string& contentRoot) {
    stream.clear();
    streamIndices.clear();
    std::vector<UiBatch>& batches = uiBatches;
    batches.clear();
    UiBuilder b{stream, streamIndices, batches};
    const bool haveFont = EnsureFont(contentRoot);
    UiSystem* uiSystem = engine.Find<UiSystem>();
    const float w = float(width), h = float(height);

    if (uiSystem) {
        // An object's image is added before its text, which puts a label on top of its own
        // background.
        uiSystem->Walk(w, h, [&](GameObject& o, const UiPlacement& p, const UiRect& clip) {
            UiRect r = p.Screen();
            if (const Image* img = o.GetComponent<Image>(); img && img->enabled()) {
                UiRect shown = r;
                Vec2 uv1{1, 1};
                // The fill runs from the left and cuts the rectangle and u alike: at 0.6, a bar
                // 400 wide shows its first 240 pixels and the picture up to u = 0.6.
                if (img->type == ImageType::Filled) {
                    float f = Clamp01(img->fillAmount);
                    shown.max.x = r.min.x + (r.max.x - r.min.x) * f;
                    uv1.x = f;
                }
                // Without a sprite the colour is drawn through a built-in disc or white texture,
                // so plain shapes use the same shader.
                GLuint tex = img->sprite ? TextureFor(img->sprite) : (img->round ? discTex : whiteTex);
                // Textures are stored from the top row: v runs down the picture.
                b.Quad(shown, {0, 1}, {uv1.x, 0}, img->color, tex, false, clip);
            }
            if (const Text* t = o.GetComponent<Text>(); t && t->enabled() && haveFont)
                LayoutText(b, *font, fontTex, t->text, t->fontSize * p.scaleY, t->color, t->alignment, r,
                           clip, t->outline);
        });
        // Comes after the walk so that the stick lies above the canvases; it is clipped only by
        // the screen.
        if (uiSystem->joystickActive() && uiSystem->widget.visible) {
            float k = uiSystem->PixelsPerUnit();
            UiRect all{{0, 0}, {w, h}};
            Vec2 c = uiSystem->joystickBase(), n = uiSystem->joystickKnob();
            float R = uiSystem->widget.radius * k, r = uiSystem->widget.knobRadius * k;
            b.Quad({{c.x - R, c.y - R}, {c.x + R, c.y + R}}, {0, 0}, {1, 1}, uiSystem->widget.baseColor,
                   discTex, false, all);
            b.Quad({{n.x - r, n.y - r}, {n.x + r, n.y + r}}, {0, 0}, {1, 1}, uiSystem->widget.knobColor,
                   discTex, false, all);
        }
    }
    if (!overlay.empty() && haveFont) {
        // 26 pixels up to a height of 1280, then growing with it: 52 at 2560.
        float size = 26.0f * std::fmax(1.0f, h / 1280.0f);
        UiRect all{{0, 0}, {w, h}};
        int lines = 1;
        for (char ch : overlay)
            lines += ch == '\n';
        float boxH = font->LineHeight(size) * float(lines) + size * 0.5f;
        b.Quad({{0, h - boxH}, {w, h}}, {0, 0}, {1, 1}, {0, 0, 0, 0.55f}, whiteTex, false, all);
        LayoutText(b, *font, fontTex, overlay, size, {1, 1, 0.6f, 1}, TextAlignment::TopLeft,
                   {{size * 0.4f, 0}, {w, h - size * 0.25f}}, all, false);
    }
    // Leaves before any drawing state is changed.
    if (streamIndices.empty()) return;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5
    // + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(this->ui.id);
    glUniform2f(this->ui.U("u_screen"), w, h);
    glUniform1i(this->ui.U("u_tex"), 0);
    GLint uText = this->ui.U("u_text");
    BindStream();
    // The UI shader reads only attributes 0–2; 3–6 carry instance matrices in the scene shaders
    // and must not be fetched here.
    for (GLuint i = 3; i < 7; ++i)
        glDisableVertexAttribArray(i);
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& bt : batches) {
        glBindTexture(GL_TEXTURE_2D, bt.tex);
        glUniform1f(uText, bt.text ? 1.0f : 0.0f);
        // first counts indices, while GL wants a byte offset into the bound index buffer, at 4
        // bytes per index.
        glDrawElements(GL_TRIANGLES, GLsizei(bt.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(bt.first * 4));
        ++stats.drawCalls;
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

} // namespace rt
