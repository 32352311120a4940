// RenderDevice: set-up, resources behind the handles, the frame's order, read-backs.
// Camera passes are drawn in RenderScene.cpp, the UI in RenderUI.cpp.
#include "render/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "core/Log.h"
#include "render/RenderDeviceImpl.h"
#include "render/Shaders.h"

namespace qv {

// --- programs ---

namespace {
// Returns 0 on failure, after deleting the shader object, so the caller owns something only when
// the result is non-zero. The driver's log, cut to 2047 characters, goes to `error` if that is
// given.
GLuint CompileShader(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

// Both stages must compile before a program is created, and each failing path deletes what exists
// by then, so a result of 0 leaves no GL object behind.
GLuint CompileProgram(const char* vs, const char* fs, std::string* error) {
    const GLuint v = CompileShader(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    const GLuint f = CompileShader(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL keeps an attached shader alive until its program is deleted. Marking both for deletion
    // here makes the program their only holder, so the failing path below has just the program to
    // delete.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// --- set-up ---

void MeshAttributes() {
    using V = MeshVertex;
    // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER and stores it in the bound
    // vertex array, so the caller must bind both before calling this.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), (void*)offsetof(V, p));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), (void*)offsetof(V, n));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), (void*)offsetof(V, c));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(V), (void*)offsetof(V, uv));
    // Per-instance attributes 4..13 read the frame's instance buffer; pointers are set per draw.
    for (GLuint a = 4; a <= 13; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

RenderDevice::RenderDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<RenderDevice> RenderDevice::Create(std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<RenderDevice> {
        if (error) *error = what;
        LogError("renderer: " + what);
        return nullptr;
    };
    // epoxy reports the version as ten times the major number plus the minor: 3.2 gives 32 and is
    // turned down, 3.3 gives 33 and passes.
    if (epoxy_gl_version() < 33) return fail("an OpenGL 3.3 context must be current");
    auto impl = std::make_unique<Impl>();
    Impl& m = *impl;
    std::string err;
    m.mesh.prog = CompileProgram(shaders::kMeshVs, shaders::kMeshFs, &err);
    if (!m.mesh.prog) return fail(err);
    m.simple.prog = CompileProgram(shaders::kSimpleVs, shaders::kSimpleFs, &err);
    if (!m.simple.prog) return fail(err);
    m.sky.prog = CompileProgram(shaders::kSkyVs, shaders::kSkyFs, &err);
    if (!m.sky.prog) return fail(err);
    m.ui.prog = CompileProgram(shaders::kUiVs, shaders::kUiFs, &err);
    if (!m.ui.prog) return fail(err);
    m.shadow.prog = CompileProgram(shaders::kShadowVs, shaders::kShadowFs, &err);
    if (!m.shadow.prog) return fail(err);

    auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    // The program id is read as the argument before the assignment replaces the whole struct, so
    // the compile result must already be in `m.mesh.prog` here.
    m.mesh = MeshProgramOf(m.mesh.prog);
    m.shadow.viewProj = loc(m.shadow.prog, "uViewProj");
    m.simple.viewProj = loc(m.simple.prog, "uViewProj");
    m.simple.tex = loc(m.simple.prog, "uTex");
    m.sky.invViewProj = loc(m.sky.prog, "uInvViewProj");
    m.sky.camPos = loc(m.sky.prog, "uCamPos");
    m.sky.top = loc(m.sky.prog, "uTop");
    m.sky.bottom = loc(m.sky.prog, "uBottom");
    m.ui.viewport = loc(m.ui.prog, "uViewport");
    m.ui.tex = loc(m.ui.prog, "uTex");

    glGenVertexArrays(1, &m.emptyVao);
    glGenBuffers(1, &m.instanceVbo);
    glGenVertexArrays(1, &m.streamVao);
    glGenBuffers(1, &m.streamVbo);
    glGenBuffers(1, &m.streamIbo);
    // The element buffer binding belongs to the vertex array, so the array has to be bound before
    // its index buffer. The same order is kept for the interface's array below.
    glBindVertexArray(m.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.streamVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.streamIbo);
    MeshAttributes();

    glGenVertexArrays(1, &m.worldVao);
    glGenBuffers(1, &m.worldVbo);
    glBindVertexArray(m.worldVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.worldVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), (void*)offsetof(WorldVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), (void*)offsetof(WorldVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), (void*)offsetof(WorldVertex, color));

    glGenVertexArrays(1, &m.uiVao);
    glGenBuffers(1, &m.uiVbo);
    glGenBuffers(1, &m.uiIbo);
    glBindVertexArray(m.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, color));
    // With the interface's array left bound, the next GL_ELEMENT_ARRAY_BUFFER bind would replace
    // its index buffer.
    glBindVertexArray(0);

    std::unique_ptr<RenderDevice> r(new RenderDevice(std::move(impl)));
    // The default goes in first, so an environment value that does not parse leaves a valid
    // quality standing.
    r->impl_->quality = r->DefaultQuality();
    if (const char* q = std::getenv("QUELVAR_QUALITY"); q && *q) {
        RenderQuality chosen;
        if (ParseRenderQuality(q, chosen)) r->impl_->quality = chosen;
        else LogWarning(std::string("renderer: QUELVAR_QUALITY=") + q + " is not low, medium or high; ignored");
    }
    Bitmap white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    // The GL name is kept rather than the handle, because ResolveTexture returns GL names.
    // DestroyTexture recognises the texture by the same name and refuses to delete it.
    r->impl_->white = r->impl_->textures[r->CreateTexture(white, false).id].tex;
    // The particle dot: full in the middle, fading smoothly to the rim.
    Bitmap dot;
    dot.width = dot.height = 64;
    dot.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The centre of 64 texels numbered from 0 lies at 31.5. Texel (31, 31) is about 0.71
            // away, giving d = 0.02; the corner (0, 0) is about 44.5 away, giving d = 1.39, which
            // the clamp below turns into alpha 0.
            const float d = std::hypot(float(x) - 31.5f, float(y) - 31.5f) / 32.0f;
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            std::uint8_t* p = dot.Pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            // A smoothstep curve, flat at both ends, so neither the middle nor the rim shows an
            // edge: a = 0.5 gives 0.25 * 2 = 0.5, stored as 128.
            p[3] = std::uint8_t(std::lround(255.0f * a * a * (3.0f - 2.0f * a)));
        }
    r->impl_->softDot = r->CreateTexture(dot, true);
    return r;
}

// The GL context the objects were made in must still be current, since all of them are deleted
// through GL calls here.
RenderDevice::~RenderDevice() {
    Impl& m = *impl_;
    for (auto& [id, g] : m.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        if (g.skinVbo) glDeleteBuffers(1, &g.skinVbo);
    }
    m.DestroyLook();
    // A target's colour texture also sits in the texture map and is deleted by the loop over that
    // map, so just the framebuffer and the depth buffer go here.
    for (auto& [id, t] : m.targets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteRenderbuffers(1, &t.depth);
    }
    for (auto& [id, t] : m.textures) glDeleteTextures(1, &t.tex);
    for (auto& [key, p] : m.fontPages) glDeleteTextures(1, &p.tex);
    const GLuint vaos[] = {m.emptyVao, m.worldVao, m.uiVao, m.streamVao};
    glDeleteVertexArrays(4, vaos);
    const GLuint bufs[] = {m.instanceVbo, m.worldVbo, m.uiVbo, m.uiIbo, m.streamVbo, m.streamIbo};
    glDeleteBuffers(6, bufs);
    for (GLuint p : {m.mesh.prog, m.simple.prog, m.sky.prog, m.ui.prog}) glDeleteProgram(p);
}

const RenderStats& RenderDevice::Stats() const { return impl_->stats; }

// Matches the exact lower-case words. On false `out` is left as it was, possibly uninitialised in
// the caller, so the result must be checked before `out` is read.
bool ParseRenderQuality(const std::string& text, RenderQuality& out) {
    if (text == "low") out = RenderQuality::Low;
    else if (text == "medium") out = RenderQuality::Medium;
    else if (text == "high") out = RenderQuality::High;
    else return false;
    return true;
}

// Only stores the value. Render() derives its look settings from it at the start of a frame, so a
// change shows from the next Render() on.
void RenderDevice::SetQuality(RenderQuality q) { impl_->quality = q; }
void RenderDevice::SetSubmissionWork(bool on) { impl_->submissionWork = on; }
RenderQuality RenderDevice::Quality() const { return impl_->quality; }

RenderQuality RenderDevice::DefaultQuality() const {
    // Mesa's software rasterisers draw every pixel on the CPU.
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, from which a std::string must not be built. An empty name
    // matches none of the entries below and ends as High.
    const std::string name = r ? r : "";
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software"})
        if (name.find(soft) != std::string::npos) return RenderQuality::Medium;
    return RenderQuality::High;
}

void RenderDevice::Finish() { glFinish(); }

// --- meshes ---

MeshHandle RenderDevice::Primitive(const PrimitiveDesc& desc) {
    // Equal keys share one mesh and one handle, so destroying a primitive takes it from everyone
    // who asked for the same shape.
    const std::string key = PrimitiveKey(desc);
    if (auto it = impl_->primitiveCache.find(key); it != impl_->primitiveCache.end()) return it->second;
    const MeshHandle h = CreateMesh(BuildPrimitive(desc), key);
    // A failed build is not remembered; the next request tries again and logs again.
    if (h) impl_->primitiveCache[key] = h;
    return h;
}

MeshHandle RenderDevice::CreateMesh(const MeshData& mesh, const std::string& name) {
    // The code below reads a normal for each position, a weight for each joint entry and the first
    // position without checks of its own, so this is the one gate for malformed meshes.
    if (const std::string problem = ValidateMesh(mesh); !problem.empty()) {
        LogError("cannot draw " + name + ": " + problem);
        return {};
    }
    // Interleaved: position, normal, colour, uv.
    using V = MeshVertex;
    std::vector<V> verts(mesh.positions.size());
    // Missing colours become white and missing uvs the middle of the texture, so every mesh has
    // the same vertex layout and MeshAttributes() fits them all.
    for (std::size_t i = 0; i < verts.size(); ++i)
        verts[i] = {mesh.positions[i], mesh.normals[i], mesh.colors.empty() ? glm::vec4(1.0f) : mesh.colors[i],
                    mesh.uvs.empty() ? glm::vec2(0.5f) : mesh.uvs[i]};
    GlMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    // Bound before the buffers, so that the index buffer and the attribute pointers are recorded
    // in this mesh's own vertex array.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(V)), verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    MeshAttributes();
    // Skinned meshes get a second buffer holding joints and weights in turn: vertex i owns entries
    // 2i and 2i + 1. The stride is therefore two vec4 (32 bytes), with the weights 16 bytes in.
    // Other meshes leave attributes 14 and 15 disabled and `skinVbo` unset, which the deleting
    // code tests.
    if (!mesh.joints.empty()) {
        std::vector<glm::vec4> skin;
        skin.reserve(mesh.joints.size() * 2);
        for (std::size_t i = 0; i < mesh.joints.size(); ++i) {
            skin.push_back(mesh.joints[i]);
            skin.push_back(mesh.weights[i]);
        }
        glGenBuffers(1, &g.skinVbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(skin.size() * sizeof(glm::vec4)), skin.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(14);
        glVertexAttribPointer(14, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec4), nullptr);
        glEnableVertexAttribArray(15);
        glVertexAttribPointer(15, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec4), (void*)sizeof(glm::vec4));
    }
    glBindVertexArray(0);
    // Meshes of up to kSmall vertices, that count included, also keep their vertices and indices
    // in main memory; larger ones live in GL buffers alone.
    if (verts.size() <= GlMesh::kSmall) {
        g.smallVerts = verts;
        g.smallIdx = mesh.indices;
    }
    g.indexCount = GLsizei(mesh.indices.size());
    glm::vec3 lo(mesh.positions.front()), hi(lo);
    for (const glm::vec3& p : mesh.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The bounding sphere sits at the middle of the box, but its radius is the distance to the
    // farthest vertex, which can be less than half the box's diagonal. Vertices (0,1,0), (2,1,0),
    // (1,0,0) and (1,2,0) give centre (1,1,0) and radius 1, where the half diagonal is 1.41.
    g.center = (lo + hi) * 0.5f;
    for (const glm::vec3& p : mesh.positions) g.radius = std::max(g.radius, glm::length(p - g.center));
    // Meshes, textures and render targets draw their ids from this one counter, and destroying
    // something does not give its id back. A stale handle thus misses the map instead of finding a
    // newer object.
    const std::uint32_t id = impl_->nextId++;
    impl_->meshes[id] = g;
    return MeshHandle{id};
}

// An unknown or already destroyed handle is ignored, so destroying twice does nothing the second
// time.
void RenderDevice::DestroyMesh(MeshHandle h) {
    auto it = impl_->meshes.find(h.id);
    if (it == impl_->meshes.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    if (it->second.skinVbo) glDeleteBuffers(1, &it->second.skinVbo);
    impl_->meshes.erase(it);
    // Without this, Primitive() would go on returning the dead handle from its cache.
    std::erase_if(impl_->primitiveCache, [h](const auto& kv) { return kv.second == h; });
}

// --- textures ---

namespace {
// The order matters: MakeTexture casts a plain int to this type, with 0 for Nearest, 1 for Linear
// and 2 for Mipmapped.
enum class Filter { Nearest, Linear, Mipmapped };

// The next mip level: each texel the mean of the (up to) 2 x 2 it covers. Made here rather than by
// glGenerateMipmap, whose first call makes a software rasteriser build a blit program (a tenth of
// a second or more before the first frame).
Bitmap HalfSize(const Bitmap& src) {
    Bitmap dst;
    dst.width = std::max(1, src.width / 2);
    dst.height = std::max(1, src.height / 2);
    dst.rgba.resize(std::size_t(dst.width) * std::size_t(dst.height) * 4);
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x) {
            // A side of 1 has no second texel, so the clamp reads the only one twice. A 4 x 1
            // image becomes 2 x 1, and its texel 1 is the mean of columns 2 and 3, each counted
            // twice.
            const int x0 = std::min(2 * x, src.width - 1), x1 = std::min(2 * x + 1, src.width - 1);
            const int y0 = std::min(2 * y, src.height - 1), y1 = std::min(2 * y + 1, src.height - 1);
            const std::uint8_t *a = src.Pixel(x0, y0), *b = src.Pixel(x1, y0), *c = src.Pixel(x0, y1),
                               *d = src.Pixel(x1, y1);
            std::uint8_t* o = dst.Pixel(x, y);
            // Adding 2 rounds to the nearest value instead of down: 1, 1, 1, 0 gives 5 / 4 = 1.
            // The largest sum, 4 * 255 + 2 = 1022, still gives 255 and fits the byte.
            for (int k = 0; k < 4; ++k) o[k] = std::uint8_t((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    return dst;
}

// The smallest power of two that is not below n: 64 stays 64, 65 becomes 128, and 1 or less gives
// 1.
int PowerOfTwoAbove(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// `img` in the corner of a texture whose sides are powers of two, its last row and column
// repeated to the far sides: sampled up to the image's own edge (or past it) that gives what
// clamping to the edge gives. A software rasteriser generates new code for each texture whose
// sides differ in being powers of two, so the interface's sprites share one program this way.
Bitmap PaddedToPowersOfTwo(const Bitmap& img) {
    Bitmap out;
    out.width = PowerOfTwoAbove(img.width);
    out.height = PowerOfTwoAbove(img.height);
    out.rgba.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    const std::size_t row = std::size_t(img.width) * 4, outRow = std::size_t(out.width) * 4;
    for (int y = 0; y < out.height; ++y) {
        std::uint8_t* o = out.rgba.data() + std::size_t(y) * outRow;
        if (y >= img.height) { // rows past the image repeat its last one, padding included
            // Copies the output row just before this one, which is already padded to full width.
            // That works because rows are filled in ascending order and the image has at least one
            // row.
            std::copy_n(o - outRow, outRow, o);
            continue;
        }
        std::copy_n(img.rgba.data() + std::size_t(y) * row, row, o);
        // Repeats the row's last texel. For an image 3 wide in a texture 4 wide, bytes 8 to 11 are
        // copied to 12 to 15.
        for (std::size_t x = row; x < outRow; x += 4) std::copy_n(o + row - 4, 4, o + x);
    }
    return out;
}

// Returns the image's share of the texture (1, 1 unless it was padded).
glm::vec2 Upload(GLuint tex, const Bitmap& img, Filter filter) {
    const bool smooth = filter == Filter::Mipmapped;
    // GL rows run bottom-up; images top-down. Uploading flipped makes v = 0 the bottom everywhere.
    Bitmap level = img;
    // Flipped before any padding: the padding is added after the last row and column, so the image
    // keeps the corner at uv (0, 0) and multiplying by the share is enough to address it. Padding
    // first would leave the image away from that corner.
    FlipRows(level);
    glm::vec2 share(1.0f);
    if (filter == Filter::Linear) { // interface sprites (mipmapped ones keep their size: the chain would change)
        // Asked once, on the first linear upload, when a context is sure to be current, and then
        // kept for the whole process.
        static const GLint most = [] {
            GLint n = 0;
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &n);
            return n;
        }();
        // An image whose padded sides would pass the driver's limit is uploaded at its own size,
        // and one that already has power-of-two sides needs no padding. Both keep a share of (1,
        // 1).
        if (PowerOfTwoAbove(img.width) <= most && PowerOfTwoAbove(img.height) <= most &&
            (PowerOfTwoAbove(img.width) != img.width || PowerOfTwoAbove(img.height) != img.height)) {
            level = PaddedToPowersOfTwo(level);
            // A 100 x 60 sprite goes into a 128 x 64 texture and gets the share (0.78125, 0.9375).
            share = {float(img.width) / float(level.width), float(img.height) / float(level.height)};
        }
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    // Pixel store settings belong to the context, not the texture. An alignment of 8 left by other
    // code would make GL expect padding after rows of odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 level.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    smooth                     ? GL_LINEAR_MIPMAP_LINEAR
                    : filter == Filter::Linear ? GL_LINEAR
                                               : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter == Filter::Nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Limiting a single-level texture to level 0 keeps it complete. Both cases are set because
    // UpdateTexture can give a texture made without mip levels a full chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, smooth ? 1000 : 0);
    if (smooth) {
        // Runs down to 1 x 1, since a mipmapped texture with a gap in its chain is incomplete and
        // does not sample properly. A 64 x 16 image gets 32 x 8, 16 x 4, 8 x 2, 4 x 1, 2 x 1 and 1
        // x 1 as levels 1 to 6.
        for (int l = 1; level.width > 1 || level.height > 1; ++l) {
            level = HalfSize(level);
            glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.rgba.data());
        }
        // Sprites seen at a slant (ground decals, faces of far targets) stay sharp along the slant.
        if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
            GLfloat most = 1.0f;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
            // Takes the driver's maximum, but no more than 8 samples along the slant.
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(most, 8.0f));
        }
    }
    return share;
}
} // namespace

TextureHandle RenderDevice::LoadTexture(const std::string& path, bool mipmapped) {
    // The prefix keeps the two filterings of one file apart, so it can be loaded both ways as two
    // textures with separate handles.
    const std::string key = (mipmapped ? "m:" : "l:") + path;
    if (auto it = impl_->textureCache.find(key); it != impl_->textureCache.end()) return it->second;
    const Bitmap img = LoadImageFile(path);
    // A failed load is not cached, so a file that appears later is found by the next call.
    if (img.Empty()) return {};
    const TextureHandle h = impl_->MakeTexture(img, mipmapped ? 2 : 1);
    if (h) impl_->textureCache[key] = h;
    return h;
}

// Not cached: each call makes a new texture that the caller has to destroy. Without `smooth` it is
// sampled with the nearest texel.
TextureHandle RenderDevice::CreateTexture(const Bitmap& image, bool smooth) {
    return impl_->MakeTexture(image, smooth ? 2 : 0);
}

TextureHandle RenderDevice::Impl::MakeTexture(const Bitmap& image, int filter) {
    // glTexImage2D reads width * height * 4 bytes from the pointer it is given, so a shorter
    // buffer would be read past its end. The product is taken in size_t to keep large images from
    // overflowing int.
    if (image.Empty() || image.rgba.size() < std::size_t(image.width) * std::size_t(image.height) * 4) {
        LogError("cannot make a texture from an empty or malformed image");
        return {};
    }
    GlTexture t;
    glGenTextures(1, &t.tex);
    t.uvScale = Upload(t.tex, image, Filter(filter));
    // The image's own size, not the padded one, so TextureSize() reports what was loaded;
    // `uvScale` carries the difference.
    t.w = image.width;
    t.h = image.height;
    const std::uint32_t id = nextId++;
    textures[id] = t;
    ++stats.textureUploads;
    return TextureHandle{id};
}

// The handle and the GL name stay the same, so users of the texture see the new image, which may
// differ in size. The upload is always mipmapped, so a texture created with nearest sampling
// becomes smooth.
void RenderDevice::UpdateTexture(TextureHandle h, const Bitmap& image) {
    auto it = impl_->textures.find(h.id);
    if (it == impl_->textures.end() || image.Empty()) return;
    it->second.uvScale = Upload(it->second.tex, image, Filter::Mipmapped);
    it->second.w = image.width;
    it->second.h = image.height;
    ++impl_->stats.textureUploads;
}

// Leaves alone unknown handles and the two built-in textures, white and the soft dot, which the
// device goes on using itself.
void RenderDevice::DestroyTexture(TextureHandle h) {
    auto it = impl_->textures.find(h.id);
    if (it == impl_->textures.end() || it->second.tex == impl_->white || h == impl_->softDot) return;
    // Found by a scan over all targets, so a target must be erased from the map before its colour
    // texture can be destroyed.
    for (const auto& [tid, t] : impl_->targets)
        if (t.color == h) return; // owned by its render target
    glDeleteTextures(1, &it->second.tex);
    impl_->textures.erase(it);
    // Otherwise LoadTexture() would return a handle to a deleted texture for the same path.
    std::erase_if(impl_->textureCache, [h](const auto& kv) { return kv.second == h; });
}

glm::ivec2 RenderDevice::TextureSize(TextureHandle h) const {
    auto it = impl_->textures.find(h.id);
    return it == impl_->textures.end() ? glm::ivec2(0) : glm::ivec2(it->second.w, it->second.h);
}

TextureHandle RenderDevice::SoftDotTexture() const { return impl_->softDot; }

// Turns a handle into a GL name and falls back to white for a null handle, a stale one, or a font
// or page that is gone. For a font page it may create or refill the texture, which changes the
// binding on the active unit, so callers should bind the result afterwards.
GLuint RenderDevice::Impl::ResolveTexture(TextureHandle h) {
    if (!h) return white;
    if (Font::IsPageHandle(h)) {
        // A page is found only if its font was registered through UseFont(). The map does not own
        // the font, so locking it keeps it alive while its page is read.
        const auto fit = fonts.find(Font::HandleFontId(h));
        if (fit == fonts.end()) return white;
        const auto font = fit->second.lock();
        const int page = Font::HandlePage(h);
        if (!font || page >= font->PageCount()) return white;
        GlFontPage& gp = fontPages[{Font::HandleFontId(h), page}];
        const AtlasPage& ap = font->Page(page);
        if (!gp.tex) {
            glGenTextures(1, &gp.tex);
            glBindTexture(GL_TEXTURE_2D, gp.tex);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        }
        // The version tells whether the page changed since its last upload. However many changes
        // happened in between, the whole page is uploaded once.
        if (gp.version != ap.version) {
            // White with the glyphs' coverage as alpha: the same format and sampling as the
            // interface's sprites, so a software rasteriser draws text and sprites with one
            // generated program instead of building a second for the first frame.
            std::vector<std::uint8_t> rgba(ap.pixels.size() * 4, 255);
            for (std::size_t i = 0; i < ap.pixels.size(); ++i) rgba[i * 4 + 3] = ap.pixels[i];
            glBindTexture(GL_TEXTURE_2D, gp.tex);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, AtlasPage::kSize, AtlasPage::kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         rgba.data());
            gp.version = ap.version;
            ++stats.textureUploads;
        }
        return gp.tex;
    }
    const auto it = textures.find(h.id);
    return it == textures.end() ? white : it->second.tex;
}

// Only a weak reference is kept, so the caller must hold the font for as long as its text is
// drawn. Render() drops the entries of fonts that have died.
void RenderDevice::UseFont(const std::shared_ptr<Font>& font) {
    if (font) impl_->fonts[font->Id()] = font;
}

// --- render targets ---

RenderTargetHandle RenderDevice::CreateRenderTarget(int w, int h) {
    // GL cannot complete a framebuffer with a side of 0, so a size such as 0 x 300 from a
    // collapsed view becomes 1 x 300.
    w = std::max(w, 1);
    h = std::max(h, 1);
    GlTarget t;
    Bitmap blank;
    blank.width = w;
    blank.height = h;
    blank.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    // Made as an ordinary texture, so the target's picture can be drawn through a normal handle.
    // CreateTexture sets nearest sampling here, which is replaced by linear below.
    t.color = CreateTexture(blank, false);
    const GLuint tex = impl_->textures[t.color.id].tex;
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    // The check concerns the framebuffer bound at that moment, so the status is read before the
    // window's framebuffer is bound again.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LogError("cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " render target (status " +
                 std::to_string(status) + ")");
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteRenderbuffers(1, &t.depth);
        // The target was not entered in the map, so nothing else would release its parts; the
        // colour texture is removed from the texture map by hand.
        glDeleteTextures(1, &impl_->textures[t.color.id].tex);
        impl_->textures.erase(t.color.id);
        return {};
    }
    t.w = w;
    t.h = h;
    const std::uint32_t id = impl_->nextId++;
    impl_->targets[id] = t;
    return RenderTargetHandle{id};
}

// The storage is replaced behind the same GL names, so the attachments, the target's handle and
// its texture handle all stay valid. The new pixels are undefined until something is drawn, while
// an unchanged size returns early and keeps the picture.
void RenderDevice::ResizeRenderTarget(RenderTargetHandle h, int w, int hgt) {
    auto it = impl_->targets.find(h.id);
    if (it == impl_->targets.end()) return;
    w = std::max(w, 1);
    hgt = std::max(hgt, 1);
    GlTarget& t = it->second;
    if (t.w == w && t.h == hgt) return;
    GlTexture& tex = impl_->textures[t.color.id];
    glBindTexture(GL_TEXTURE_2D, tex.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, hgt, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    tex.w = w;
    tex.h = hgt;
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, hgt);
    t.w = w;
    t.h = hgt;
}

TextureHandle RenderDevice::TargetTexture(RenderTargetHandle h) const {
    auto it = impl_->targets.find(h.id);
    return it == impl_->targets.end() ? TextureHandle{} : it->second.color;
}

glm::ivec2 RenderDevice::TargetSize(RenderTargetHandle h) const {
    auto it = impl_->targets.find(h.id);
    return it == impl_->targets.end() ? glm::ivec2(0) : glm::ivec2(it->second.w, it->second.h);
}

void RenderDevice::DestroyRenderTarget(RenderTargetHandle h) {
    auto it = impl_->targets.find(h.id);
    if (it == impl_->targets.end()) return;
    glDeleteFramebuffers(1, &it->second.fbo);
    glDeleteRenderbuffers(1, &it->second.depth);
    // The handle is copied out and the target erased first: DestroyTexture() refuses a colour
    // texture whose target is still in the map, and `it` is invalid after the erase.
    const TextureHandle color = it->second.color;
    impl_->targets.erase(it);
    DestroyTexture(color);
}

// --- the frame ---

void RenderDevice::Render(const FrameDesc& frame) {
    // One frame runs in a fixed order: shadow map, camera passes by depth, the scene's copy into
    // the window, then the interface. Later steps read what earlier ones left, so they cannot be
    // swapped.
    Impl& m = *impl_;
    m.stats = RenderStats{};
    // ReadPixels() takes the window's size from here, having no other source for it.
    m.frameW = frame.width;
    m.frameH = frame.height;
    std::erase_if(m.fonts, [](const auto& kv) { return kv.second.expired(); });

    // Cameras in ascending depth; equal depths keep the caller's order.
    std::vector<std::size_t> order(frame.cameras.size());
    // Indices are sorted because the frame is const. Cameras with depths 1, 0, 1 are drawn in the
    // order 1, 0, 2.
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return frame.cameras[a].depth < frame.cameras[b].depth; });

