#include "content/TrackContent.h"

#include <filesystem>
#include <memory>

#include "content/TrackShape.h"
#include "model/LevelRules.h"
#include "platform/core/AssetDirectory.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderWorld.h"
#include "track/csDangerWarning.h"
#include "track/curve_path.h"
#include "platform/core/CompilerQuirks.h"

namespace quellix {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Vec3;

namespace {

// The last stretch of a track glows warmer and brighter: it is where the chain hurts.
constexpr float kDangerLength = 30.f;

std::vector<Vec3> tailOf(const std::vector<Vec3>& pts, float length) {
    std::vector<Vec3> tail{pts.back()};
    float left = length;
    for (std::size_t k = pts.size() - 1; k > 0 && left > 0.f; --k) {
        const Vec3 a = pts[k - 1], b = pts[k];
        const float seg = glm::length(b - a);
        if (seg >= left) {
            tail.push_back(b + (a - b) * (left / seg));
            break;
        }
        tail.push_back(a);
        left -= seg;
    }
    return {tail.rbegin(), tail.rend()};
}

void registerTrack(Engine& engine, const std::string& name, const TrackShape& shape) {
    const std::string tubeName = name + "/tube";
    const std::string dangerName = name + "/danger";
    engine.renderWorld().registerMesh(tubeName, platform::MeshData::tube(shape.points, 0.12f, 8));
    engine.renderWorld().registerMesh(dangerName, platform::MeshData::tube(tailOf(shape.points, kDangerLength), 0.2f, 8));

    engine.templates().add(name, [name, shape, tubeName, dangerName](Engine& e) {
        GameObject* root = e.createObject(name);
        auto* track = root->addComponent<curve_path>();
        track->capacity = shape.capacity;
        track->speed = track->t_speed = shape.speed;
        // The children are the track's points; the looks sit on the root so they are not.
        QX_BOGUS_RESTRICT_BEGIN
        for (std::size_t i = 0; i < shape.points.size(); ++i)
            e.createObject("p" + std::to_string(i), root)->transform().setLocalPosition(shape.points[i]);
        QX_BOGUS_RESTRICT_END
        // The tubes run through the chain's spheres and glow under them: seen along the
        // track they would lie in front of the spheres and hide them.
        root->addComponent<platform::MeshRenderer>(tubeName, platform::Material::additive(Color(0.35f, 0.75f, 0.85f, 0.55f)))->underlay = true;
        root->addComponent<platform::MeshRenderer>(dangerName, platform::Material::additive(Color(1.f, 0.35f, 0.25f, 0.8f)))->underlay = true;
        root->addComponent<csDangerWarning>()->warnDistance = kDangerLength;
        return root;
    });
}

}  // namespace

void TrackContent::registerAll(Engine& engine, const std::string& pathDir) {
    const std::filesystem::path dir = pathDir.empty() ? platform::assetDirectory() / "paths" : std::filesystem::path(pathDir);
    for (int n = 1;; ++n) {
        const std::filesystem::path file = dir / ("Path_" + std::to_string(n) + ".json");
        if (!std::filesystem::exists(file)) break;
        TrackShape shape;
        std::string error;
        if (!TrackShape::load(file.string(), shape, error)) {
            engine.log().write("Track shape error: " + error);
            continue;
        }
        registerTrack(engine, LevelRules::pathTemplate(n), shape);
    }

    engine.templates().add("Path_Visualise", [](Engine& e) {
        GameObject* root = e.createObject("Path_Visualise");
        root->transform().setLocalScale(0.6f);
        // It runs along the track through the chain: under the spheres, like the tubes.
        root->addComponent<platform::MeshRenderer>("sphere", platform::Material::additive(Color(0.6f, 0.95f, 1.f, 1.f)))->underlay = true;
        auto* trail = root->addComponent<platform::ParticleSystem>(128);
        trail->startColor = Color(0.5f, 0.9f, 1.f, 0.8f);
        trail->rateOverTime = 0.f;
        trail->rateOverDistance = 3.f;
        trail->lifetime = 0.6f;
        trail->startSize = 0.35f;
        trail->startSpeed = 0.2f;
        trail->endSizeFactor = 0.2f;
        return root;
    });
}

}  // namespace quellix
