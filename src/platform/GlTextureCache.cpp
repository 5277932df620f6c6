/*
 * Maps texture names to GL texture ids, uploading pixels from the RenderWorld on first use and
 * again when they change. Names in targets_ win over loaded textures, and a name the world lacks
 * is logged once and drawn with the white texture.
 */
#include "platform/GlTextureCache.h"

#include <epoxy/gl.h>

#include "platform/Log.h"
#include "platform/RenderWorld.h"

namespace quellix::platform {

// Deletes only the textures made in get(), so the GL context must still be current; ids in
// targets_ are left alone.
GlTextureCache::~GlTextureCache() {
    for (auto& [n, e] : entries_)
        if (e.id) glDeleteTextures(1, &e.id);
}

unsigned GlTextureCache::get(RenderWorld& world, const std::string& name) {
    if (!targets_.empty())
        if (auto t = targets_.find(name); t != targets_.end()) return t->second;
    const TextureData* data = world.texture(name);
    if (!data) {
        if (reported_.insert(name).second) log_.write("Renderer: no texture \"" + name + "\"; drawing it white");
        // Returning 0 for "white" itself ends the fallback here instead of asking for white again.
        return name == "white" ? 0u : white(world);
    }
    Entry& e = entries_[name];
    // Both the revision and the data's address must match, so a replaced TextureData is uploaded
    // again even if its revision number is the same.
    if (e.id && e.revision == data->revision && e.source == data) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, data->width, data->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 data->rgba.data());
    // Must follow the upload: mip levels are built from level 0, and the minifying filter below
    // reads them.
    glGenerateMipmap(GL_TEXTURE_2D);
    const GLint wrap = data->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    e.revision = data->revision;
    e.source = data;
    return e.id;
}

}  // namespace quellix::platform
