// The renderer's copies of the engine's textures on the GPU. A texture is uploaded when first drawn
// and again when its `version` changes; one that no longer exists, or was not drawn for a few
// seconds of frames, gives its GPU memory back at EndFrame.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/image/picture.h"

namespace engine {

class GlTextures {
public:
    GlTextures();
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    // The GL name of a texture (linear filtering; mipmapped when `mipmaps`), uploading it if needed;
    // a 1x1 white texture for null or empty textures.
    GLuint Get(const TexturePtr& texture, bool mipmaps = false);
    GLuint White() const { return white_; }
    // Frees what was not used for `keepFrames` frames or whose texture is gone.
    void EndFrame(int keepFrames = 600);
    size_t count() const { return entries_.size(); }
    // Bytes of texture memory held (without mipmaps).
    size_t bytes() const { return bytes_; }

private:
    struct Entry {
        std::weak_ptr<Texture> source;
        GLuint name = 0;
        uint64_t version = 0;
        bool mipmaps = false;
        int width = 0, height = 0;
        uint64_t lastFrame = 0;
    };
    void Upload(Entry& entry, const Texture& texture, bool mipmaps);
    std::unordered_map<const Texture*, Entry> entries_;
    GLuint white_ = 0;
    uint64_t frame_ = 0;
    size_t bytes_ = 0;
};

}  // namespace engine
