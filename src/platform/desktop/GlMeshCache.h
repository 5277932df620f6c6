#pragma once
// GPU copies of MeshData: uploaded on first use, re-uploaded when the data's revision
// changes, freed once the MeshData itself is gone (checked every few hundred frames).
// Each mesh has its own vertex array with the per-instance attributes of the mesh
// shaders enabled; bindInstances points them at a slice of the frame's instance buffer.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/scene/MeshData.h"

namespace quellix::platform {

class GlMeshCache {
public:
    struct Entry {
        std::weak_ptr<const MeshData> source;
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
        std::uint64_t revision = 0;
        // Every vertex on the radius-0.5 sphere about the origin with its normal pointing
        // out, reaching all six extremes: the renderer may ray-trace it on a quad instead.
        bool unitSphere = false;
        // ... and its uvs are MeshData::sphere's latitude-longitude layout, so a texture
        // maps the same way on the traced surface.
        bool latLongUvs = false;
    };

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // Null for an empty mesh.
    const Entry* get(const std::shared_ptr<const MeshData>& mesh);
    // Points the instance attributes (locations 3..12: model matrix, color, emission,
    // params, normal matrix) of a mesh's vertex array at byteOffset in the instance buffer.
    static void bindInstances(const Entry& e, unsigned instanceBuffer, std::size_t byteOffset);
    void collectGarbage();

    static constexpr int kInstanceFloats = 37;

private:
    void upload(Entry& e, const MeshData& m);
    std::unordered_map<const MeshData*, Entry> entries_;
};

}  // namespace quellix::platform
