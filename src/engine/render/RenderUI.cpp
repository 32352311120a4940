// Drawing the UI: quads in the caller's order, batched into as few draw calls as the textures
// allow (up to UiProgram::kUnits different textures per call).
#include <algorithm>

#include "render/RenderDeviceImpl.h"

namespace qv {

void RenderDevice::Impl::DrawUi(const std::vector<UIQuad>& quads, int width, int height) {
    stats.uiQuads = int(quads.size());
    if (quads.empty() || width <= 0 || height <= 0) return;

    if (uiIboQuads < quads.size()) {
        // One shared index list: two triangles per quad.
        uiIboQuads = std::max(quads.size(), uiIboQuads * 2);
        std::vector<std::uint32_t> idx(uiIboQuads * 6);
        for (std::size_t q = 0; q < uiIboQuads; ++q) {
            const auto b = std::uint32_t(q * 4);
            const std::uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(tri, tri + 6, idx.begin() + std::ptrdiff_t(q * 6));
        }
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STATIC_DRAW);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui.prog);
    glUniform2f(ui.viewport, float(width), float(height));
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);

    std::vector<UiVertex> verts;
    verts.reserve(quads.size() * 4);
    GLuint units[UiProgram::kUnits] = {};
    int used = 0;
    auto flush = [&] {
        const std::size_t count = verts.size() / 4;
        if (count == 0) return;
        for (int u = 0; u < used; ++u) {
            glActiveTexture(GLenum(GL_TEXTURE0 + u));
            glBindTexture(GL_TEXTURE_2D, units[u]);
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(UiVertex)), verts.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += int(count * 2);
        verts.clear();
        used = 0;
    };
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const UIQuad& q = quads[i];
        if (q.color.w <= 0.0f) continue;
        const GLuint tex = ResolveTexture(q.texture);
        int unit = -1;
        for (int u = 0; u < used; ++u)
            if (units[u] == tex) unit = u;
        if (unit < 0) {
            if (used == UiProgram::kUnits) flush();
            unit = used;
            units[used++] = tex;
        }
        const glm::vec2 uvs[4] = {{q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}, {q.uv.x, q.uv.w}};
        for (int c = 0; c < 4; ++c) verts.push_back({q.corners[c], uvs[c], q.color, float(unit)});
    }
    flush();
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

} // namespace qv