    // The sun's shadows are fitted to the first camera that draws the world into the window (the
    // player's view); every lit pass of the frame reads the same map.
    const LookSettings look = LookOf(m.quality);
    // Cleared each frame, so that without a fitting camera, or at a quality without shadows, the
    // previous frame's map is not used.
    m.shadowMap.active = false;
    if (look.shadowSize > 0)
        for (std::size_t idx : order)
            if (!frame.cameras[idx].target && frame.cameras[idx].clearToSky) {
                m.DrawShadowMap(frame.cameras[idx], look);
                break;
            }
    // Only a frame with a camera into the window has a scene to multisample or stretch (menus
    // without one are the interface alone).
    const bool windowScene =
        std::any_of(frame.cameras.begin(), frame.cameras.end(), [](const CameraPass& c) { return !c.target; });
    // A framebuffer of 0 is the window itself. In that case the passes go straight into it and
    // there is nothing to copy at the end.
    const GLuint scene = windowScene ? m.SceneFramebuffer(frame.width, frame.height, look) : 0;
    const int sceneW = scene ? m.sceneTarget.w : frame.width, sceneH = scene ? m.sceneTarget.h : frame.height;

    // The window's scene is cleared when it is first bound, after the passes into other targets:
    // a clear bound away from is a flush of its own (the rasteriser wakes to clear the whole
    // target) and the target's pixels are read back in when it is bound again.
    bool sceneCleared = false;
    auto clearScene = [&](GLuint fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, sceneW, sceneH);
        // Scissor and write masks also limit glClear, so state left by an earlier pass could leave
        // part of the colour or depth uncleared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(frame.clearColor.x, frame.clearColor.y, frame.clearColor.z, frame.clearColor.w);
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        sceneCleared = true;
    };

