// A mesh on the GPU: one vertex array with its vertex and index buffers, in the layout of MeshVertex
// (attributes 0 position, 1 normal, 2 uv, 3 colour, 4 bone). Static meshes are uploaded once; a
// dynamic one (the net) keeps its buffers and takes new vertices each frame with glBufferSubData,
// growing only when a larger mesh arrives. Needs the GL context current; frees its objects itself.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

#include "platform/render/mesh.h"

namespace engine {

class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    GpuMesh(GpuMesh&& other) noexcept;
    GpuMesh& operator=(GpuMesh&& other) noexcept;

    // Uploads a mesh for good.
    void Upload(const MeshData& mesh);
    // Replaces the vertices and indices of a mesh drawn many times with new contents; the buffers are
    // kept and grown when needed, so a frame allocates nothing on the GPU side once they are big
    // enough.
    void Update(const MeshVertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount);

    // Binds the vertex array and draws all its indices.
    void Draw(GLenum mode = GL_TRIANGLES) const;
    void Bind() const { glBindVertexArray(vao_); }
    // Draws `count` indices from `first` of the vertex array bound with Bind(): a caller that draws
    // one mesh many times binds it once.
    void DrawBound(GLenum mode, size_t first, size_t count) const;

    bool empty() const { return indexCount_ == 0; }
    size_t indexCount() const { return indexCount_; }

private:
    void Create();
    void Release();
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    size_t vertexCapacity_ = 0, indexCapacity_ = 0;
    size_t indexCount_ = 0;
};

}  // namespace engine
