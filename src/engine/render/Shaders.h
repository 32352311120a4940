#pragma once
// GLSL 330 sources of the renderer's programs.

namespace qv::shaders {

// Instanced meshes. Per vertex: position, normal, colour, uv, and for skinned meshes four joints
// with their weights. Per instance: world matrix, normal matrix, colour, tint, uv rect.
// The mesh and shadow programs are built in variants, each with its switches fixed before
// compiling (the device puts #defines after the version line): a software rasteriser runs every
// arm of a branch, even one on a uniform, so a single program with run-time switches would pay
// for the skinning, all nine shadow taps and the linear look on every vertex and pixel. Unset,
// they are the variant the device is made with: a rigid, lit mesh at the look software GL starts
// with, and the rigid shadow caster.
//   SKINNED      0 rigid, 1 four joints a vertex
//   MODE         0 lit, 1 unlit, 2 particle (colour x 2 x tint)
//   LOOK         0 the plain look; 1 linear light, tone map and distance fog
//   SHADOW_TAPS  0 no shadow; 1 one filtered tap; 2 a 3 x 3 ring of them
#define QV_MESH_DEFAULTS                                                                                               \
    "#ifndef SKINNED\n#define SKINNED 0\n#endif\n#ifndef MODE\n#define MODE 0\n#endif\n"                               \
    "#ifndef LOOK\n#define LOOK 1\n#endif\n#ifndef SHADOW_TAPS\n#define SHADOW_TAPS 1\n#endif\n"
#define QV_MESH_VS_HEAD                                                                                                \
    "#version 330 core\n" QV_MESH_DEFAULTS "layout(location = 0) in vec3 aPos;\n"                                      \
    "layout(location = 1) in vec3 aNormal;\n"                                                                          \
    "layout(location = 2) in vec4 aColor;\n"                                                                           \
    "layout(location = 3) in vec2 aUv;\n"                                                                              \
    "layout(location = 4) in mat4 iWorld;\n"                                                                           \
    "layout(location = 14) in vec4 aJoints;\n"                                                                         \
    "layout(location = 15) in vec4 aWeights;\n"                                                                        \
    "#if SKINNED\n"                                                                                                    \
    "uniform mat4 uJoints[32];\n"                                                                                      \
    "mat4 SkinOf() {\n"                                                                                                \
    "    ivec4 j = clamp(ivec4(aJoints + 0.5), 0, 31);\n"                                                              \
    "    return uJoints[j.x] * aWeights.x + uJoints[j.y] * aWeights.y +\n"                                             \
    "           uJoints[j.z] * aWeights.z + uJoints[j.w] * aWeights.w;\n"                                              \
    "}\n"                                                                                                              \
    "#else\n"                                                                                                          \
    "mat4 SkinOf() { return mat4(1.0); }\n"                                                                            \
    "#endif\n"

inline constexpr const char* kMeshVs = QV_MESH_VS_HEAD R"(
layout(location = 8) in vec3 iN0;
layout(location = 9) in vec3 iN1;
layout(location = 10) in vec3 iN2;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iTint;
layout(location = 13) in vec4 iUvRect;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vTint;
out vec2 vUv;
#if MODE == 0 && LOOK == 1
out vec3 vAlbedo; // the colour in linear light
#endif
#if SHADOW_TAPS > 0
// The light's projection is affine: its coordinates interpolate exactly, so each vertex works
// them out once instead of every pixel.
uniform mat4 uShadowMatrix; // world -> shadow map texture space (xy) and depth (z)
out vec3 vShadow;
#endif
void main() {
    mat4 skin = SkinOf();
    vec4 w = iWorld * (skin * vec4(aPos, 1.0));
    vWorld = w.xyz;
#if SHADOW_TAPS > 0
    vShadow = (uShadowMatrix * w).xyz;
#endif
    vNormal = mat3(iN0, iN1, iN2) * (mat3(skin) * aNormal);
    vColor = aColor * iColor;
#if MODE == 0 && LOOK == 1
    // Colours are authored as seen on screen (sRGB); light adds up in linear space. Per vertex the
    // power is exact where a face has one colour, and it is not paid again for every pixel.
    vAlbedo = pow(max(vColor.rgb, vec3(0.0)), vec3(2.2));
#endif
    vTint = iTint;
    vUv = mix(iUvRect.xy, iUvRect.zw, aUv);
    gl_Position = uViewProj * w;
}
)";

// Depth only, from the sun: what the lit pass reads back as shadow.
inline constexpr const char* kShadowVs = QV_MESH_VS_HEAD R"(
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (iWorld * (SkinOf() * vec4(aPos, 1.0))); }
)";

