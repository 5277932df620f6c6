/*
 * Keeps one vertex array with its vertex and index buffers per mesh, keyed by the mesh's address.
 * get() is the way in: it finds or makes the entry and calls upload() when the GPU copy is absent
 * or out of date, and upload() runs classify() to record whether the mesh is really a sphere.
 * bindInstances() then prepares an entry for an instanced draw. The GL calls, the destructor's
 * included, need the context current.
 */
#include "platform/desktop/GlMeshCache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace quellix::platform {

namespace {
// Zeroed names mark the entry as having no GPU copy, which get() and upload() test through vao.
void release(GlMeshCache::Entry& e) {
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    if (e.ebo) glDeleteBuffers(1, &e.ebo);
    e.vao = e.vbo = e.ebo = 0;
}
}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [k, e] : entries_) release(e);
}

const GlMeshCache::Entry* GlMeshCache::get(const std::shared_ptr<const MeshData>& mesh) {
    if (!mesh || mesh->indices.empty() || mesh->vertices.empty()) return nullptr;
    Entry& e = entries_[mesh.get()];
    // The same address can come back for a new mesh once the old one is freed.
    if (e.vao && e.source.lock() != mesh) {
        release(e);
        e.revision = 0;
    }
    // A new entry has revision 0, which a mesh may have too, so vao is tested as well.
    if (!e.vao || e.revision != mesh->revision) {
        e.source = mesh;
        upload(e, *mesh);
    }
    return &e;
}

namespace {

void classify(GlMeshCache::Entry& e, const MeshData& m) {
    // Cleared first, so each early return below leaves the mesh unmarked.
    e.unitSphere = e.latLongUvs = false;
    if (m.vertices.size() < 24) return;
    constexpr float kPi = 3.14159265358979f;
    Vec3 lo(1e9f), hi(-1e9f);
    bool uvs = true;
    for (const MeshVertex& v : m.vertices) {
        const float r = glm::length(v.position);
        // Also turns away a vertex at the origin, before the division by r.
        if (std::fabs(r - 0.5f) > 1e-3f) return;
        const Vec3 d = v.position / r;
        // Scaling by the normal's length spares normalizing it; a zero normal gives 0 <= 0 and is
        // refused.
        if (glm::dot(d, v.normal) <= 0.99f * glm::length(v.normal)) return;
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        if (!uvs) continue;
        const float ev = std::acos(std::clamp(d.y, -1.f, 1.f)) / kPi;
        if (std::fabs(ev - v.uv.y) > 2e-3f) {
            uvs = false;
        } else if (std::fabs(d.y) < 0.999f) {  // at the poles any u is right
            // atan2 gives -0.5..0.5 of a turn, moved to 0..1: d = (0, 0, -1) gives -0.25, so 0.75.
            float eu = std::atan2(d.z, d.x) / (2.f * kPi);
            if (eu < 0.f) eu += 1.f;
            const float du = std::fabs(eu - v.uv.x);
            // At the seam u may be 0 or 1: a difference of 1 counts as 0.
            if (std::min(du, std::fabs(du - 1.f)) > 2e-3f) uvs = false;
        }
    }
    // Refuses a part of a sphere: an upper half has lo.y near 0, not -0.5.
    for (int a = 0; a < 3; ++a)
        if (lo[a] > -0.49f || hi[a] < 0.49f) return;
    e.unitSphere = true;
    e.latLongUvs = uvs;
}

}  // namespace

void GlMeshCache::upload(Entry& e, const MeshData& m) {
    classify(e, m);
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ebo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        // The vertex array remembers this binding, so the re-upload branch need not repeat it;
        // GL_ARRAY_BUFFER is not remembered and is bound again there.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ebo);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        for (GLuint loc = 3; loc <= 12; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
    } else {
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)), m.vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    e.indexCount = static_cast<int>(m.indices.size());
    e.revision = m.revision;
}

// Leaves the vertex array bound for the draw that follows.
void GlMeshCache::bindInstances(const Entry& e, unsigned instanceBuffer, std::size_t byteOffset) {
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
    for (GLuint i = 0; i < 7; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(byteOffset + i * 4 * sizeof(float)));
    // Seven vec4s fill floats 0 to 27; these three vec3s start at 28, 31 and 34, ending the
    // 37-float stride.
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(10 + i, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(byteOffset + (28 + i * 3) * sizeof(float)));
}

// Erasing an entry ends the life of the pointer get() returned for it.
void GlMeshCache::collectGarbage() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace quellix::platform
