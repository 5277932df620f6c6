/*
 * Keeps a surface's properties by name. The main color, the emission and two textures have members
 * of their own; other names go into short lists of pairs that are searched from the front. A
 * setter overwrites a match before it would append, so a name occurs once per list, and a getter
 * falls back to a default when nothing matches.
 */
#include "platform/scene/Material.h"

namespace quellix::platform {

namespace {
// getTexture returns a reference, so its "not found" answer needs a string that outlives the call.
const std::string kEmpty;
}

void Material::setColor(const std::string& name, const Color& c) {
    if (name == "_Color") {
        color_ = c;
        return;
    }
    if (name == "_EmissionColor") {
        setEmission(c);
        return;
    }
    for (auto& [n, v] : colors_)
        if (n == name) {
            v = c;
            return;
        }
    colors_.emplace_back(name, c);
}

Color Material::getColor(const std::string& name) const {
    if (name == "_Color") return color_;
    if (name == "_EmissionColor") return emission_;
    for (const auto& [n, v] : colors_)
        if (n == name) return v;
    return Color(1.f, 1.f, 1.f, 1.f);
}

bool Material::hasColor(const std::string& name) const {
    // The main color always exists: every shader has one.
    if (name == "_Color") return true;
    // True once an emission was set, even a black one; the default black does not count.
    if (name == "_EmissionColor") return hasEmission_;
    for (const auto& [n, v] : colors_)
        if (n == name) return true;
    return false;
}

void Material::setFloat(const std::string& name, float v) {
    for (auto& [n, x] : floats_)
        if (n == name) {
            x = v;
            return;
        }
    floats_.emplace_back(name, v);
}

float Material::getFloat(const std::string& name, float fallback) const {
    for (const auto& [n, x] : floats_)
        if (n == name) return x;
    return fallback;
}

bool Material::hasFloat(const std::string& name) const {
    for (const auto& [n, x] : floats_)
        if (n == name) return true;
    return false;
}

void Material::setTexture(const std::string& property, const std::string& textureName) {
    if (property == "_MainTex") mainTex_ = textureName;
    else if (property == "_EmissionMap") emissionMap_ = textureName;
    // The two names with a slot are listed here as well, but getTexture answers from the slot. An
    // empty name stays as an entry, which hasTexture reports as absent.
    for (auto& [n, t] : textures_)
        if (n == property) {
            t = textureName;
            return;
        }
    textures_.emplace_back(property, textureName);
}

const std::string& Material::getTexture(const std::string& property) const {
    if (property == "_MainTex") return mainTex_;
    if (property == "_EmissionMap") return emissionMap_;
    for (const auto& [n, t] : textures_)
        if (n == property) return t;
    return kEmpty;
}

Material Material::lit(const Color& c, float emissionFactor) {
    Material m(ShaderKind::Lit, c);
    // With c = (0.5, 0.2, 0.1) and a factor of 2 the emission is (1, 0.4, 0.2). A factor of 0 or
    // less leaves the emission unset.
    if (emissionFactor > 0.f)
        m.setEmission(Color(c.r * emissionFactor, c.g * emissionFactor, c.b * emissionFactor, 1.f));
    return m;
}

Material Material::unlit(const Color& c) { return Material(ShaderKind::Unlit, c); }
Material Material::additive(const Color& c) { return Material(ShaderKind::Additive, c); }
Material Material::glass(const Color& c) { return Material(ShaderKind::Glass, c); }

}  // namespace quellix::platform
