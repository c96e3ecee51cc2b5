/*
 * Draws the UI as textured, coloured triangles in screen pixels, with as few state changes as the
 * drawing order allows. A frame starts with Begin, which empties the lists and opens the clip to
 * the whole screen; Add then turns vertices already appended to vertices_ into batches under the
 * current clip, and Flush uploads them all at once and issues one draw call per batch. Every step
 * that touches OpenGL, the destructor included, needs the context to be current.
 */
#include "platform/render/ui_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/gl_shader.h"

namespace engine {
namespace {

// Screen pixels to clip space; the picture times the vertex colour, straight alpha.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Rounds a coordinate to a pixel edge within ±2^24, so that sums and differences of two edges
// still fit an int. Positive infinity gives the upper limit; negative infinity and NaN give the
// lower one.
int Edge(float v) {
    if (!std::isfinite(v)) return v > 0 ? 1 << 24 : -(1 << 24);
    return static_cast<int>(std::lround(std::clamp(v, -16777216.0f, 16777216.0f)));
}

}  // namespace

// {0, 0, 100, 100} and {80, 50, 100, 100} share {80, 50, 20, 50}. Areas that are apart or merely
// touch give a size of 0, never a negative one, which glScissor would reject.
UiClip Intersect(const UiClip& a, const UiClip& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rounds both edges instead of the position and the width, so adjoining rectangles meet without a
// gap or overlap. From 10.4 with a width of 10.2 the edges are 10 and 21, and a neighbour starting
// at 20.6 begins at 21 too.
UiClip ClipOf(const Rect& r) {
    const int x0 = Edge(r.x), y0 = Edge(r.y), x1 = Edge(r.x + r.width), y1 = Edge(r.y + r.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

UiBatch::UiBatch(Log& log) {
    program_ = BuildProgram("ui", kVertexShader, kFragmentShader, log);
    // Without a program no buffers are made, and Flush draws nothing.
    if (!program_) return;
    screenLocation_ = glGetUniformLocation(program_, "uScreen");
    glUseProgram(program_);
    // Sampler uniforms stay with the program, so unit 0 is set once here; Flush binds its textures
    // to that same unit.
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this moment, so vbo_ has to be bound before the
    // attributes are described.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: colour bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, r)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    vertices_.reserve(4096);
    batches_.reserve(64);
}

UiBatch::~UiBatch() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void UiBatch::Begin(int width, int height) {
    width_ = width;
    height_ = height;
    clip_ = {0, 0, width, height};
    vertices_.clear();
    batches_.clear();
}

// Covers the vertices from `first` to the end of the list; when none were appended it does
// nothing.
void UiBatch::Add(GLuint texture, size_t first, bool opaqueTexture) {
    if (first >= vertices_.size()) return;
    const auto count = static_cast<GLsizei>(vertices_.size() - first);
    bool opaque = opaqueTexture;
    // A batch is opaque only if its texture is and every vertex has full alpha; the scan stops at
    // the first that doesn't.
    for (size_t i = first; opaque && i < vertices_.size(); ++i) opaque = vertices_[i].a == 255;
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        // Only the latest batch can grow, since joining an earlier one would change what is drawn
        // over what. Vertices 0..6 followed by 6..12 with equal texture and clip become one batch
        // of 12.
        if (last.texture == texture && last.clip == clip_ &&
            static_cast<size_t>(last.first) + static_cast<size_t>(last.count) == first) {
            last.count += count;
            // One translucent part makes the whole joined batch blend.
            last.opaque = last.opaque && opaque;
            return;
        }
    }
    batches_.push_back({texture, clip_, static_cast<GLint>(first), count, opaque});
}

// Returns the number of draw calls made. The lists are left as they are; Begin empties them.
int UiBatch::Flush() {
    if (!program_ || batches_.empty() || width_ <= 0 || height_ <= 0) return 0;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices_.size() * sizeof(UiVertex);
    // Counted in vertices and at least doubled when it grows: from 4096, a need for 5000 gives
    // 8192 and a need for 10000 gives 10000.
    if (vertices_.size() > capacity_) capacity_ = std::max(vertices_.size(), capacity_ * 2);
    // Fresh storage each frame (orphaning): the driver may still be drawing last frame's from the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(UiVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    glUseProgram(program_);
    glUniform2f(screenLocation_, static_cast<float>(width_), static_cast<float>(height_));
    // Depth plays no part here: later batches simply cover earlier ones.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);

    GLuint boundTexture = 0;
    UiClip boundClip{-1, -1, -1, -1};
    // Neither 0 nor 1, so the first batch sets the blend state whatever was in force before.
    int blending = -1;
    for (const Batch& b : batches_) {
        // Blending an opaque batch gives what plain writing gives, at a third more cost on a software
        // rasteriser (a full-screen panel is most of a frame's UI).
        if (blending != (b.opaque ? 0 : 1)) {
            blending = b.opaque ? 0 : 1;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (b.clip != boundClip) {
            // No flip is needed: the vertex shader puts y = 0 at the bottom of clip space, and
            // glScissor counts from the lower edge as well.
            glScissor(b.clip.x, b.clip.y, b.clip.width, b.clip.height);
            boundClip = b.clip;
        }
        if (b.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            boundTexture = b.texture;
        }
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }

    // A scissor or a closed depth mask left behind would also restrict later glClear calls. Depth
    // testing and face culling stay off, so drawing that needs them has to turn them on again.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    return static_cast<int>(batches_.size());
}

}  // namespace engine