inline constexpr const char* kMeshFs = "#version 330 core\n" QV_MESH_DEFAULTS R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vTint;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec3 uLightDir;     // the direction light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uRim;
uniform vec3 uCamPos;
uniform vec3 uFogColor;     // the sky at the horizon
uniform vec2 uFog;          // start distance, density per unit past it
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;  // one texel of the shadow map, in texture units
#if SHADOW_TAPS > 0
in vec3 vShadow;            // the point in the shadow map (see kMeshVs)
#endif
#if MODE == 0 && LOOK == 1
in vec3 vAlbedo;
#endif
out vec4 fragColor;

// A filmic curve (fitted to the ACES reference): midtones keep their contrast, highlights roll
// off towards white without reaching it, so lit snow keeps its shading.
vec3 ToneMap(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

// x^2.2 and x^(1/2.2) from square roots and products: a general pow costs a logarithm and an
// exponential series for every pixel on a software rasteriser. Fitted to within 0.2 % for the 256
// levels of a texel and 0.7 / 255 on screen; the two together stay within about one level of 255.
vec3 ToLinear(vec3 x) {
    vec3 r = sqrt(x), r4 = sqrt(r), r8 = sqrt(r4);
    return x * x * (-0.11614086 * r + 0.85336278 * r4 + 0.24851924 * r8 + 0.01433721 * x);
}
vec3 ToScreen(vec3 x) {
    vec3 r = sqrt(x), r4 = sqrt(r), r8 = sqrt(r4);
    return 0.8627377 * r + 0.22012308 * r4 - 0.05725043 * r8 - 0.02573629 * x;
}

// 1 in full sun, 0 in full shadow. Each tap is a bilinear 2 x 2 depth comparison.
float Sunlit(vec3 n) {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    vec3 s = vShadow;
    if (any(lessThan(s.xyz, vec3(0.0))) || any(greaterThan(s.xyz, vec3(1.0)))) return 1.0;
    // Surfaces turned from the sun need a little more bias to keep from shadowing themselves.
    float slope = 1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0);
    float z = s.z - (0.0015 + 0.004 * slope);
#if SHADOW_TAPS == 1
    return texture(uShadowMap, vec3(s.xy, z));
#else
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) sum += texture(uShadowMap, vec3(s.xy + vec2(x, y) * uShadowTexel, z));
    return sum / 9.0;
#endif
#endif
}

void main() {
    vec4 texel = texture(uTex, vUv);
    vec4 base = vColor * texel;
#if MODE == 1
    fragColor = base;
#elif MODE == 2
    fragColor = base * vTint * 2.0;
#else
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCamPos - vWorld);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);   // a touch of sky above, ground below
    // The rim follows the surface's own colour so grazing ground does not wash out to white.
    float grazing = 1.0 - max(dot(n, v), 0.0);
    grazing *= grazing;
    float rim = uRim * grazing * grazing; // the fourth power: a general pow is two series a pixel
#if LOOK == 0
    vec3 lit = base.rgb * (ambient + uLightColor * diffuse + vec3(rim));
    fragColor = vec4(lit, base.a);
#else
    vec3 albedo = vAlbedo * ToLinear(texel.rgb);
    float sun = diffuse > 0.0 ? Sunlit(n) : 1.0;
    vec3 lit = albedo * (ambient + uLightColor * (diffuse * sun) + vec3(rim));
    vec3 shown = ToScreen(ToneMap(lit * 1.1));
    // Fog after the tone map: far away the ground meets the sky's own horizon colour exactly.
    float d = max(length(uCamPos - vWorld) - uFog.x, 0.0);
    float fog = 1.0 - exp(-d * uFog.y);
    fragColor = vec4(mix(shown, uFogColor, fog * 0.85), base.a);
#endif
#endif
}
)";
#undef QV_MESH_VS_HEAD
#undef QV_MESH_DEFAULTS

inline constexpr const char* kShadowFs = R"(#version 330 core
void main() {}
)";

inline constexpr const char* kSimpleVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kSimpleFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

// A full-screen triangle whose colour follows the elevation of the view ray.
inline constexpr const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec4 uTop;     // already multiplied by the tint
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    float t = smoothstep(-0.05, 0.7, dir.y);
    // Noise of less than one level of 8 bits turns the gradient's steps into an even grain: a
    // wide sky otherwise shows faint rings. Interleaved gradient noise, a few operations a pixel.
    float grain = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    fragColor = mix(uBottom, uTop, t) + vec4(vec3((grain - 0.5) / 255.0), 0.0);
}
)";

inline constexpr const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One texture per draw call: software rasterisers run every arm of a branch on a varying, so a
// chain choosing among several textures would sample all of them for every pixel.
inline constexpr const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

} // namespace qv::shaders
