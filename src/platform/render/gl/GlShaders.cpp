// One set of GLSL ES 3.00 shaders for desktop (GLES 3 through EGL) and the web (WebGL 2).
#include <stdexcept>
#include <string>

#include "platform/render/gl/GlInternal.h"

namespace rt {

// Attributes: 0 position, 1 uv, 2 colour, 3–6 the instance's model matrix (columns).
const char* kSceneVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_m0;
layout(location = 4) in vec4 a_m1;
layout(location = 5) in vec4 a_m2;
layout(location = 6) in vec4 a_m3;
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
uniform vec4 u_uvST;
out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_lightPos;
void main() {
    vec4 w = mat4(a_m0, a_m1, a_m2, a_m3) * vec4(a_pos, 1.0);
    v_world = w.xyz;
    v_uv = a_uv * u_uvST.xy + u_uvST.zw;
    v_color = a_color;
    v_lightPos = u_lightViewProj * w;
    gl_Position = u_viewProj * w;
}
)";

// Flat shading: the face normal comes from the screen-space derivatives of the world position, so every
// triangle is lit evenly whatever normals the mesh has (the low-poly look), and it is turned toward the eye.
const char* kSceneFs = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
uniform sampler2D u_tex;
uniform sampler2DShadow u_shadow;
uniform vec4 u_color;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_eye;
uniform float u_lit;
uniform float u_shadowOn;
uniform float u_shadowStrength;
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_lightPos;
out vec4 o_color;
void main() {
    vec4 base = texture(u_tex, v_uv) * u_color * v_color;
#ifdef ALPHA_CLIP
    if (base.a <= 0.002) discard;
#endif
    vec3 c = base.rgb;
    if (u_lit > 0.5) {
        vec3 n = normalize(cross(dFdx(v_world), dFdy(v_world)));
        if (dot(n, u_eye - v_world) < 0.0) n = -n;
        float ndl = max(dot(n, -u_lightDir), 0.0);
        float lit = 1.0;
        if (u_shadowOn > 0.5) {
            vec3 lp = v_lightPos.xyz / v_lightPos.w * 0.5 + 0.5;
            if (lp.x > 0.0 && lp.x < 1.0 && lp.y > 0.0 && lp.y < 1.0 && lp.z < 1.0) {
                float bias = 0.0015 + 0.003 * (1.0 - ndl);
                float d = lp.z - bias;
                // One lookup: linear filtering of a depth-compare texture already blends 2×2 texels.
                lit = texture(u_shadow, vec3(lp.xy, lp.z - bias));
            }
        }
        float direct = ndl * mix(1.0, lit, u_shadowStrength);
        c = base.rgb * (u_ambient + u_lightColor * direct);
    }
    o_color = vec4(c, base.a);
}
)";

// The shadow pass transforms positions by the same instance matrix and u_lightViewProj product
// that gives v_lightPos in the scene shader, so stored and compared depths share one space. Change
// one and the other must follow. It keeps locations 0 and 3–6, which lets the same vertex layout
// feed both.
const char* kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 a_m0;
layout(location = 4) in vec4 a_m1;
layout(location = 5) in vec4 a_m2;
layout(location = 6) in vec4 a_m3;
uniform mat4 u_lightViewProj;
void main() {
    gl_Position = u_lightViewProj * mat4(a_m0, a_m1, a_m2, a_m3) * vec4(a_pos, 1.0);
}
)";

// Depth is written by the rasteriser, so the constant colour carries no information. Nothing is
// discarded here: a see-through texel of a caster shadows like a solid one.
const char* kDepthFs = R"(#version 300 es
precision mediump float;
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// UI: positions in pixels, y up from the bottom left. u_mode 0: texture colour, 1: text (alpha from the
// atlas).
const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_pos.xy / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The font atlas has one channel, so for text its red value becomes the alpha of a white texel and
// v_color alone gives the tint. Coverage 0.5 under a colour of alpha 0.8 comes out with alpha 0.4.
const char* kUiFs = R"(#version 300 es
precision mediump float;
uniform sampler2D u_tex;
uniform float u_text;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    vec4 t = texture(u_tex, v_uv);
    if (u_text > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    o_color = t * v_color;
}
)";

namespace {
// Returns a shader object the caller must delete, or throws with the GL log after deleting it.
GLuint Compile(GLenum type, const char* src, const char* label) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    // glCompileShader reports nothing itself; the status has to be queried.
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log belongs to the shader, so it is copied out before the delete. A longer log is
        // cut to 2047 characters and the terminator.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string(label) + " shader: " + log);
    }
    return s;
}
} // namespace

// Returns a linked program owned by the caller. Attribute locations are fixed by the layout
// qualifiers in the sources, so none are bound before linking.
GLuint CompileProgram(const char* vs, const char* fs, const char* label) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, label), f = Compile(GL_FRAGMENT_SHADER, fs, label);
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked here; GL frees it once the program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(std::string(label) + " program: " + log);
    }
    return p;
}

// Looks a location up once per name and then answers from the map. A name that is not an active
// uniform gives -1, which is cached too and which glUniform calls ignore. The cached values hold
// only for the current link of this id.
GLint GlProgram::U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

} // namespace rt
