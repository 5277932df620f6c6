#pragma once
// GPU copies of the RenderWorld's named textures, uploaded on first use and again when a
// texture's revision changes; camera render targets are found under their names too.
// An unknown name draws as white with one log line, so a missing surface is visible
// but harmless.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace quellix::platform {

class Log;
class RenderWorld;

class GlTextureCache {
public:
    explicit GlTextureCache(Log& log) : log_(log) {}
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    unsigned get(RenderWorld& world, const std::string& name);
    unsigned white(RenderWorld& world) { return get(world, "white"); }
    void setRenderTarget(const std::string& name, unsigned texture) { targets_[name] = texture; }

private:
    struct Entry {
        unsigned id = 0;
        std::uint64_t revision = 0;
        const void* source = nullptr;
    };
    Log& log_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::string, unsigned> targets_;
    std::unordered_set<std::string> reported_;
};

}  // namespace quellix::platform
