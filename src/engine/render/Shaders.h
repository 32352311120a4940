#pragma once
// GLSL 330 sources of the renderer's programs.

namespace qv::shaders {

// Instanced meshes. Per vertex: position, normal, colour, uv. Per instance: world matrix, normal
// matrix, colour, tint, uv rect.
inline constexpr const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 iWorld;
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
void main() {
    vec4 w = iWorld * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(iN0, iN1, iN2) * aNormal;
    vColor = aColor * iColor;
    vTint = iTint;
    vUv = mix(iUvRect.xy, iUvRect.zw, aUv);
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kMeshFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vTint;
in vec2 vUv;
uniform int uMode;          // 0 lit, 1 unlit, 2 particle (colour x 2 x tint)
uniform sampler2D uTex;
uniform vec3 uLightDir;     // the direction light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uRim;
uniform vec3 uCamPos;
uniform int uLook;          // 0 the plain look; 1 a soft shoulder and distance fog
uniform vec3 uFogColor;     // the sky at the horizon
uniform vec2 uFog;          // start distance, density per unit past it
out vec4 fragColor;
// Brightness up to the knee passes unchanged; above it rolls off towards 1, so lit snow keeps
// its shading instead of clipping to white.
vec3 Shoulder(vec3 c) {
    const float k = 0.72;
    vec3 over = max(c - k, 0.0);
    return min(c, vec3(k)) + (1.0 - k) * (1.0 - exp(-over / (1.0 - k)));
}
void main() {
    vec4 base = vColor * texture(uTex, vUv);
    if (uMode == 1) { fragColor = base; return; }
    if (uMode == 2) { fragColor = base * vTint * 2.0; return; }
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCamPos - vWorld);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);   // a touch of sky above, ground below
    // The rim follows the surface's own colour so grazing ground does not wash out to white.
    float rim = uRim * pow(1.0 - max(dot(n, v), 0.0), 4.0);
    vec3 lit = base.rgb * (ambient + uLightColor * diffuse + vec3(rim));
    if (uLook == 0) { fragColor = vec4(lit, base.a); return; }
    float d = max(length(uCamPos - vWorld) - uFog.x, 0.0);
    float fog = 1.0 - exp(-d * uFog.y);
    fragColor = vec4(mix(Shoulder(lit), uFogColor, fog * 0.85), base.a);
}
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
    fragColor = mix(uBottom, uTop, t);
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
