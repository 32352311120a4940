// Drawing the UI: quads as if in the caller's order, one texture per draw call and about one call
// per texture.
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
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui.prog);
    glUniform2f(ui.viewport, float(width), float(height));
    glUniform1i(ui.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);

    // Quads join the latest batch of their texture unless a quad drawn after that batch overlaps
    // them: then they start a new one. Only quads that do not overlap change places, so the
    // picture is the caller's order, in about one call per texture.
    struct Box {
        glm::vec2 lo, hi;
        bool Overlaps(const Box& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
    };
    struct Batch {
        GLuint tex;
        Box bounds;
        std::vector<std::size_t> quads;
        glm::vec2 uvScale{1.0f}; // the sprite's share of its padded texture
    };
    std::vector<Batch> batches;
    std::vector<Box> boxes(quads.size());
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const UIQuad& q = quads[i];
        if (q.color.w <= 0.0f) continue;
        Box& box = boxes[i];
        box.lo = box.hi = q.corners[0];
        for (const glm::vec2& c : q.corners) {
            box.lo = glm::min(box.lo, c);
            box.hi = glm::max(box.hi, c);
        }
        const GLuint tex = ResolveTexture(q.texture);
        Batch* into = nullptr;
        for (std::size_t b = batches.size(); b-- > 0;) {
            Batch& bt = batches[b];
            if (bt.tex == tex) {
                into = &bt;
                break;
            }
            if (bt.bounds.Overlaps(box) &&
                std::any_of(bt.quads.begin(), bt.quads.end(), [&](std::size_t j) { return boxes[j].Overlaps(box); }))
                break;
        }
        if (!into) {
            const auto t = Font::IsPageHandle(q.texture) ? textures.end() : textures.find(q.texture.id);
            into =
                &batches.emplace_back(Batch{tex, box, {}, t == textures.end() ? glm::vec2(1.0f) : t->second.uvScale});
        }
        into->bounds.lo = glm::min(into->bounds.lo, box.lo);
        into->bounds.hi = glm::max(into->bounds.hi, box.hi);
        into->quads.push_back(i);
    }

    // The whole frame's vertices go up in one upload; each batch draws its slice.
    std::vector<UiVertex> verts;
    verts.reserve(quads.size() * 4);
    for (const Batch& bt : batches)
        for (std::size_t i : bt.quads) {
            const UIQuad& q = quads[i];
            const glm::vec4 uv = q.uv * glm::vec4(bt.uvScale, bt.uvScale);
            const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
            for (int c = 0; c < 4; ++c) verts.push_back({q.corners[c], uvs[c], q.color});
        }
    if (!verts.empty())
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(UiVertex)), verts.data(), GL_STREAM_DRAW);
    std::size_t first = 0;
    for (const Batch& bt : batches) {
        glBindTexture(GL_TEXTURE_2D, bt.tex);
        glDrawElements(GL_TRIANGLES, GLsizei(bt.quads.size() * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first * 6 * sizeof(std::uint32_t)));
        first += bt.quads.size();
        ++stats.drawCalls;
        stats.triangles += int(bt.quads.size() * 2);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

} // namespace qv
