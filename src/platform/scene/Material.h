#pragma once
// How a surface looks: a shader kind plus named properties, the way content describes a
// look ("_Color", "_EmissionColor", "_MainTex", "_EmissionMap", "_Glossiness").
//
// A Material is a value: every MeshRenderer owns its own copy, so changing one sphere's
// color never changes another's. Setting a property that already exists does not
// allocate; the renderer reads "_Color" and "_EmissionColor" from fixed slots.
// Unknown names are kept and readable, so content may use its own property names.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Color.h"

namespace quellix::platform {

enum class ShaderKind {
    Lit,       // glossy: key and fill light, Fresnel rim, specular highlight, emission
    Unlit,     // flat color (times texture), still blooms when emissive
    Additive,  // glows: color added to what is behind, no depth write (flames, trails, rings)
    Glass,     // translucent, alpha-blended with a soft rim (jelly, panels, atmosphere)
};

class Material {
public:
    Material() = default;
    explicit Material(ShaderKind kind, const Color& color = Color(1.f, 1.f, 1.f, 1.f)) : kind_(kind), color_(color) {}

    ShaderKind kind() const { return kind_; }
    void setKind(ShaderKind k) { kind_ = k; }

    // Colors by name. An absent color reads as white (and "_EmissionColor" as black),
    // so a material without emission simply does not glow.
    void setColor(const std::string& name, const Color& c);
    Color getColor(const std::string& name) const;
    bool hasColor(const std::string& name) const;
    // The main color ("_Color") and the emission ("_EmissionColor"), without name lookups.
    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    const Color& emission() const { return emission_; }
    void setEmission(const Color& c) { emission_ = c; hasEmission_ = true; }

    // Numbers by name ("_Glossiness" 0..1, "_RimPower", "_RimStrength", ...).
    void setFloat(const std::string& name, float v);
    float getFloat(const std::string& name, float fallback = 0.f) const;
    bool hasFloat(const std::string& name) const;

    // Textures by name: the value is the name of a texture registered with
    // RenderWorld::registerTexture ("planets/mars") or a built-in ("white", "glow").
    // An empty name removes the texture.
    void setTexture(const std::string& property, const std::string& textureName);
    const std::string& getTexture(const std::string& property) const;  // "" when unset
    bool hasTexture(const std::string& property) const { return !getTexture(property).empty(); }
    const std::string& mainTexture() const { return mainTex_; }
    const std::string& emissionMap() const { return emissionMap_; }

    // Common presets so content does not spell out the same five properties everywhere.
    static Material lit(const Color& c, float emissionFactor = 0.f);
    static Material unlit(const Color& c);
    static Material additive(const Color& c);
    static Material glass(const Color& c);

private:
    ShaderKind kind_ = ShaderKind::Lit;
    Color color_{1.f, 1.f, 1.f, 1.f};
    Color emission_{0.f, 0.f, 0.f, 1.f};
    bool hasEmission_ = false;
    std::string mainTex_, emissionMap_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, std::string>> textures_;
};

}  // namespace quellix::platform
