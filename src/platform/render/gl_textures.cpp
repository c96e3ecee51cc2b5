/*
 * Keeps a cache of GPU textures keyed by the address of the engine's texture object. Get finds or
 * creates an entry and calls Upload when the content is new or changed; EndFrame, meant to run
 * once per frame, advances the frame count and evicts. Entries hold weak references, so the cache
 * never keeps a texture alive. Construction, destruction and these calls need the GL context
 * current.
 */
#include "platform/render/gl_textures.h"

#include <vector>

namespace engine {

GlTextures::GlTextures() {
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps, and a texture with one level would be
    // incomplete under it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextures::~GlTextures() {
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.name);
    glDeleteTextures(1, &white_);
}

GLuint GlTextures::Get(const TexturePtr& texture, bool mipmaps) {
    // The size test keeps glTexImage2D from reading past the pixels: a 2 x 2 texture needs 16
    // bytes. Widening to size_t before multiplying avoids int overflow.
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() < static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4)
        return white_;
    auto [it, added] = entries_.try_emplace(texture.get());
    Entry& entry = it->second;
    // The same address may now hold a different texture: the old one died and memory was reused.
    const bool stale = !added && entry.source.lock() != texture;
    if (added || stale || entry.version != texture->version || (mipmaps && !entry.mipmaps)) {
        entry.source = texture;
        // Mipmaps once made are kept on a re-upload, even if this caller did not ask for them,
        // unless the entry belonged to a dead texture.
        Upload(entry, *texture, mipmaps || (entry.mipmaps && !stale));
    }
    entry.lastFrame = frame_;
    return entry.name;
}

void GlTextures::Upload(Entry& entry, const Texture& texture, bool mipmaps) {
    if (!entry.name) glGenTextures(1, &entry.name);
    // Takes the old size out of the total before the new one goes in below; a fresh entry is 0 x 0
    // and takes out nothing.
    bytes_ -= static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) * 4;
    glBindTexture(GL_TEXTURE_2D, entry.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mipmaps) {
        // Wrapping is stored in the GL texture, so one requested with mipmaps repeats from then
        // on, also for callers that later ask without them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    entry.version = texture.version;
    entry.mipmaps = mipmaps;
    entry.width = texture.width;
    entry.height = texture.height;
    bytes_ += static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) * 4;
}

void GlTextures::EndFrame(int keepFrames) {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = it->second;
        // With 600, a texture last drawn in frame 0 survives until the count reaches 601. With 0,
        // even what was drawn this frame is freed.
        if (entry.source.expired() || frame_ - entry.lastFrame > static_cast<uint64_t>(keepFrames)) {
            glDeleteTextures(1, &entry.name);
            bytes_ -= static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) * 4;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