    // A scene drawn smaller than the window is stretched into it before the first pass that lays
    // itself over the world (the held bow and hand, drawn after it without the sky): those stay
    // at full size, so thin parts such as the scope's cross hairs keep their width.
    const bool stretched = scene && (sceneW != frame.width || sceneH != frame.height);
    // Once this is true, passes without a target go straight into the window at its full size.
    bool resolved = !scene;
    bool windowDepthClean = false; // the window's depth as cleared, nothing drawn into it since
    // The window counts as id 0 here. Each id is entered at its first pass, which tells DrawPass
    // whether it is the first to draw there.
    std::vector<std::uint32_t> targetsSeen;
    for (std::size_t idx : order) {
        const CameraPass& pass = frame.cameras[idx];
        int w = sceneW, h = sceneH;
        GLuint fbo = resolved ? 0 : scene;
        if (pass.target) {
            auto it = m.targets.find(pass.target.id);
            if (it == m.targets.end()) continue; // a destroyed target: nothing to draw into
            fbo = it->second.fbo;
            w = it->second.w;
            h = it->second.h;
        }
        const bool first = std::find(targetsSeen.begin(), targetsSeen.end(), pass.target.id) == targetsSeen.end();
        if (first) targetsSeen.push_back(pass.target.id);
        // With a window of 1920 x 1080 and a scene of 960 x 540, the sky camera comes first and
        // draws into the scene. A later window camera without sky then triggers the copy and is
        // itself drawn at 1920 x 1080. The copy happens once, as `resolved` stops it for further
        // cameras.
        if (!pass.target && !first && !pass.clearToSky && stretched && !resolved) {
            m.ResolveScene(frame.width, frame.height);
            resolved = true;
            windowDepthClean = true;
            fbo = 0;
        }
        // `w` and `h` started as the scene's size, which no longer fits once passes go into the
        // window.
        if (!pass.target && resolved) {
            w = frame.width;
            h = frame.height;
        }
        if (!pass.target && !sceneCleared) clearScene(fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        m.DrawPass(pass, w, h, first, !pass.target && windowDepthClean);
        // This pass may have written depth, so a following window pass must not be told that the
        // depth is still clean.
        if (!pass.target) windowDepthClean = false;
        ++m.stats.cameraPasses;
    }
    // Reached uncleared when no camera drew into the window. The scene is then 0, so the window
    // itself is cleared and the interface gets a fresh background.
    if (!sceneCleared) clearScene(scene);

    // The UI stays sharp: drawn after, single-sampled, at the window's size.
    if (!resolved) m.ResolveScene(frame.width, frame.height);
    // The UI's samplers read unit 1 as a colour texture; the shadow map's depth comparison is not one.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The passes may have left another target's viewport and a scissor box set, so both are put
    // right for the whole window.
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    m.DrawUi(frame.ui, frame.width, frame.height);
}

// --- read-back ---

Bitmap RenderDevice::ReadPixels(RenderTargetHandle target) {
    Bitmap img;
    GLuint fbo = 0;
    if (target) {
        // A destroyed or unknown target gives an empty bitmap, which callers recognise through
        // Empty().
        auto it = impl_->targets.find(target.id);
        if (it == impl_->targets.end()) return img;
        fbo = it->second.fbo;
        img.width = it->second.w;
        img.height = it->second.h;
    } else {
        // The size of the last rendered frame, so the window can be read only after a Render().
        img.width = impl_->frameW;
        img.height = impl_->frameH;
    }
    if (img.Empty()) return img;
    img.rgba.resize(std::size_t(img.width) * std::size_t(img.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // The back buffer holds the finished frame only until the buffers are swapped, after which its
    // contents are undefined. A window read therefore belongs between Render() and the swap.
    if (!fbo) glReadBuffer(GL_BACK);
    // Rows are written tightly packed, matching the buffer of width * height * 4 bytes sized
    // above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    FlipRows(img); // GL reads bottom row first
    return img;
}

// False means either that there was nothing to read or that WritePng() reported failure; only the
// first case is logged here.
bool RenderDevice::Screenshot(const std::string& path, RenderTargetHandle target) {
    const Bitmap img = ReadPixels(target);
    if (img.Empty()) {
        LogError("cannot take a screenshot for " + path + ": nothing to read");
        return false;
    }
    return WritePng(path, img);
}

} // namespace qv
