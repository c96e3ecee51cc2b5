// The UI's triangles for one frame, gathered in draw order into one vertex buffer and drawn in as few
// calls as the order allows: a new call only where the texture or the clip rectangle changes.
// Internal to the renderer; needs the GL context current.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/render/ui_geometry.h"

namespace engine {

class Log;

// A clip rectangle in whole screen pixels (origin bottom left), as the scissor test takes it.
struct UiClip {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const UiClip&) const = default;
    constexpr bool empty() const { return width <= 0 || height <= 0; }
};

// The overlap of two clips (empty when they do not meet).
UiClip Intersect(const UiClip& a, const UiClip& b);
// A screen rectangle to whole pixels: each edge to the nearest pixel boundary.
UiClip ClipOf(const Rect& r);

class UiBatch {
  public:
    explicit UiBatch(Log& log);
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    // False when the shader did not build (logged); nothing is drawn then.
    bool ready() const { return program_ != 0; }

    // Starts a frame for a screen of width x height pixels, clipped to the screen.
    void Begin(int width, int height);
    void SetClip(const UiClip& clip) { clip_ = clip; }
    const UiClip& clip() const { return clip_; }
    // The vertices the next Add takes; fill them, then Add with how many were appended.
    std::vector<UiVertex>& vertices() { return vertices_; }
    // Takes the vertices appended since `first` as drawn with `texture` under the current clip.
    // `opaqueTexture`: every texel has alpha 1, so with opaque vertex colours blending can be skipped.
    void Add(GLuint texture, size_t first, bool opaqueTexture = false);
    // Draws everything gathered since Begin; returns the number of draw calls.
    int Flush();

  private:
    struct Batch {
        GLuint texture = 0;
        UiClip clip;
        GLint first = 0;
        GLsizei count = 0;
        bool opaque = false;  // opaque texture and vertex colours: drawn without blending
    };
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint screenLocation_ = -1;
    size_t capacity_ = 0;  // vertices the buffer holds
    int width_ = 0, height_ = 0;
    UiClip clip_;
    std::vector<UiVertex> vertices_;
    std::vector<Batch> batches_;
};

}  // namespace engine
