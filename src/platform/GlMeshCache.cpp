/*
 * Keeps one set of GL buffers for each mesh, keyed by the mesh's address, and uploads again when
 * the mesh's revision changes. A draw calls get, then bindInstances with the entry it returned;
 * collectGarbage frees the buffers of meshes that no longer exist. The cache holds meshes only
 * weakly, so it never keeps one alive. Apart from an early null return, its work needs a current
 * GL context, the destructor's included.
 */
#include "platform/GlMeshCache.h"

#include <epoxy/gl.h>

namespace quellix::platform {

namespace {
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
        // Release zeroes the vao, so the test below uploads the new mesh even if its revision
        // equals the old one's.
        release(e);
        e.revision = 0;
    }
    if (!e.vao || e.revision != mesh->revision) {
        e.source = mesh;
        upload(e, *mesh);
    }
    // Points into the map, so do not keep it across collectGarbage, which may erase the entry.
    return &e;
}

void GlMeshCache::upload(Entry& e, const MeshData& m) {
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ebo);
        // The vertex array records the element buffer binding, so it must be bound first. The
        // refresh branch below relies on this and binds only the vertex buffer again.
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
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
            // Advances once per instance instead of once per vertex; bindInstances supplies the
            // pointers.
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

// Leaves the vertex array bound for the draw. Seven vec4 fill floats 0 to 27 at locations 3 to 9,
// and three vec3 fill floats 28 to 36 at 10 to 12; location 11, for example, starts at float 31,
// byte 124 of the instance.
void GlMeshCache::bindInstances(const Entry& e, unsigned instanceBuffer, std::size_t byteOffset) {
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
    for (GLuint i = 0; i < 7; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(byteOffset + i * 4 * sizeof(float)));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(10 + i, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(byteOffset + (28 + i * 3) * sizeof(float)));
}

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
