#pragma once
// Draws a mesh with a material at its object's world pose. Visible while the component
// is enabled and its object active; setEnabled(false) hides it.
//
// The mesh is named: a built-in ("sphere", "cube", "quad", "torus", "cylinder", "ring")
// or one registered with RenderWorld::registerMesh, or a mesh owned by this renderer
// (setMesh with data, for shapes nobody shares). Renderers sharing mesh, shader kind and
// textures are drawn in one instanced call, so a thousand spheres cost one draw.
// Data only: it takes no part in the frame passes.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshData.h"

namespace quellix::platform {

class MeshRenderer final : public Component {
public:
    MeshRenderer() { disableCallbacks(); }
    explicit MeshRenderer(std::string meshName, Material m = Material()) : mesh_(std::move(meshName)), material_(std::move(m)) {
        disableCallbacks();
    }

    const std::string& meshName() const { return mesh_; }
    void setMesh(std::string name) { mesh_ = std::move(name); ownMesh_.reset(); }
    void setMesh(std::shared_ptr<const MeshData> data) { ownMesh_ = std::move(data); mesh_.clear(); }
    const std::shared_ptr<const MeshData>& ownMesh() const { return ownMesh_; }

    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void setMaterial(Material m) { material_ = std::move(m); }

    // Drawn after (in front of) everything else of its kind; for markers that must not
    // hide inside other geometry.
    int sortingOrder = 0;

    // Drawn as if the camera looked straight at its object, then placed where the object
    // really is on screen: a ball stays round at the edge of a wide view instead of
    // stretching outwards. For far backdrop bodies; give every renderer of one body the
    // flag so its parts (atmosphere, rings) keep together.
    bool keepRound = false;

    // For translucent decoration lying along solids it must never hide (a track's glow
    // under its chain): drawn before the solids with a positive sortingOrder, so those
    // always show over it, whatever the depth. Other solids still hide it by depth.
    bool underlay = false;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string mesh_ = "sphere";
    std::shared_ptr<const MeshData> ownMesh_;
    Material material_;
};

}  // namespace quellix::platform
